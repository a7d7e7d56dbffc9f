/*
 * Answers process-wide questions that need no window: where files lie, which theme is current,
 * which main windows are registered and how the shipped databases are opened. The current style
 * and its values sit in one shared object, which ApplyTheme overwrites and ThemeStyle and Theme
 * read. ReadThemeStyle only reads the stored number; it takes effect once it is passed to
 * ApplyTheme. Each call to open a database makes a new connection and hands it to the caller.
 */
#include "app/core/mdlMain.h"

#include <cstdlib>

#include "app/core/SqlExtensions.h"
#include "platform/base/Files.h"
#include "platform/base/IniFile.h"
#include "platform/base/Process.h"
#include "platform/base/Text.h"
#include "platform/db/Connection.h"
#include "platform/db/Factory.h"
#include "platform/gdi/Color.h"

namespace ferlan::mdlMain {

namespace {

struct ThemeState {
    int32_t Style = 1;
    ThemeValues Values = ThemeValuesFor(1);
};

// Built on the first call, so the picture path in the default values is not worked out before
// something asks for the theme. Until ApplyTheme runs, style 1 and its values are the answer.
ThemeState& State() {
    static ThemeState state;
    return state;
}

std::u16string StylesFile(std::u16string_view name) {
    return base::FromPath(base::AppFile(u"\\ccdata\\Styles\\" + std::u16string(name)));
}

} // namespace

std::u16string AppPath() {
    std::u16string path = base::FromPath(base::AppPath());
    while (!path.empty() && (path.back() == u'/' || path.back() == u'\\'))
        path.pop_back();
    return path;
}

std::filesystem::path SettingsFilePath() {
    return base::ConfigFolder() / "ferlan.ini";
}

std::filesystem::path ThemeFilePath() {
    return base::ConfigFolder() / "ferlantheme.ini";
}

std::u16string WallpaperPath() {
    return StylesFile(u"wallpaper.png");
}

ThemeValues ThemeValuesFor(int32_t style) {
    ThemeValues v;
    if (style != 0) {
        // With red in the low byte this is 38 + 42 * 256 + 69 * 65536 = 4532774, or 0x452A26.
        v.WindowBackColor = RGB(38, 42, 69);
        v.BorderColor = RGB(13, 16, 36);
        v.CaptionBarColor = RGB(24, 27, 42);
        v.WindowForeColor = RGB(128, 138, 198);
        v.AlertForeColor = RGB(255, 0, 0);
        v.LogoPicturePath = StylesFile(u"cclogo_1.png");
        v.LibraryThemeName = u"LEAD";
        v.SkinSectionFile = u"VisualStudio2015Lead.ini";
        v.GridColor = RGB(78, 82, 109);
        v.MultiSelectedBackColor = RGB(95, 98, 119);
        v.ThinFocusRectLine = true;
    } else {
        v.WindowBackColor = RGB(237, 244, 250);
        v.BorderColor = RGB(125, 129, 154);
        v.CaptionBarColor = RGB(237, 244, 250);
        v.WindowForeColor = RGB(96, 116, 126);
        v.AlertForeColor = RGB(255, 0, 0);
        v.LogoPicturePath = StylesFile(u"cclogo_0.png");
        v.LibraryThemeName = u"ZARAR";
        v.SkinSectionFile = u"VisualStudio2015Grace.ini";
        v.GridColor = RGB(216, 224, 232);
        v.MultiSelectedBackColor = RGB(192, 192, 255);
        v.ThinFocusRectLine = false;
    }
    return v;
}

int32_t ReadThemeStyle() {
    return base::GetPrivateProfileInt(u"Theme", u"ThemeStyle", 1, ThemeFilePath());
}

void ApplyTheme(int32_t style) {
    State().Style = style;
    State().Values = ThemeValuesFor(style);
}

int32_t ThemeStyle() {
    return State().Style;
}

// The reference stays valid between calls, but ApplyTheme overwrites the values behind it; copy
// them to keep those of an earlier style.
const ThemeValues& Theme() {
    return State().Values;
}

std::u16string DatabaseKey() {
    std::u16string key = base::GetPrivateProfileString(u"System", u"DatabaseKey", u"", SettingsFilePath());
    return key.empty() ? std::u16string(u"qaph5827") : key;
}

std::u16string CommandLinePath(std::u16string_view commandLine) {
    std::u16string text = base::Trim(commandLine);
    // A lone quote is both the first and the last character, so the size test keeps size() - 2
    // from wrapping round. A quoted a b has 5 characters and gives the 3 from index 1.
    if (!text.empty() && text.front() == u'"' && text.back() == u'"')
        text = text.size() > 2 ? text.substr(1, text.size() - 2) : std::u16string();
    return text;
}

std::u16string CommandLineText(int argc, const char* const* argv) {
    std::u16string text;
    // Arguments are not quoted again, so my and plan come out as "my plan".
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            text += u' ';
        text += base::Utf8ToUtf16(argv[i]);
    }
    return text;
}

Keys& MainWindows() {
    static Keys windows;
    return windows;
}

void EndIfNotIde() {
    base::EndProcess(0);
}

db::Connection OpenModelConnection() {
    db::Connection conn = db::Factory().NewConnection();
    conn.OpenDatabase(base::FromPath(base::AppFile(u"\\ccdata\\model.udb")), u"");
    return conn;
}

db::Connection OpenInfoPriceConnection() {
    db::Connection conn = db::Factory().NewConnection();
    conn.OpenDatabase(base::FromPath(base::AppFile(u"\\ccdata\\Infoprices.udb")), u"");
    AddSqlExtensions(conn);
    return conn;
}

void CopyReportsFromBase(db::Connection& modelConnection, db::Connection& workConnection) {
    db::Recordset reports = modelConnection.OpenRecordset(
        u"SELECT ReportID, Subtitle, Title, PeriodDesc FROM base_Reports ORDER BY OrderNo");
    // The condition matches no row: the recordset starts empty and serves only for appending.
    db::Recordset rows = workConnection.OpenRecordset(u"SELECT * FROM CCReports WHERE 1=0");
    int added = 0;
    for (; !reports.Eof(); reports.MoveNext()) {
        rows.AddNew();
        for (int i = 0; i < 4; ++i) {
            db::Field field = reports.Item(i);
            // Values are matched by field name, so the column order of CCReports does not matter,
            // but the four selected names must exist there.
            rows.Item(field.Name()).SetValue(field.Value());
        }
        ++added;
    }
    // One call after the loop covers all the added rows; with no reports nothing is pending and it
    // is skipped.
    if (added > 0)
        rows.Update();
}

} // namespace ferlan::mdlMain
