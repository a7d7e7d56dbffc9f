// Clipboard text pasted into the application's price grid on arbitrary
// input: a headless tree-grid behind a project session on an in-memory
// project (the sample unit's three rows), with number columns, a list column,
// the tree column and a hidden column, and an open nested region under the
// second row. The first bytes choose the start row and the active column
// (a third is kept for later choices); the rest is the text (UTF-16), pasted with
// Ctrl+V as the user does. After each input the main store and the nested
// one keep every structural rule, the nested rows got nothing, the number of
// rows is the project's own, and no transaction is left open. Every input
// starts from the same project: its changes are rolled back.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "app/ui/tests/SampleProject.h"
#include "fuzz/FuzzSupport.h"
#include "gridlib/nodes/tests/StoreInvariants.h"
#include "gridlib/services/ClipboardObject.h"
#include "gridlib/services/mdlDeclare.h"
#include "gridlib/treegrid/Ramora.h"
#include "platform/base/Files.h"
#include "platform/display/Headless.h"
#include "platform/gdi/Fonts.h"
#include "testing/FakeContainer.h"

using fuzzsupport::Require;
using tavorin::SuperNodes;

namespace {

struct Setup {
    Setup() {
        folder = std::filesystem::path("/dev/shm") / ("grid_paste_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder / "app");
        base::SetAppPath(folder / "app");
        host->SetUserMode(true);
        grid = &host->Controls().Add<tavorin::Ramora>(u"grid", {150, 150, 9000, 4500}, &empty);
        host->Show();
        headless.Pump();
        adapter = std::make_unique<ferlan::UnitGrid>(*grid);
        project = std::make_unique<ferlan::test::SampleProject>(*adapter);
        // The unit with rows A, B, C is the current one.
        project->Conn().Execute(u"UPDATE CCInfos SET CurrentCCKey=?", {project->unit});
        project->Show();
        Require(grid->MainNodes()->Count() == 3, "the sample unit has three rows");
        // The fonts are set up here, once, before any input: the rows are
        // drawn and the installed families listed.
        headless.Pump();
        gdi::FontFamilies();
        // The project lives in memory; the folder was needed to make it.
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    std::filesystem::path folder;
    display::Headless headless;
    std::shared_ptr<testsupport::FakeContainer> host = std::make_shared<testsupport::FakeContainer>();
    container::PropertyBag empty;
    tavorin::Ramora* grid = nullptr;
    std::unique_ptr<ferlan::UnitGrid> adapter;
    std::unique_ptr<ferlan::test::SampleProject> project;
};

// Made once and kept to the end: the windows and the session outlive every
// input, and the thread's window state ends before any static object would.
Setup& TheSetup() {
    static Setup* setup = new Setup;
    return *setup;
}

void Check(const SuperNodes& store, tavorin::Ramora& grid, const char* which) {
    const ::testing::AssertionResult result = tavorin::testing::CheckStore(store, &grid);
    if (!result)
        std::fprintf(stderr, "%s: %s\n", which, result.message());
    Require(static_cast<bool>(result), "the store keeps its structure");
}

} // namespace

// Fontconfig's one-time configuration (FcInit) keeps a block of 288 bytes
// that the leak checker cannot see from anywhere; it is no leak of an input.
// The library is built without frame pointers, so the block's stack ends in
// it: the suppression names the library.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    TheSetup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    Setup& s = TheSetup();
    tavorin::Ramora& grid = *s.grid;
    SuperNodes& main = *grid.MainNodes();
    db::Connection& conn = s.project->Conn();
    std::size_t at = 0;
    auto next = [&]() -> uint8_t { return at < size ? data[at++] : 0; };
    const int32_t startRow = 1 + next() % 3;
    const int32_t activeCol = static_cast<int32_t>(next() % (main.Cols() + 2)) - 1; // -1 .. Cols
    next();
    const std::u16string text = fuzzsupport::Utf16Of(std::span<const uint8_t>(data, size).subspan(at));

    // The category column as a list column.
    const int32_t kind = main.GetColIndexByColKey(u"DHClass", 1);
    main.SetHeaderCol_EditType(kind, tavorin::xEditList);
    main.SetHeaderCol_SubTexts(kind, u"设备|材料|运杂费");
    main.SetHeaderCol_SubTextsDividerSymbol(kind, u"|");
    SuperNodes* nested = grid.AddSubNodes(2, 3, 2, 3);
    Require(nested != nullptr, "a nested region can be made");
    for (int i = 0; i < 3; ++i)
        nested->Add(tavorin::xRelationLast, 0, {}, u"nested");
    main.SetNode_SubNodesVisible(2, true);

    conn.BeginTrans();
    auto clip = tavorin::mdlDeclare::GetClipboardObject();
    clip->Clear();
    clip->SetText(text);
    main.SetNode_Selected(startRow, true);
    grid.SetActiveColIndex(activeCol);
    int16_t key = 86, shift = 2;
    grid.KeyDown(key, shift);

    Require(key == 0, "Ctrl+V is the session's paste");
    Require(conn.TransactionDepth() == 1, "the paste leaves no transaction open");
    Check(main, grid, "main region");
    Check(*nested, grid, "nested region");
    for (int32_t i = 1; i <= nested->Count(); ++i)
        for (int32_t c = 1; c <= nested->Cols(); ++c)
            Require(nested->SubItem_Text(i, c).empty(), "the nested rows take nothing of the paste");
    const int64_t stored =
        conn.ExecuteScalar(u"SELECT COUNT(*) FROM CCPrices WHERE CCKey=?", {s.project->unit}).AsLong();
    Require(main.Count() == stored, "the grid shows the project's own rows");

    conn.RollbackTrans();
    grid.DeleteAllSubNodes();
    s.project->Session().LoadPriceRows();
    // The stand-in window's logs would grow with every input, and a heap that
    // grows makes the fuzzer run its whole leak check after each one.
    s.project->messages.shown.clear();
    s.project->messages.statusTexts.clear();
    s.project->messages.menus.clear();
    return 0;
}
