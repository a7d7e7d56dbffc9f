// Process-wide state of the application that needs no window: the program
// folder, the settings files, the theme values of the two styles, the
// database key setting, the command-line rule of start-up, the registry of
// main windows, the shipped databases and the report rows of a new project.
//
// The settings files and the work folders live in the program folder when it
// can be written, else in the per-user folders that platform/base answers.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "app/core/Keys.h"
#include "platform/db/Connection.h"
#include "platform/gdi/Color.h"

namespace ferlan::mdlMain {

// An RGB colour as the program stores it: red in the low byte, then green, then blue.
using Color = int32_t;

// The values one style gives; `ApplyTheme` makes them current.
struct ThemeValues {
    Color WindowBackColor = 0;
    Color BorderColor = 0;
    Color CaptionBarColor = 0;
    Color WindowForeColor = 0;
    Color AlertForeColor = 0;
    std::u16string LogoPicturePath;
    std::u16string LibraryThemeName; // the name given to the control libraries
    std::u16string SkinSectionFile;  // the command bars' skin section
    Color GridColor = 0;
    Color MultiSelectedBackColor = 0;
    bool ThinFocusRectLine = false;
};

// The folder of the running program without a trailing separator (the root
// folder gives an empty text, so that AppPath() + "/name" stays right).
std::u16string AppPath();
// "ferlan.ini": search history, page zoom, the database key.
std::filesystem::path SettingsFilePath();
// "ferlantheme.ini": the theme style.
std::filesystem::path ThemeFilePath();
// The splash background, AppPath() + "\ccdata\Styles\wallpaper.png".
std::u16string WallpaperPath();

// The values of a style: 0 is light, every other value dark.
ThemeValues ThemeValuesFor(int32_t style);
// `ThemeStyle` from "ferlantheme.ini" [Theme] ThemeStyle, 1 (dark) when missing.
int32_t ReadThemeStyle();
// Makes the style current: `ThemeStyle()` and `Theme()` answer it afterwards.
void ApplyTheme(int32_t style);
int32_t ThemeStyle();
const ThemeValues& Theme();

// The key with which project files and working databases are made, opened and
// copied: ferlan.ini [System] DatabaseKey, "qaph5827" when not set. It is never
// shown or logged.
std::u16string DatabaseKey();

// The start-up rule for the command line: blanks trimmed at both ends; when the
// first and the last character are both '"', that one pair is removed (a text
// of two characters or fewer becomes empty). An empty result means "no file".
std::u16string CommandLinePath(std::u16string_view commandLine);
// The program's arguments after its name, joined by single blanks.
std::u16string CommandLineText(int argc, const char* const* argv);

// The registry of open main windows, one entry per window under the decimal
// text of its handle. When the last window leaves it, the window calls
// `EndIfNotIde`.
Keys& MainWindows();
// Ends the process at once with exit code 0, without further clean-up (the
// sanitizer build runs its leak check first).
[[noreturn]] void EndIfNotIde();

// The shipped databases under the program's ccdata folder, opened without key:
// the model ("\ccdata\model.udb") and the information prices
// ("\ccdata\Infoprices.udb", with the SQL extensions registered). Start-up
// opens each once; they stay open for the life of the process.
db::Connection OpenModelConnection();
db::Connection OpenInfoPriceConnection();

// Appends to the working database's CCReports one row per report of the
// model's base_Reports, in OrderNo order, with its ReportID, Subtitle, Title
// and PeriodDesc; the rows are written in one step.
void CopyReportsFromBase(db::Connection& modelConnection, db::Connection& workConnection);

} // namespace ferlan::mdlMain
