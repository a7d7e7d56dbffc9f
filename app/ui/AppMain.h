// The program's start: the libraries registered, the theme applied to them,
// the splash, the shipped databases, and the first main window on the
// project named on the command line or on a new one.
//
// Also the process-wide connections the windows read (the model and the
// information prices), opened once and kept until the process ends.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/db/Connection.h"

namespace ferlan::AppMain {

// The model database ("\ccdata\model.udb"), opened on first use.
db::Connection& ModelConnection();
// The information prices ("\ccdata\Infoprices.udb"), opened on first use.
db::Connection& InfoPriceConnection();

// Gives the two connections in place of the shipped files (a test's own).
void SetConnections(db::Connection model, db::Connection infoPrices);

// Registers the control libraries the windows create by name (once).
void RegisterLibraries();

// Makes the style current (mdlMain::ApplyTheme) and restyles the command
// bars, the flat controls and the grid library with it.
void ApplyTheme(int32_t style);

struct Options {
    // After the first main window has painted, write its picture here, print
    // the path and end the process.
    std::optional<std::string> ScreenshotPath;
    // FERLAN_TRACE_FIRST_FRAME (a path): when the first main window's first
    // painted frame has gone to the screen, one line is written there,
    // "first frame <milliseconds since main>", for a start-up measurement.
    std::optional<std::string> FirstFrameTrace;
};

// Reads the program's own options ("--screenshot PATH") off the arguments and
// the trace's path off the environment; what is left is the command line.
Options TakeOptions(int& argc, char** argv);

// Installs the first-frame trace (after the display started, before the first
// main window).
void TraceFirstFrame(const std::string& path);

// For a run that nobody watches (the screenshot run): every message box is
// written to the error output and answered, the layer's boxes with their
// default button and the program's own (frm) as its close command answers
// (2); file dialogs are cancelled, menus close without a choice and any other
// form shown modally is closed unanswered, so that nothing waits for a user.
void AnswerUnattended();

// Starts reading the project the command line names (ProjectStore::ReadAhead),
// so that the file is copied while the display and the window start.
void ReadProjectAhead(const std::u16string& commandLine);

// The start-up: returns once the first main window is shown; the message
// loop keeps the process alive afterwards.
void Main(const std::u16string& commandLine);

// Runs the message loop until the process ends. With a screenshot path, the
// loop ends after the first main window painted and its picture was written
// (exit code 0), or after a bound without one (exit code 1).
int RunMessageLoop(const Options& options);

} // namespace ferlan::AppMain
