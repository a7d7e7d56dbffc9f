// A command bar: a tool bar docked at the top of the frame's window, or a
// popup bar (a context menu, a submenu, the colour bar) shown on demand.
//
// A bar holds its controls in its control list, in the order added. A tool
// bar shows as a row of controls under the frame's window caption (wrapping
// onto further rows where the window is too narrow); a popup bar shows as a
// menu from ShowPopup, one row a control, a separator line above a control
// that begins a group, its submenu entries opening their bars beside it.
// ShowPopup returns after the menu has closed and, when an entry was chosen,
// after the frame's execute event for it has run.
//
// Popup bars that show as a tool bar (SetPopupToolBar) leave out the menu's
// image column, so that buttons of a given width and the colour grid line up
// under each other.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cmdbars/CommandBarControl.h"
#include "platform/user/User.h"

namespace cmdbars {

class CommandBars;
namespace detail {
class FrameState;
}

enum class BarKind { ToolBar, Popup };

// Bar positions as the frame's Add takes them.
inline constexpr int32_t xtpBarTop = 0, xtpBarPopup = 5;

class CommandBarControls {
public:
    explicit CommandBarControls(CommandBar& bar) : bar_(bar) {}
    CommandBarControls(const CommandBarControls&) = delete;
    CommandBarControls& operator=(const CommandBarControls&) = delete;

    // A new control of the type (1 button, 2 submenu entry with its own new
    // popup bar, 5 combo box, 8 label) at the end of the list. Other types
    // raise error 5 ("Invalid procedure call or argument").
    CommandBarControl& Add(ControlType type, int32_t id, std::u16string_view caption);
    CommandBarControl& Add(int32_t type, int32_t id, std::u16string_view caption) {
        return Add(static_cast<ControlType>(type), id, caption);
    }
    // A control made by the frame from a class name.
    CommandBarControl& Add(std::unique_ptr<CommandBarControl> control);

    int32_t Count() const { return static_cast<int32_t>(items_.size()); }
    // 1-based; error 9 ("Subscript out of range") outside.
    CommandBarControl& Item(int32_t index) const;
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    CommandBar& bar_;
    std::vector<std::unique_ptr<CommandBarControl>> items_;
};

class CommandBar {
public:
    CommandBar(CommandBars& frame, BarKind kind, std::u16string_view title, int32_t id);
    ~CommandBar();
    CommandBar(const CommandBar&) = delete;
    CommandBar& operator=(const CommandBar&) = delete;

    BarKind Kind() const { return kind_; }
    CommandBars& Frame() const { return frame_; }
    const std::u16string& Title() const { return title_; }
    void SetTitle(std::u16string_view title);
    int32_t BarID() const { return id_; }
    void SetBarID(int32_t id) { id_ = id; }
    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    // Bits the host passes for the bar's behaviour; kept, without effect.
    uint32_t Flags() const { return flags_; }
    void SetFlags(uint32_t flags) { flags_ = flags; }

    CommandBarControls& Controls() { return controls_; }
    const CommandBarControls& Controls() const { return controls_; }

    // The first control of the type and id, also in the bars the submenu
    // entries open when `recursive`; null when there is none.
    CommandBarControl* FindControl(ControlType type, int32_t id, bool visibleOnly = false,
                                   bool recursive = false) const;
    CommandBarControl* FindControl(int32_t type, int32_t id, bool visibleOnly = false,
                                   bool recursive = false) const {
        return FindControl(static_cast<ControlType>(type), id, visibleOnly, recursive);
    }

    // Popup bars: shows the bar at a point in screen twips, or at the mouse.
    void ShowPopup(int32_t xTwips, int32_t yTwips);
    void ShowPopup();

    // The popup's detached form (caption, id, width) and its tool-bar look.
    void SetTearOffPopup(std::u16string_view caption, int32_t id, int32_t width);
    const std::u16string& TearOffCaption() const { return tearCaption_; }
    int32_t TearOffId() const { return tearId_; }
    int32_t TearOffWidth() const { return tearWidth_; }
    bool PopupToolBar() const { return popupToolBar_; }
    void SetPopupToolBar(bool on) { popupToolBar_ = on; }

    // The tool bar's window (null until the frame is attached to a window).
    HWND Window() const { return hwnd_; }

private:
    friend class CommandBars;
    friend class CommandBarControl;
    friend class CommandBarControls;
    friend class detail::FrameState;
    void Show(std::optional<POINT> screenPixels);

    CommandBars& frame_;
    BarKind kind_;
    std::u16string title_;
    int32_t id_;
    bool visible_ = true;
    uint32_t flags_ = 0;
    CommandBarControls controls_{*this};
    std::u16string tearCaption_;
    int32_t tearId_ = 0, tearWidth_ = 0;
    bool popupToolBar_ = false;
    HWND hwnd_;
};

} // namespace cmdbars
