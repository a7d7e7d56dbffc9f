// frmMain: the window of one open project.
//
// The window has no platform frame: its whole client area is the pad frame
// `xPad`, whose top margin (1650 twips) is the caption bar with the logo, the
// file name, the command buttons and the system buttons, and whose bottom
// margin (600 twips) is the status bar with the unit buttons, the status text
// and the current unit's four status values. The grid `xSg` fills the space
// between the bars and shows the current unit's price rows, the units as
// sheet tabs. A command-bar frame without bars carries the four popup menus.
//
// The window owns its project: a ProjectStore holding the working database,
// and the ProjectSession that the grid's events and most commands go to. It
// is the session's MessageService (on WindowMessages): message boxes, the status line, the
// status values, the pointer and the context menus.
//
// Every open project has its own window; each registers in
// mdlMain::MainWindows() while it is loaded, and the last one to close ends
// the process (see SetLastWindowHandler).
//
// Sections: state; messages and status bar; frame; project files; commands;
// form events. The commands live in frmMainCommands.cpp, the frame in
// frmMainFrame.cpp.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/MessageService.h"
#include "app/core/ProjectSession.h"
#include "app/core/ProjectStore.h"
#include "app/ui/PriceDialogWindows.h"
#include "app/ui/UnitGrid.h"
#include "app/ui/WindowMessages.h"
#include "platform/cmdbars/CommandBars.h"
#include "platform/container/Form.h"

namespace tavorin {
class UltoPad;
class Ramora;
} // namespace tavorin

namespace ferlan {

// A rectangle in twips: left, top, width, height.
struct TwipsRect {
    int32_t Left = 0, Top = 0, Width = 0, Height = 0;
    friend bool operator==(const TwipsRect&, const TwipsRect&) = default;
};

class frmMain : public container::Form, public WindowMessages {
public:
    // The designed size of the window.
    static constexpr int32_t DesignWidth = 18000, DesignHeight = 9996;
    static constexpr int32_t CaptionBarHeight = 1650, StatusBarHeight = 600;

    frmMain();
    ~frmMain() override;

    // A new empty project in a new main window, shown.
    static std::shared_ptr<frmMain> CreateNewProject();
    // A new main window that opens `path` while it loads, shown.
    static std::shared_ptr<frmMain> OpenInNewWindow(const std::u16string& path);
    // The main windows now loaded, in the order they were loaded.
    static std::vector<frmMain*> LoadedWindows();
    // What runs when the last main window has unloaded; the program's is
    // mdlMain::EndIfNotIde. Returns the one before.
    static std::function<void()> SetLastWindowHandler(std::function<void()> handler);

    // --- state ----------------------------------------------------------------------
    const std::u16string& FileName() const { return fileName_; }
    // The project file the window opens when it loads (before Show).
    void SetFileName(std::u16string value) { fileName_ = std::move(value); }
    // The window's session and controls exist once it has loaded.
    bool IsDirty() const { return session_ && session_->IsDirty(); }
    void SetIsDirty(bool value) {
        if (session_)
            session_->SetIsDirty(value);
    }
    db::Connection& DataConn() { return store_.DataConn(); }
    ProjectStore& Store() { return store_; }
    ProjectSession& Session() { return *session_; }
    tavorin::UltoPad& xPad() { return *pad_; }
    tavorin::Ramora& xSg() { return *grid_; }
    cmdbars::CommandBars& CommandBarsFrame() { return commandBars_; }
    // The caption and status bands have been painted at least once.
    bool Painted() const { return painted_; }

    // --- messages and status bar (MessageService) ------------------------------------------
    // The message box is the program's own (WindowMessages); the number
    // dialog is the one AppDialogs() names, else frmValue.
    bool AskNumber(std::u16string_view caption, double preset, double& result) override;
    void SetMousePointer(ferlan::MousePointer pointer) override;
    // The "Status" caption with its fitting width + 240 twips.
    void status(std::u16string_view text) override;
    // The four status values, each with its fitting width (+240 for "Tax",
    // +120 for the others), flush right from the right: tax, total, band,
    // information price.
    void ShowStatusValues(const StatusValues& values) override;
    // Menu 1 or 2 at the mouse.
    void ShowContextMenu(ContextMenu menu) override;
    void SetValueProc() { session_->SetValueProc(); }
    // The file-name button's caption: the path, or "[未保存]".
    void ShowFileName(std::u16string_view path);

    // --- frame -----------------------------------------------------------------------------
    // Maximise to the work area (true) or go back to the restore rectangle.
    void SetMaximized(bool flag);
    // Repaints the pad's bars when they show.
    void RefreshPad();
    bool Maximized() const { return maximized_; }
    const TwipsRect& RestoreRect() const { return restore_; }
    // The work area in twips, as the flat controls' theme object gives it.
    static TwipsRect WorkArea();
    // The restore rectangle centred on a work area (the form's own rule: the
    // work area's left and top are subtracted).
    static TwipsRect CentredRestoreRect(const TwipsRect& workArea, int32_t width, int32_t height);

    // --- project files ---------------------------------------------------------------------
    // Opens the file into the window's store; false after the error box, the
    // window's database and FileName kept. FileName is set only on success.
    // `meanwhile`, when given, runs beside the end of the open (see ProjectStore::OpenFile).
    bool OpenFile(const std::u16string& path, bool& upgraded, const std::function<void()>& meanwhile = {});
    // "Open": the open dialog; in this window when it holds an untouched new
    // project, else in a new window.
    void OpenProc();
    // "Save" (askName false: asks only without FileName) and "SaveAs" (true).
    // True when the project was written.
    bool SaveProc(bool askName);

    // --- commands (frmMainCommands.cpp) ----------------------------------------------------
    // A pad button's key (compared without regard to case); false for a key
    // that is not routed.
    bool RunButtonKey(std::u16string_view key);
    // A menu command id; `color` is the colour selector's for 9015. False
    // for an id that is not routed.
    bool RunMenuCommand(int32_t id, int32_t color = -1);
    // The keys and ids routed, in table order.
    static std::vector<std::u16string> RoutedKeys();
    static std::vector<int32_t> RoutedMenuIds();
    // "Theme": the theme dialog, then every open window restyled.
    void ThemeProc();
    // Restyles this window after a theme change.
    void ApplyThemeToWindow();
    // "Refresh": every row recomputed, the totals and status values.
    void RefreshCommand();

protected:
    void Form_Load() override;
    void Form_Resize() override;
    void Form_QueryUnload(int16_t& Cancel, int16_t UnloadMode) override;
    void Form_Unload(int16_t& Cancel) override;

private:
    // Load steps (frmMain.cpp).
    void CreateControls();
    void AddCaptionButtons();
    void AddStatusButtons();
    void LoadProject();
    // The menus of the command-bar frame (frmMainCommands.cpp).
    void BuildMenus();
    void ShowMenuBelowButton(int32_t buttonIndex, int32_t menuIndex);
    void ConnectPadEvents();
    // Frame events (frmMainFrame.cpp).
    void PadAfterPaintAllPads(HDC dc, int32_t lLeft, int32_t lTop, int32_t lRight, int32_t lBottom);
    void PadCustomPaintCommonButtonBackGround(HDC dc, int32_t ButtonIndex, bool AcitveButton, bool MouseDown,
                                              int32_t lLeft, int32_t lTop, int32_t lRight, int32_t lBottom,
                                              bool& bSuccess);
    void PadMouseMove(int16_t Button, float Y);
    void PadDblClick(int16_t Button, float Y);

    ProjectStore store_;
    std::u16string fileName_;
    tavorin::UltoPad* pad_ = nullptr;
    tavorin::Ramora* grid_ = nullptr;
    std::unique_ptr<UnitGrid> unitGrid_;
    PriceDialogWindows priceDialogs_;
    std::unique_ptr<ProjectSession> session_;
    cmdbars::CommandBars commandBars_;
    std::vector<container::Connection> connections_;
    bool maximized_ = false;
    TwipsRect restore_;
    int32_t fileNameButton_ = 0;
    std::u16string registryKey_;
    bool painted_ = false;
};

} // namespace ferlan
