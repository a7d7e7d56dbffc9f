// The command-bar frame: the tool bars, context menus and popup bars of one
// window, with their images, options, skin and events.
//
//     cmdbars::CommandBars bars;
//     bars.AttachToWindow(hwnd);                      // tool bars show in it
//     bars.Icons().LoadFile(u".../SaveAs.png", 616);
//     auto& bar = bars.Add(u"工具栏", cmdbars::xtpBarTop);
//     bar.Controls().Add(1, 616, u"另存").SetStyle(3);
//     bars.Execute = [&](cmdbars::CommandBarControl& c) { ... c.Id() ... };
//     bars.Update = [&](cmdbars::CommandBarControl& c) { c.SetChecked(...); };
//     bars.Resize = [&] { int32_t l, t, r, b; bars.GetClientRect(l, t, r, b); ... };
//     auto& menu = bars.ContextMenus().Add(400, u"鼠标右键菜单");
//     menu.Controls().Add(1, 622, u"设置行高");
//     menu.ShowPopup();                               // at the mouse
//
// Attached to a window, the frame puts its tool bars at the top of the
// window's client area (each a child window across the whole width, as high
// as its rows of controls), lays them out again whenever the window is
// resized and then raises Resize; GetClientRect gives the part of the client
// area the bars leave free, in twips. The window's own frame and caption, when
// it has them, are drawn in the skin's colours.
//
// Events:
//   - Execute(control): a button clicked, a menu entry chosen (after the menu
//     has closed), a combo box's choice or typed text confirmed with Enter
//     (its Text() holds it), a slider moved, a colour picked.
//   - Update(control): asked for every visible control of a tool bar before
//     the bar paints (and again a few times a second while the window shows,
//     so that the states stay current), and for every control of a popup bar
//     before it shows; the host sets checked states, texts, positions and
//     captions. Changes made there show in that same paint.
//   - Resize: after every layout of the bars (a resize of the window or
//     RecalcLayout). What the handler throws is ignored.
// The frame may be destroyed from inside any of its events (its window
// closing); it finishes nothing after that.
//
// Keyboard: Alt with the access letter of a tool-bar control ("&" in its
// caption) runs it; Alt pressed and released alone shows key tips (a letter
// over every control) when ShowKeyboardTips is on, and the letter then runs
// that control (Escape or Alt takes the tips away). Tool tips show when the
// pointer rests on a control.
//
// The numbers that the windows pass without reading back (the visual setting,
// the bars' flags, the tip presentation values) are kept; those with a use
// here have it: the tip margins and the tip width.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cmdbars/CommandBar.h"
#include "platform/cmdbars/ImageStore.h"
#include "platform/cmdbars/Skin.h"
#include "platform/container/Event.h"
#include "platform/container/StdFont.h"

namespace cmdbars {

class CommandBars;
namespace detail {
class FrameState;
std::shared_ptr<FrameState> StateOfFrame(const CommandBars& frame);
} // namespace detail

// KeyboardCuesShow values.
inline constexpr int32_t xtpKeyboardCuesShowAlways = 1, xtpKeyboardCuesShowNever = 2,
                         xtpKeyboardCuesShowWindowsDefault = 0;

class CommandBarsOptions {
public:
    CommandBarsOptions();
    // 1: access letters always underlined; 0 or 2: only while Alt is down.
    int32_t KeyboardCuesShow() const { return keyboardCues_; }
    void SetKeyboardCuesShow(int32_t value) { keyboardCues_ = value; }
    bool ShowKeyboardTips() const { return keyboardTips_; }
    void SetShowKeyboardTips(bool on) { keyboardTips_ = on; }
    bool ToolBarAccelTips() const { return accelTips_; }
    void SetToolBarAccelTips(bool on) { accelTips_ = on; }
    // The font of bars and menus ("宋体" 9 pt, charset 134 at first).
    container::StdFont& Font() { return *font_; }
    const container::StdFont& Font() const { return *font_; }

private:
    int32_t keyboardCues_ = xtpKeyboardCuesShowWindowsDefault;
    bool keyboardTips_ = false;
    bool accelTips_ = false;
    std::shared_ptr<container::StdFont> font_;
};

// How tool tips show.
class ToolTipContext {
public:
    int32_t Style() const { return style_; }
    void SetStyle(int32_t style) { style_ = style; }
    bool ShowTitleAndDescription() const { return titleAndDescription_; }
    // With the description under the tip text; `iconKind` is kept.
    void SetShowTitleAndDescription(bool on, int32_t iconKind) {
        titleAndDescription_ = on;
        iconKind_ = iconKind;
    }
    int32_t IconKind() const { return iconKind_; }
    bool ShowImage() const { return showImage_; }
    void SetShowImage(bool on) { showImage_ = on; }
    // Pixels between the tip's border and its text.
    RECT Margin() const { return margin_; }
    void SetMargin(int32_t left, int32_t top, int32_t right, int32_t bottom) {
        margin_ = {left, top, right, bottom};
    }
    // Longest line in pixels before the text wraps.
    int32_t MaxTipWidth() const { return maxWidth_; }
    void SetMaxTipWidth(int32_t pixels) { maxWidth_ = pixels; }

private:
    int32_t style_ = 0;
    bool titleAndDescription_ = false;
    int32_t iconKind_ = 0;
    bool showImage_ = true;
    RECT margin_{3, 2, 3, 2};
    int32_t maxWidth_ = 300;
};

class CommandBars;

// The frame's skin: RefreshMetrics takes the skin now in force (Skin.h) and
// redraws the bars and the frame of the window.
class PaintManager {
public:
    explicit PaintManager(CommandBars& frame) : frame_(frame) {}
    void RefreshMetrics();
    const Palette& Colors() const { return palette_; }

private:
    friend class CommandBars;
    CommandBars& frame_;
    Palette palette_;
};

// The context menus, fetched by their 1-based position in the order added.
class ContextMenus {
public:
    explicit ContextMenus(CommandBars& frame) : frame_(frame) {}
    CommandBar& Add(int32_t id, std::u16string_view caption);
    int32_t Count() const { return static_cast<int32_t>(menus_.size()); }
    // Error 9 ("Subscript out of range") outside 1 .. Count.
    CommandBar& Item(int32_t index) const;

private:
    CommandBars& frame_;
    std::vector<std::unique_ptr<CommandBar>> menus_;
};

class CommandBars {
public:
    CommandBars();
    ~CommandBars();
    CommandBars(const CommandBars&) = delete;
    CommandBars& operator=(const CommandBars&) = delete;

    // The visual setting the windows pass (16); kept.
    int32_t VisualTheme() const { return visualTheme_; }
    void SetVisualTheme(int32_t value) { visualTheme_ = value; }

    // The window the tool bars show in (null detaches).
    void AttachToWindow(HWND hwnd);
    HWND Window() const;

    CommandBarsOptions& Options() { return options_; }
    ImageStore& Icons() { return icons_; }
    cmdbars::PaintManager& PaintManager() { return paint_; }
    cmdbars::ToolTipContext& ToolTipContext() { return tips_; }
    cmdbars::ContextMenus& ContextMenus() { return menus_; }

    // A tool bar (position xtpBarTop) or a popup bar (xtpBarPopup).
    CommandBar& Add(std::u16string_view name, int32_t position);
    int32_t Count() const { return static_cast<int32_t>(bars_.size()); }
    // 1-based; error 9 outside.
    CommandBar& Item(int32_t index) const;

    // A control made from its class name, not yet on a bar: "CXTPControlPopup",
    // "CXTPControlButton", "CXTPControlComboBox", "CXTPControlLabel",
    // "CXTPControlColorSelector", "CXTPControlScrollBar", "CXTPControlProgress"
    // (compared without regard to case). Another name raises error 5.
    std::unique_ptr<CommandBarControl> CreateControl(std::u16string_view className);

    // The first control of the type and id on the tool bars (null: none).
    CommandBarControl* FindControl(ControlType type, int32_t id) const;
    CommandBarControl* FindControl(int32_t type, int32_t id) const {
        return FindControl(static_cast<ControlType>(type), id);
    }

    // Lays the tool bars out again (and raises Resize).
    void RecalcLayout();
    // The client area of the window less the tool bars, in twips; all 0
    // while the frame is not attached.
    void GetClientRect(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom) const;

    container::Event<CommandBarControl&> Execute;
    container::Event<CommandBarControl&> Update;
    container::Event<> Resize;

private:
    friend class CommandBar;
    friend class CommandBarControl;
    friend class cmdbars::PaintManager;
    friend class detail::FrameState;
    friend std::shared_ptr<detail::FrameState> detail::StateOfFrame(const CommandBars& frame);

    int32_t visualTheme_ = 0;
    CommandBarsOptions options_;
    ImageStore icons_;
    cmdbars::PaintManager paint_{*this};
    cmdbars::ToolTipContext tips_;
    cmdbars::ContextMenus menus_{*this};
    std::vector<std::unique_ptr<CommandBar>> bars_;
    std::shared_ptr<detail::FrameState> state_;
};

} // namespace cmdbars
