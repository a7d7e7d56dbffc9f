// The about window, which also serves as the splash while the program
// starts: a borderless 9180 × 5160-twip window with rounded top corners that
// shows the wallpaper under a veil of the theme's background colour, the
// theme's logo, the version line "版本号: [major.minor.revision]" and the
// supplier's contact lines. A click on it closes it, except on the sales
// line. While it lives it is registered with the window-frame service.
// A missing wallpaper or logo leaves its place in the colours under it.
//
// Start-up and the main window use it through three calls:
//
//     ferlan::ShowSplash();   // shows it without waiting; messages run once
//     ...                     // open the databases, load the main window
//     ferlan::CloseSplash();  // at the end of the first main window's load
//
// CloseSplash does nothing when the splash is gone already (clicked away).
// ShowAbout is the about command: the hourglass, then the window, modally.
#pragma once

#include <cstdint>
#include <string>

#include "platform/container/Form.h"

namespace container {
class Label;
}

namespace ferlan {

class frmAbout : public container::Form {
public:
    frmAbout();
    ~frmAbout() override;
    std::u16string TypeName() const override { return u"frmAbout"; }

    container::Label& lblVersion;
    container::Label& lblAbout;
    container::Label& lblTel;
    container::Label& lblSale;
    container::Label& lblQQ;

    // The version line's text, "版本号: [1.0.0]".
    static std::u16string VersionText();

protected:
    void Form_Load() override;
    void Form_Resize() override;
    void Form_Click() override { Unload(); }
    void Form_Unload(int16_t& Cancel) override;

private:
    void PaintOnce();
};

void ShowSplash();
void CloseSplash();
// The splash while it is shown (null before ShowSplash and after it closed).
frmAbout* SplashWindow();
void ShowAbout(container::Form* owner = nullptr);

} // namespace ferlan
