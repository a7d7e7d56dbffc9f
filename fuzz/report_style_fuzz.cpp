// A project's stored header or footer: the blob of a CCReports row read into a
// style and loaded into a page's region, as every report preview does. A blob
// that is no readable one-member archive, or whose region file the document
// refuses, shows exactly one error box and leaves the template's region; an
// accepted one gives a work file holding exactly the member's bytes. Each input
// runs as given and with its ZIP checksums made right (Checksums.h).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "app/core/MessageService.h"
#include "app/reports/mdlReport.h"
#include "fuzz/Checksums.h"
#include "fuzz/FuzzSupport.h"
#include "gridlib/report/RPTPages.h"
#include "platform/archive/MemberArchive.h"
#include "platform/base/ErrorInfo.h"
#include "platform/base/Files.h"
#include "platform/db/Factory.h"

using fuzzsupport::Require;

namespace {

// Every call returns at once, so no input can wait on a user. Only ShowMessage is recorded, which
// lets Exercise compare the count around a step; AskNumber answers false and leaves its number
// untouched.
class CountingMessages : public ferlan::MessageService {
public:
    int16_t ShowMessage(std::u16string_view, ferlan::IconStyle, ferlan::ButtonStyle,
                        std::u16string_view) override {
        ++shown;
        return ferlan::MessageResult::First;
    }
    bool AskNumber(std::u16string_view, double, double&) override { return false; }
    void SetMousePointer(ferlan::MousePointer) override {}
    void status(std::u16string_view) override {}
    void ShowStatusValues(const ferlan::StatusValues&) override {}
    void ShowContextMenu(ferlan::ContextMenu) override {}
    int shown = 0;
};

// An in-memory SQLite database is private to its connection and is discarded when that connection
// closes.
db::Connection NewDatabase(const char16_t* schema) {
    db::Connection conn = db::Factory().NewConnection();
    conn.CreateDatabase(u":memory:", u"");
    conn.Execute(schema);
    return conn;
}

void Exercise(const std::vector<uint8_t>& bytes) {
    // Built once and kept for all inputs, and no row is inserted here. The data database below is
    // made afresh on each call, so report 1 is its single row.
    static db::Connection model =
        NewDatabase(u"CREATE TABLE base_Macros (Macro text, InfoKey text, \"Desc\" text, "
                    u"OrderNo integer);");
    db::Connection data =
        NewDatabase(u"CREATE TABLE CCReports (ReportID integer, Subtitle text, Title text, PeriodDesc text, "
                    u"HeaderContent blob, FooterContent blob, HeaderContentLength integer, "
                    u"FooterContentLength integer);");
    // The header stays NULL with length 0, so the input reaches the style through the footer
    // alone.
    data.Execute(u"INSERT INTO CCReports VALUES (1, '', '', '', NULL, ?, 0, ?)",
                 {db::Blob(bytes), static_cast<int64_t>(bytes.size()) + 1});

    std::vector<uint8_t> member;
    bool expands = true;
    try {
        // Expanding the blob directly gives the expected result that the style is compared with
        // below. An exception that is not an ErrorInfo is not caught here and ends the run.
        member = archive::Expand(bytes);
    } catch (const base::ErrorInfo& e) {
        Require(e.Number() == archive::ErrBadArchive, "a refused blob raises the archive error");
        expands = false;
    }

    CountingMessages messages;
    std::filesystem::path file;
    {
        auto style = ferlan::mdlReport::GetReportStyle(data, 1, &messages);
        Require(!expands || messages.shown == 0, "a readable blob shows no box");
        if (expands && !bytes.empty()) {
            Require(!style->FooterFileName.empty(), "a readable blob gives a work file");
            file = base::ToPath(style->FooterFileName);
            Require(base::ReadFileBytes(file) == member, "the work file holds the member's bytes");
        } else {
            // An empty blob comes here even if Expand accepted it, and the check after this one
            // then leaves the number of boxes open.
            Require(style->FooterFileName.empty(), "an unreadable blob gives no file name");
            Require(bytes.empty() || messages.shown == 1, "an unreadable blob shows one box");
        }

        tavorin::RPTPages doc;
        const int32_t p = doc.AddNewPage(tavorin::xRPTPageGridRegion, u"", false, -2);
        // GetReportStyle may already have shown a box, so only the difference counts: 1 before and
        // 2 after means one box for the region.
        const int before = messages.shown;
        // The style now belongs to this block and ends at its closing brace, before the check that
        // the work file is gone. Its file name was copied earlier because the moved-from pointer
        // no longer gives it.
        std::shared_ptr<ferlan::cRPTStyle> shared(std::move(style));
        ferlan::mdlReport::ApplyReportStyle(doc, p, model, data, shared.get(), u"", 1, 1, &messages);
        Require(messages.shown - before <= 1, "a stored region is told about at most once");
        Require(doc.Region_Key(p, tavorin::RegionFooter) == u"Footer", "the footer keeps its key");
        Require(doc.Page_RegionsCount(p) == tavorin::PredefinedRegionsCount, "the page keeps its regions");
    }
    if (!file.empty())
        Require(!std::filesystem::exists(file), "the style's end removes its file");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    Exercise(bytes);
    // A mutation that breaks a checksum can be refused for that alone; the corrected copy lets the
    // same change get further. Equal bytes would only repeat the first run.
    const std::vector<uint8_t> fixed = fuzzsupport::WithZipChecksums(bytes);
    if (fixed != bytes)
        Exercise(fixed);
    return 0;
}
