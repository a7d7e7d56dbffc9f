// The program-wide objects of the container: Screen, App and DoEvents.
//
// Screen.MousePointer is the pointer shown over every window of the program
// while it is not 0 (vbDefault): commands set 11 (the hourglass) while they
// run and 0 afterwards. SavedMousePointer remembers it (and the custom icon)
// and puts it back when it ends, as message boxes do around their wait.
// Screen's sizes are in twips at the configured resolution (ScaleUnits.h).
//
// App tells the program's folder and file name and keeps its title.
//
// DoEvents processes the messages that are waiting, once, and returns the
// count of loaded forms. It may be called from inside a handler, also one
// whose window goes away during the pump: every window is reached through its
// handle, and a window destroyed meanwhile is no longer found.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/container/Picture.h"
#include "platform/user/User.h"

namespace container {

class Control;
class Form;

class ScreenObject {
public:
    int16_t MousePointer() const;
    // Changes the pointer at once, over every window of the program.
    void SetMousePointer(int16_t value) const;
    StdPicture MouseIcon() const;
    void SetMouseIcon(StdPicture value) const;

    // The screen's size in twips.
    double Width() const;
    double Height() const;
    double TwipsPerPixelX() const;
    double TwipsPerPixelY() const;

    // The form that has the activation, and its control that has the focus.
    Form* ActiveForm() const;
    Control* ActiveControl() const;
};

inline constexpr ScreenObject Screen{};

// Remembers Screen.MousePointer (and its icon) and restores them when it ends.
class SavedMousePointer {
public:
    SavedMousePointer();
    ~SavedMousePointer();
    SavedMousePointer(const SavedMousePointer&) = delete;
    SavedMousePointer& operator=(const SavedMousePointer&) = delete;

private:
    int16_t pointer_;
    StdPicture icon_;
};

class AppObject {
public:
    // The folder of the program file, without a trailing separator.
    std::u16string Path() const;
    // The program file's name without its extension.
    std::u16string EXEName() const;
    std::u16string Title() const;
    void SetTitle(std::u16string_view value) const;
    HINSTANCE hInstance() const;
};

inline constexpr AppObject App{};

// Processes the waiting messages once; the count of loaded forms.
int DoEvents();

} // namespace container
