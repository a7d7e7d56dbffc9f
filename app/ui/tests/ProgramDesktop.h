// Desktop test support for the program's main window: the program started on
// a project file as from the command line, and where a pad button sits on
// the screen.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <string_view>

#include "app/core/tests/SqlScripts.h"
#include "app/ui/AppMain.h"
#include "app/ui/frmMain.h"
#include "gridlib/pad/UltoPad.h"
#include "testing/Desktop.h"

namespace ferlan::test {

// Starts the program on `path` and waits until its one main window is shown
// and painted; `out` is that window.
inline void StartProgramOn(testsupport::DesktopSession& desk, const std::u16string& path, frmMain*& out) {
    using namespace std::chrono_literals;
    out = nullptr;
    AppMain::Main(u"\"" + path + u"\"");
    ASSERT_EQ(frmMain::LoadedWindows().size(), 1u);
    frmMain& w = *frmMain::LoadedWindows().front();
    ASSERT_TRUE(desk.PumpUntil([&] { return IsWindowVisible(w.hWnd()) != FALSE && w.Painted(); }, 10000ms));
    desk.PumpUntilIdle();
    out = &w;
}

// The sample project written to `path` as the program saves it.
inline void SaveSampleProject(const std::u16string& path) {
    auto w = frmMain::CreateNewProject();
    w->DataConn().Execute(SampleProjectScript());
    w->Store().Save(path);
    w->SetIsDirty(false);
    w->Unload();
}

// The screen point a little inside the top left of the pad button `key`.
inline POINT ButtonCentre(frmMain& w, std::u16string_view key) {
    tavorin::CommonButtons& b = w.xPad().CommonButtons();
    const int32_t i = b.GetButtonIndexByKey(key);
    POINT p{b.AbsoluteLeftByPixel(i) + b.Width(i) / 30, b.AbsoluteTopByPixel(i) + b.Height(i) / 30};
    ClientToScreen(w.xPad().hWnd(), &p);
    return p;
}

} // namespace ferlan::test
