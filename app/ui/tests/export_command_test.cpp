// The main window's "Export" command as the program installs it, headless:
// the current unit's rows written as a workbook under "调差核算表" (read back
// from the file), the progress in the window's status line.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/ui/tests/MainWindowFixture.h"
#include "gridlib/pad/CommonButtons.h"
#include "testing/ScopedEnv.h"
#include "testing/ZipMember.h"

namespace ferlan::test {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::Not;
using testsupport::ScopedEnv;

class ExportCommandTest : public MainWindowTest {};

TEST_F(ExportCommandTest, WritesTheCurrentUnitsRowsUnderItsSheetName) {
    // The workbook goes into this test's folder, and no desktop opens it.
    ScopedEnv tmp("TMPDIR", root_.c_str());
    ScopedEnv display("DISPLAY", nullptr);
    ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
    auto w = OpenWindow(SampleFile());
    InstallAppDialogs();
    AppDialogs().SetWindowIcons = nullptr;
    ASSERT_TRUE(w->RunButtonKey(u"Export"));
    headless->Pump();

    fs::path book;
    for (const auto& entry : fs::recursive_directory_iterator(root_))
        if (entry.path().extension() == ".xlsx")
            book = entry.path();
    ASSERT_FALSE(book.empty()) << "a workbook was written";
    EXPECT_THAT(testsupport::ZipMember(book, "xl/workbook.xml"), HasSubstr("name=\"调差核算表\""));
    const std::string strings = testsupport::ZipMember(book, "xl/sharedStrings.xml");
    EXPECT_THAT(strings, HasSubstr("螺纹钢 Ⅲ型")) << "the current unit's rows";
    EXPECT_THAT(strings, HasSubstr("现行价")) << "with the header texts";
    EXPECT_THAT(strings, Not(HasSubstr("钢绞线"))) << "the other unit's rows stay out";
    EXPECT_TRUE(boxes.empty());
    tavorin::CommonButtons& b = w->xPad().CommonButtons();
    EXPECT_EQ(b.Caption(b.GetButtonIndexByKey(u"Status")), u"就绪");
}

} // namespace
} // namespace ferlan::test
