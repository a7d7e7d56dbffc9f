// One control of a command bar: a button, a submenu entry, a combo box, a
// label, a colour selector, a slider or a progress bar.
//
// A control is made by a bar's control list (CommandBarControls::Add with a
// type, an id and a caption) or by the frame from a class name
// (CommandBars::CreateControl) and then added to a list. It keeps what the
// host sets on it; the bar that shows it reads these values each time it lays
// out or draws, so a change made in the frame's update event shows at once.
// Every control shows the image of its id from the frame's image store
// (IconId() changes which id).
//
// What each kind uses:
//   - Button (1): caption, image, checked, tip, style (0 automatic: the image
//     where there is one, else the caption; 1 caption; 2 image; 3 image and
//     caption).
//   - Popup (2): a submenu entry; it opens CommandBar() (its own bar, or the
//     one given by SetCommandBar).
//   - ComboBox (5): Text() is what the box shows and what execute reports;
//     items by AddItem; Width() the box's width.
//   - Label (8): the caption, not clickable.
//   - ColorSelector: a grid of colours; Color() is the chosen one.
//   - ScrollBar: with ScrollBarStyle() Slider a slider over Min() .. Max() at
//     Pos(); moving it raises execute.
//   - Progress: a bar filled to Pos() of Max().
// Width and height in pixels; 0 takes what the content needs.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/Gdi.h"

namespace cmdbars {

class CommandBar;

// The numbers the control lists take.
enum class ControlType : int32_t {
    Button = 1,
    Popup = 2,
    ComboBox = 5,
    Label = 8,
    ColorSelector = 100,
    ScrollBar = 101,
    Progress = 102,
};

// How a button shows on a tool bar.
enum class ButtonStyle : int32_t { Automatic = 0, Caption = 1, Icon = 2, IconAndCaption = 3 };

enum class ScrollBarStyle : int32_t { Normal = 0, Slider = 1 };

class CommandBarControl {
public:
    CommandBarControl(ControlType type, int32_t id, std::u16string_view caption);
    ~CommandBarControl();
    CommandBarControl(const CommandBarControl&) = delete;
    CommandBarControl& operator=(const CommandBarControl&) = delete;

    ControlType Type() const { return type_; }
    int32_t Id() const { return id_; }
    void SetId(int32_t id);
    // The image shown: that of this id (the control's id unless set).
    int32_t IconId() const { return iconId_ ? iconId_ : id_; }
    void SetIconId(int32_t id);

    const std::u16string& Caption() const { return caption_; }
    void SetCaption(std::u16string_view caption);
    const std::u16string& ToolTipText() const { return tip_; }
    void SetToolTipText(std::u16string_view text);
    const std::u16string& DescriptionText() const { return description_; }
    void SetDescriptionText(std::u16string_view text);
    const std::u16string& Category() const { return category_; }
    void SetCategory(std::u16string_view text) { category_ = text; }
    const std::u16string& Tag() const { return tag_; }
    void SetTag(std::u16string_view tag) { tag_ = tag; }

    // A separator line stands before a control that begins a group.
    bool BeginGroup() const { return beginGroup_; }
    void SetBeginGroup(bool begin);
    ButtonStyle Style() const { return style_; }
    void SetStyle(ButtonStyle style);
    void SetStyle(int32_t style) { SetStyle(static_cast<ButtonStyle>(style)); }

    bool Checked() const { return checked_; }
    void SetChecked(bool checked);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    int32_t Width() const { return width_; }
    void SetWidth(int32_t pixels);
    int32_t Height() const { return height_; }
    void SetHeight(int32_t pixels);

    // Combo boxes.
    const std::u16string& Text() const { return text_; }
    void SetText(std::u16string_view text);
    void AddItem(std::u16string_view item);
    int32_t ListCount() const { return static_cast<int32_t>(items_.size()); }
    // 1-based, as the list counts.
    const std::u16string& List(int32_t index) const;
    const std::vector<std::u16string>& Items() const { return items_; }

    // Colour selectors (the chosen colour, -1 for none yet).
    COLORREF Color() const { return color_; }
    void SetColor(COLORREF color);

    // Sliders and progress bars.
    int32_t Min() const { return min_; }
    void SetMin(int32_t v);
    int32_t Max() const { return max_; }
    void SetMax(int32_t v);
    int32_t Pos() const { return pos_; }
    // Kept within Min .. Max.
    void SetPos(int32_t v);
    cmdbars::ScrollBarStyle ScrollBarStyle() const { return scrollStyle_; }
    void SetScrollBarStyle(cmdbars::ScrollBarStyle style) { scrollStyle_ = style; }

    // Submenu entries: the bar they open (null for other kinds).
    cmdbars::CommandBar* CommandBar() const { return popup_; }
    // A bar made elsewhere (CommandBars::Add with the popup position).
    void SetCommandBar(cmdbars::CommandBar* bar);

    // The bar the control is on (null until it is added to one).
    cmdbars::CommandBar* Parent() const { return parent_; }

    // The access key: the letter after "&" in the caption (upper case), 0 for none.
    char16_t AccessKey() const;

private:
    friend class CommandBarControls;
    friend class cmdbars::CommandBar;
    void Changed(bool layout);
    template <class T>
    void Set(T& field, const T& value, bool layout);

    ControlType type_;
    int32_t id_;
    int32_t iconId_ = 0;
    std::u16string caption_, tip_, description_, category_, tag_, text_;
    std::vector<std::u16string> items_;
    bool beginGroup_ = false, checked_ = false, enabled_ = true, visible_ = true;
    ButtonStyle style_ = ButtonStyle::Automatic;
    int32_t width_ = 0, height_ = 0;
    COLORREF color_ = static_cast<COLORREF>(-1);
    int32_t min_ = 0, max_ = 100, pos_ = 0;
    cmdbars::ScrollBarStyle scrollStyle_ = cmdbars::ScrollBarStyle::Normal;
    cmdbars::CommandBar* popup_ = nullptr;
    std::unique_ptr<cmdbars::CommandBar> ownPopup_;
    cmdbars::CommandBar* parent_ = nullptr;
};

// The colours a colour selector offers: 5 rows of 8, row by row.
std::span<const COLORREF> ColorSelectorColors();

} // namespace cmdbars
