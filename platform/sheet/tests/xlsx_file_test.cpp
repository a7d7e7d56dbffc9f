// A workbook made through the object model is written as an .xlsx file that the
// test opens with libzip and reads back from its XML.
#include "platform/sheet/XlsxApplication.h"

#include "platform/base/ErrorInfo.h"
#include "platform/base/Process.h"
#include "platform/base/Text.h"
#include "testing/ScopedEnv.h"
#include "testing/TestFolder.h"
#include "testing/ZipMember.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <thread>

namespace {

using testing::HasSubstr;
using testing::Not;

namespace fs = std::filesystem;

// Each test builds its own XlsxApplication over this fixture's folder and triggers the writing
// with SetVisible(true). It then judges the result from the file on disk and from the paths
// collected in opened_.
class XlsxFile : public testing::Test {
protected:
    // The callbacks take the place of the desktop. `display` is captured by value because the
    // application calls HasDisplay after this function has returned, while `this` is captured so
    // that Open can note the path instead of starting a program. An application built from these
    // options must therefore not outlive the fixture.
    sheet::XlsxOptions Options(bool display) {
        sheet::XlsxOptions o;
        o.OutputFolder = folder_;
        o.HasDisplay = [display] { return display; };
        o.Open = [this](const fs::path& p) { opened_.push_back(p); };
        return o;
    }

    testsupport::TestFolder scratch_{"xlsx"};
    // Initialised from scratch_, so it has to stay declared after it: members are constructed in
    // declaration order.
    const fs::path folder_ = scratch_.Path();
    // Filled only by the Open callback of Options(). A test that sets Open to null gets no entries
    // here and must observe the opening in another way.
    std::vector<fs::path> opened_;
};

TEST_F(XlsxFile, WorkbookWithTwoSheetsIsWrittenAndOpened) {
    sheet::XlsxApplication app(Options(true));
    app.SetDisplayAlerts(false);
    sheet::Workbook& book = app.Workbooks().Add();
    sheet::Worksheet& ws = book.Worksheets().Item(1);
    ws.Activate();
    ws.SetName(u"调差核算表");

    ws.Cells().Font().SetSize(9);
    // The text format is set before the values go in, so column 2 is already text when "007" and
    // "010" arrive. That is what keeps their leading zeros.
    ws.Columns(2).SetNumberFormatLocal(u"@");
    ws.Cells(1, 1).Resize(3, 3).SetValue(
        sheet::Array2D{{u"名称", u"编号", u"单价"}, {u"钢筋", u"007", u"12.5"}, {u"水泥", u"010", u"abc"}});
    // The two merges cover B1, C1 and A3, whose texts are left out of the strings looked for
    // below.
    ws.Range(ws.Cells(1, 1), ws.Cells(1, 3)).Merge();
    ws.Range(ws.Cells(2, 1), ws.Cells(3, 1)).Merge();
    ws.Columns(1).SetColumnWidth(11.6064);
    ws.Rows(2).SetRowHeight(24);
    sheet::Range header = ws.Range(ws.Cells(1, 1), ws.Cells(1, 3));
    header.Font().SetBold(true);
    header.Font().SetName(u"宋体");
    header.Font().SetColor(0x0000FF); // red, as 0x00BBGGRR
    header.SetHorizontalAlignment(sheet::xlHAlignCenter);
    header.SetVerticalAlignment(sheet::xlVAlignCenter);
    ws.Cells(3, 3).SetWrapText(true);
    ws.Cells(3, 2).SetShrinkToFit(true);
    ws.Cells(3, 2).Font().SetItalic(true);
    ws.Cells(3, 2).Font().SetUnderline(true);
    ws.Cells(3, 2).Font().SetStrikethrough(true);
    sheet::Range block = ws.Range(ws.Cells(1, 1), ws.Cells(3, 3));
    // Relies on the border constants being consecutive: the four outer edges come first and get
    // thin lines, then the two inside ones get hairlines. Both weights are looked for in the
    // styles below.
    for (int32_t edge = sheet::xlEdgeLeft; edge <= sheet::xlInsideHorizontal; ++edge) {
        block.Borders(edge).SetLineStyle(sheet::xlContinuous);
        block.Borders(edge).SetWeight(edge >= sheet::xlInsideVertical ? sheet::xlHairline : sheet::xlThin);
    }
    // The panes freeze at the selected cell, so the selection must come first. With A2 selected,
    // one row lies above and no column to the left, which gives the ySplit of 1 and the
    // topLeftCell A2 expected below.
    ws.Cells(2, 1).Select();
    app.ActiveWindow().SetFreezePanes(true);
    ws.PageSetup().SetPrintArea(u"$A$1:$C$3,$A$5:$C$7");
    // The margin is given in points but stored in inches: 1.5 cm is about 42.52 points, and
    // divided by 72 that is 0.59055.
    ws.PageSetup().SetLeftMargin(app.CentimetersToPoints(1.5));
    ws.PageSetup().SetPaperSize(sheet::xlPaperA4);
    ws.PageSetup().SetOrientation(sheet::xlLandscape);
    ws.PageSetup().SetCenterHorizontally(true);

    // The new sheet goes after `ws`, hence sheetId 2 and sheet2.xml. `ws` stays valid because the
    // workbook holds its sheets through unique_ptr, so a growing vector does not move them.
    sheet::Worksheet& second = book.Worksheets().Add(&ws);
    second.SetName(u"Summary");
    second.Cells(1, 1).SetValue(u"second sheet");

    // Building the model opens nothing; SetVisible(true) is what writes the file and hands it to
    // Open.
    EXPECT_TRUE(opened_.empty());
    app.SetVisible(true);
    ASSERT_EQ(opened_.size(), 1u);
    const fs::path file = opened_[0];
    EXPECT_EQ(file, folder_ / "Book1.xlsx");

    const std::string workbook = testsupport::ZipMember(file, "xl/workbook.xml");
    EXPECT_THAT(workbook, HasSubstr("<sheet name=\"调差核算表\" sheetId=\"1\""));
    EXPECT_THAT(workbook, HasSubstr("<sheet name=\"Summary\" sheetId=\"2\""));
    // Each area of the list needs the sheet name in front of it, not just the first one.
    EXPECT_THAT(workbook, HasSubstr("'调差核算表'!$A$1:$C$3,'调差核算表'!$A$5:$C$7"));

    // Cell texts are kept once in a shared table and the cells refer to them by index, so texts
    // are looked for here and numbers in the sheet's own XML.
    const std::string strings = testsupport::ZipMember(file, "xl/sharedStrings.xml");
    for (const char* text : {"名称", "钢筋", "007", "010", "abc", "second sheet"}) {
        EXPECT_THAT(strings, HasSubstr(std::string(">") + text + "<")) << text;
    }
    // "12.5" in a general column is a number; "007" in the text column stays text.
    EXPECT_THAT(strings, Not(HasSubstr(">12.5<")));

    const std::string sheet1 = testsupport::ZipMember(file, "xl/worksheets/sheet1.xml");
    EXPECT_THAT(sheet1, HasSubstr("<mergeCell ref=\"A1:C1\"/>"));
    EXPECT_THAT(sheet1, HasSubstr("<mergeCell ref=\"A2:A3\"/>"));
    EXPECT_THAT(sheet1, HasSubstr("<v>12.5</v>"));
    EXPECT_THAT(sheet1, HasSubstr("<c r=\"B2\""));
    // The expected prefix agrees with whole pixels at 7 to a character and 5 of padding: 11.6064 *
    // 7 + 5 is 86.2, and 86 / 7 is 12.2857.
    EXPECT_THAT(
        sheet1,
        HasSubstr("<col min=\"1\" max=\"1\" width=\"12.285")); // 11.6064 characters and the cell padding
    EXPECT_THAT(sheet1, HasSubstr("ht=\"24\" customHeight=\"1\""));
    EXPECT_THAT(sheet1,
                HasSubstr("ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" state=\"frozen\""));
    EXPECT_THAT(sheet1, HasSubstr("paperSize=\"9\" orientation=\"landscape\""));
    EXPECT_THAT(sheet1, HasSubstr("horizontalCentered=\"1\""));
    EXPECT_THAT(sheet1, HasSubstr("left=\"0.59055")); // 1.5 cm in inches

    const std::string sheet2 = testsupport::ZipMember(file, "xl/worksheets/sheet2.xml");
    // t="s" marks the cell's value as an index into the shared strings, not as a number.
    EXPECT_THAT(sheet2, HasSubstr("<c r=\"A1\" t=\"s\""));

    const std::string styles = testsupport::ZipMember(file, "xl/styles.xml");
    EXPECT_THAT(styles, HasSubstr("<b/>"));
    EXPECT_THAT(styles, HasSubstr("<sz val=\"9\"/>"));
    // The model's 0x00BBGGRR turns into alpha, red, green, blue in the file: 0x0000FF has only its
    // red byte set and becomes FFFF0000.
    EXPECT_THAT(styles, HasSubstr("<color rgb=\"FFFF0000\"/>"));
    EXPECT_THAT(styles, HasSubstr("<name val=\"宋体\"/>"));
    EXPECT_THAT(styles, HasSubstr("<left style=\"thin\">"));
    EXPECT_THAT(styles, HasSubstr("style=\"hair\""));
    EXPECT_THAT(styles, HasSubstr("horizontal=\"center\" vertical=\"center\""));
    EXPECT_THAT(styles, HasSubstr("wrapText=\"1\""));
    EXPECT_THAT(styles, HasSubstr("shrinkToFit=\"1\""));
    // The three tags side by side show that the separate calls on B3 add up in one font, none of
    // them replacing the one before.
    EXPECT_THAT(styles, HasSubstr("<i/><strike/><u/>"));
    EXPECT_THAT(styles, HasSubstr("formatCode=\"@\""));
    // No work file is left beside the result.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);
}

// An independent reader (openpyxl, of the system's Python) finds in the file
// the numbers, percentages and dates the spreadsheet makes of such entries,
// with formats that show them as entered, and the other entries as text.
TEST_F(XlsxFile, EntriesReadBackWithAnIndependentReader) {
    sheet::XlsxApplication app(Options(false));
    sheet::Worksheet& ws = app.Workbooks().Add().Worksheets().Item(1);
    // The entries are given as text, as a user would type them. "1,5" is the near miss among them:
    // its comma does not group three digits, so it must stay text.
    ws.Cells(1, 1).Resize(2, 4).SetValue(sheet::Array2D{{u"1,234.56", u"50%", u"2024-01-05", u"12.5"},
                                                        {u"12.5%", u"2024/1/5", u"1,5", u"2025年10月"}});
    app.SetVisible(true);
    const fs::path file = folder_ / "Book1.xlsx";
    ASSERT_TRUE(fs::exists(file));
    const fs::path listing = folder_ / "cells.txt";
    // Prints one line for each filled cell: coordinate, Python type, value and number format.
    // Dates are printed in ISO form and everything else through repr, which is why the texts in
    // the expected listing stand in quotes.
    const std::string script = R"(
import sys, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
with open(sys.argv[2], 'w', encoding='utf-8') as out:
    for row in book.worksheets[0].iter_rows():
        for c in row:
            if c.value is not None:
                v = c.value.isoformat() if hasattr(c.value, 'isoformat') else repr(c.value)
                out.write('%s %s %s %s\n' % (c.coordinate, type(c.value).__name__, v, c.number_format))
)";
    // The interpreter that the system's python3-openpyxl package belongs to.
    ASSERT_EQ(base::RunAndWait({"/usr/bin/python3", "-c", script, file.string(), listing.string()}), 0)
        << "python3-openpyxl is missing (scripts/install-deps installs it)";
    std::ifstream in(listing);
    const std::string cells((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The format has to keep the decimals of the entry as well as the value: "50%" gives 0.5 with
    // 0%, while "12.5%" gives 0.125 with 0.0%. The two spellings of the same date give equal
    // values with different formats.
    EXPECT_EQ(cells, "A1 float 1234.56 #,##0.00\n"
                     "B1 float 0.5 0%\n"
                     "C1 datetime 2024-01-05T00:00:00 yyyy-mm-dd\n"
                     "D1 float 12.5 General\n"
                     "A2 float 0.125 0.0%\n"
                     "B2 datetime 2024-01-05T00:00:00 yyyy/m/d\n"
                     "C2 str '1,5' General\n"
                     "D2 str '2025年10月' General\n");
}

// Every number reads back from the file as the same double, the largest and
// lowest ones too (a text rounded to 16 digits reads as infinity).
TEST_F(XlsxFile, NumbersReadBackAsTheSameDouble) {
    // The values sit at the edges of the type: both extremes, the smallest positive double, and
    // 0.1 + 0.2, which needs 17 digits (0.30000000000000004) to differ from 0.3.
    const double numbers[] = {-DBL_MAX, DBL_MAX, 0.1 + 0.2, 1.0 / 3, 5e-324, 12.5, -0.0001};
    sheet::XlsxApplication app(Options(false));
    sheet::Worksheet& ws = app.Workbooks().Add().Worksheets().Item(1);
    sheet::Array2D line(1);
    for (double d : numbers) {
        char text[64];
        // 17 significant digits are enough to bring any finite double back exactly, so a
        // difference found below cannot come from this text.
        std::snprintf(text, sizeof text, "%.17G", d);
        line[0].push_back(base::Utf8ToUtf16(text));
    }
    ws.Cells(2, 1).Resize(1, int32_t(line[0].size())).SetValue(line);
    app.SetVisible(true);
    const std::string xml = testsupport::ZipMember(folder_ / "Book1.xlsx", "xl/worksheets/sheet1.xml");
    // The cells of the row are written from left to right in the order of `numbers`, so one
    // forward scan pairs each <v> element with its number.
    std::size_t at = 0;
    for (double d : numbers) {
        const std::size_t v = xml.find("<v>", at);
        ASSERT_NE(v, std::string::npos);
        at = xml.find("</v>", v);
        const std::string text = xml.substr(v + 3, at - v - 3);
        EXPECT_EQ(std::strtod(text.c_str(), nullptr), d) << text;
        // 24 characters is the length of the longest case, -1.7976931348623157E+308: a sign, 17
        // digits with their point, and a five-character exponent.
        EXPECT_LE(text.size(), 24u) << text;
    }
}

TEST_F(XlsxFile, WithoutADisplayTheFileIsWrittenButNotOpened) {
    sheet::XlsxApplication app(Options(false));
    app.Workbooks().Add().Worksheets().Item(1).Cells(1, 1).SetValue(u"x");
    app.SetVisible(true);
    EXPECT_TRUE(opened_.empty());
    EXPECT_TRUE(fs::exists(folder_ / "Book1.xlsx"));
}

TEST_F(XlsxFile, HiddenRowsOutlineAndIndentReachTheFile) {
    sheet::XlsxApplication app(Options(true));
    sheet::Worksheet& ws = app.Workbooks().Add().Worksheets().Item(1);
    // A height of 0 is how a row is hidden. Row 3 has no cells, yet it must still get a row
    // element of its own to carry the attribute.
    ws.Rows(3).SetRowHeight(0);
    // Each Group call adds one outline level, so two calls give the level 2 expected below.
    ws.Rows(4).Group();
    ws.Rows(4).Group();
    ws.Cells(4, 2).SetValue(u"child");
    // No horizontal alignment is set here; the indent itself brings the left alignment expected in
    // the styles.
    ws.Cells(4, 2).InsertIndent(2);
    app.SetVisible(true);
    ASSERT_EQ(opened_.size(), 1u);
    const std::string sheet1 = testsupport::ZipMember(opened_[0], "xl/worksheets/sheet1.xml");
    EXPECT_THAT(sheet1, HasSubstr("<row r=\"3\" hidden=\"1\""));
    EXPECT_THAT(sheet1, HasSubstr("outlineLevel=\"2\""));
    EXPECT_THAT(testsupport::ZipMember(opened_[0], "xl/styles.xml"), HasSubstr("horizontal=\"left\" indent=\"2\""));
}

TEST_F(XlsxFile, AWriteThatFailsRaisesAndLeavesNoFile) {
    sheet::XlsxOptions o = Options(true);
    // The application does not create an output folder that it was given, so the write fails. A
    // display is available, which makes the empty opened_ show that a workbook that failed to
    // write is not opened.
    o.OutputFolder = folder_ / "missing";
    sheet::XlsxApplication app(o);
    app.Workbooks().Add();
    EXPECT_THROW(app.SetVisible(true), base::ErrorInfo);
    EXPECT_TRUE(opened_.empty());
    EXPECT_FALSE(fs::exists(folder_ / "missing"));
}

TEST_F(XlsxFile, PrintAreasOfAnySheetNameAndZeroMarginsReachTheFile) {
    sheet::XlsxApplication app(Options(true));
    sheet::Workbook& book = app.Workbooks().Add();
    sheet::Worksheet& first = book.Worksheets().Item(1);
    // An apostrophe inside a quoted sheet name is doubled in a reference, so O'Brien appears as
    // 'O''Brien'.
    first.SetName(u"O'Brien");
    sheet::Worksheet& second = book.Worksheets().Add(&first);
    second.SetName(u"a!b");
    for (sheet::Worksheet* ws : {&first, &second}) {
        ws->Cells(1, 1).SetValue(u"x");
        ws->PageSetup().SetPrintArea(u"$A$1:$C$3,$A$5:$C$7");
        // Zero is a real margin and must be written as 0, not be taken for a margin that was never
        // set.
        ws->PageSetup().SetHeaderMargin(0);
        ws->PageSetup().SetFooterMargin(0);
    }
    app.SetVisible(true);
    ASSERT_EQ(opened_.size(), 1u);
    const std::string workbook = testsupport::ZipMember(opened_[0], "xl/workbook.xml");
    EXPECT_THAT(workbook, HasSubstr(">'O''Brien'!$A$1:$C$3,'O''Brien'!$A$5:$C$7<"));
    // A name the defined-name parser cannot take prints the block holding both areas.
    EXPECT_THAT(workbook, HasSubstr(">'a!b'!$A$1:$C$7<"));
    EXPECT_THAT(testsupport::ZipMember(opened_[0], "xl/worksheets/sheet1.xml"), HasSubstr("header=\"0\" footer=\"0\""));
}

TEST_F(XlsxFile, ManyPrintAreasOfOneSheetAllReachTheFile) {
    // One area per exported page: the list soon outgrows a short defined name.
    sheet::XlsxApplication app(Options(true));
    sheet::Worksheet& ws = app.Workbooks().Add().Worksheets().Item(1);
    ws.SetName(u"调差核算表");
    ws.Cells(1, 1).SetValue(u"x");
    std::u16string areas;
    std::string expected;
    for (int page = 0; page < 8; ++page) {
        // Pages of 30 rows with one row between them: page 0 is rows 1 to 30, page 1 is rows 32 to
        // 61, page 7 is rows 218 to 247. With the sheet name repeated, the eight references come
        // to 247 bytes of UTF-8.
        const std::string a = "$A$" + std::to_string(page * 31 + 1) + ":$H$" + std::to_string(page * 31 + 30);
        areas += (page ? u"," : u"") + base::Utf8ToUtf16(a);
        expected += (page ? "," : "") + std::string("'调差核算表'!") + a;
    }
    ws.PageSetup().SetPrintArea(areas);
    app.SetVisible(true);
    ASSERT_EQ(opened_.size(), 1u);
    const std::string workbook = testsupport::ZipMember(opened_[0], "xl/workbook.xml");
    // Matching from the opening tag to the closing one proves that the list is neither cut short
    // nor extended. localSheetId counts from 0, unlike sheetId.
    EXPECT_THAT(workbook, HasSubstr("<definedName name=\"_xlnm.Print_Area\" localSheetId=\"0\">" + expected +
                                    "</definedName>"));
}

TEST_F(XlsxFile, TheWorkbookIsANormalFileUnderTheUsersUmaskAndNoTemporaryFileStays) {
    // The umask belongs to the whole process, so the old one is kept and put back at the end. With
    // 022, an ordinary new file of mode 0666 becomes 0644; one made private, as mkstemp does with
    // 0600, would not match.
    const mode_t old = ::umask(022);
    for (bool longPrintAreas : {false, true}) {
        opened_.clear();
        sheet::XlsxApplication app(Options(true));
        sheet::Worksheet& ws = app.Workbooks().Add().Worksheets().Item(1);
        ws.Cells(1, 1).SetValue(u"x");
        if (longPrintAreas) // rewritten once more after the workbook writer closed it
            ws.PageSetup().SetPrintArea(u"$A$1:$H$30,$A$32:$H$61,$A$63:$H$92,$A$94:$H$123,$A$125:$H$154");
        app.SetVisible(true);
        ASSERT_EQ(opened_.size(), 1u);
        struct stat st {};
        ASSERT_EQ(::stat(opened_[0].c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0644u) << "long print areas: " << longPrintAreas;
        for (const auto& e : fs::directory_iterator(folder_))
            EXPECT_NE(e.path().filename().string()[0], '.') << e.path();
        // Both passes write Book1.xlsx, as each application starts its numbering at 1. Removing
        // the file makes the second pass create its own, with its own permissions.
        fs::remove(opened_[0]);
    }
    ::umask(old);
}

TEST_F(XlsxFile, WithoutAProgramToShowItTheUserLearnsWhereTheFileIs) {
    sheet::XlsxOptions o = Options(true);
    o.Open = nullptr; // the desktop's program, which an empty PATH cannot find
    sheet::XlsxApplication app(o);
    app.Workbooks().Add();
    // Copied into a string because the pointer from getenv may no longer be valid once setenv has
    // changed the variable.
    std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", "", 1);
    try {
        app.SetVisible(true);
        ADD_FAILURE() << "no error";
    } catch (const base::ErrorInfo& e) {
        // The file is written before the opening is tried, so the error can name it and the file
        // stays for the user to open by hand.
        EXPECT_THAT(base::Utf16ToUtf8(e.Description()), HasSubstr((folder_ / "Book1.xlsx").string()));
    }
    setenv("PATH", path.c_str(), 1);
    EXPECT_TRUE(fs::exists(folder_ / "Book1.xlsx"));
}

// The desktop's launcher (a stand-in xdg-open on PATH) decides: one that gives
// up ("no method available", exit 3) or fails is an error naming the file; one
// that hands over (exit 0) or runs on with the program it started has shown it.
TEST_F(XlsxFile, TheLaunchersOwnResultDecidesWhetherTheWorkbookWasShown) {
    struct Case {
        const char* what;
        const char* body; // the launcher's script after it noted its argument
        bool shown;
        bool runsOn = false;
    };
    const Case cases[] = {
        {"no handler", "exit 3", false},
        {"failed", "exit 4", false},
        {"handed over", "exit 0", true},
        {"runs the program", "i=0; while [ -e \"$KEEP\" ] && [ $i -lt 1200 ]; do sleep 0.05; i=$((i+1)); done; touch \"$KEEP.ended\"", true, true},
    };
    const fs::path bin = folder_ / "bin", noted = folder_ / "noted", keep = folder_ / "keep";
    fs::create_directories(bin);
    std::string path = bin.string() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin");
    testsupport::ScopedEnv searched("PATH", path.c_str());
    testsupport::ScopedEnv kept("KEEP", keep.c_str());
    for (const Case& c : cases) {
        {
            std::ofstream script(bin / "xdg-open");
            // The note is written under another name and then moved into place, so the polling
            // below never reads half a path. printf adds no newline, which lets the content be
            // compared exactly.
            script << "#!/bin/sh\nprintf '%s' \"$1\" > '" << noted.string() << ".tmp' && mv '" << noted.string()
                   << ".tmp' '" << noted.string() << "'\n" << c.body << "\n";
        }
        fs::permissions(bin / "xdg-open", fs::perms::owner_all);
        fs::remove(noted);
        // Must exist before the launcher starts: the script that runs on loops only while this
        // file is there, or for at most 1200 * 0.05 s = 60 s.
        std::ofstream(keep).put('x');
        sheet::XlsxOptions o = Options(true);
        o.Open = nullptr;
        // The case names contain spaces in three of the four cases, so the comparison with the
        // noted argument also shows that such a path arrives whole, as one argument.
        const fs::path out = folder_ / c.what;
        fs::create_directories(out);
        o.OutputFolder = out;
        sheet::XlsxApplication app(o);
        app.Workbooks().Add();
        bool failed = false;
        try {
            app.SetVisible(true);
        } catch (const base::ErrorInfo& e) {
            failed = true;
            EXPECT_THAT(base::Utf16ToUtf8(e.Description()), HasSubstr((out / "Book1.xlsx").string())) << c.what;
        }
        EXPECT_EQ(failed, !c.shown) << c.what;
        // The launcher was given the file, and the one still running ends.
        fs::remove(keep);
        // The launcher is not waited for to its end, so its note may appear only after SetVisible
        // has returned. The loop allows 600 * 50 ms = 30 s and stops as soon as the file is there.
        bool seen = false;
        for (int i = 0; i < 600 && !seen; ++i) {
            seen = fs::exists(noted);
            if (!seen)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ASSERT_TRUE(seen) << c.what;
        std::ifstream in(noted);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), (out / "Book1.xlsx").string()) << c.what;
        EXPECT_TRUE(fs::exists(out / "Book1.xlsx")) << c.what;
        // Only the launcher that runs on leaves keep.ended, after the removal of `keep` has
        // released its loop. Waiting for it also shows that the script has not outlasted the test.
        bool ended = !c.runsOn;
        for (int i = 0; i < 600 && !ended; ++i) {
            ended = fs::exists(folder_ / "keep.ended");
            if (!ended)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        EXPECT_TRUE(ended) << c.what;
    }
}

} // namespace
