// CommonButtons: the owner-drawn command buttons of a host control (the pad
// frame's caption-bar, status-bar and system buttons, the button bar's
// buttons).
//
// A plain store of button records with a few sizing operations. It draws
// nothing and knows nothing of its host: the host reads the records whenever
// it lays out, paints or hit-tests, and writes back the pixel position at
// which it last painted each button (AbsoluteLeftByPixel, AbsoluteTopByPixel).
//
//   CommonButtons buttons;
//   int32_t i = buttons.AddButtonEx(u"Save", u"保存", u"Caption", 0, 0, 120, 30, 0, 0);
//   buttons.SetTipText(i, u"保存文件");
//   buttons.GetButtonIndexByKey(u"save");   // i: keys are compared lower-cased
//
// Buttons are addressed by a 1-based index in their stored order. Index 0
// stands for no button: every field reads as the empty record (0, false, empty
// text, no picture), also on an empty collection, which the hosts rely on when
// no button is under the mouse. Every other index outside 1 to Count reads the
// same empty answer, and a write to it changes nothing.
//
// Sizes are twips; captions are measured in the library's default interface
// font at the button's FontSize and FontBold (FontName does not enter).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gridlib/services/c32Icon.h"
#include "platform/container/Object.h"
#include "platform/container/Picture.h"

namespace tavorin {

// Where icon and caption stand; 3 does not exist: the middle group is 0 to 2,
// the top group (icon above the caption) 4 to 6.
enum xCommonButtonImageAlignConstants : int32_t {
    xCommonButtonImageAlignMiddleLeft = 0,
    xCommonButtonImageAlignMiddleCenter = 1,
    xCommonButtonImageAlignMiddleRight = 2,
    xCommonButtonImageAlignTopLeft = 4,
    xCommonButtonImageAlignTopCenter = 5,
    xCommonButtonImageAlignTopRight = 6,
};

enum xSwitchConstant : int32_t {
    xSwitchNone = 0,
    xSwitchCircle12 = 1,
    xSwitchRound12 = 2,
    xSwitchCircle10 = 3,
    xSwitchRound10 = 4,
};

// True for the alignments whose icon stands above the caption.
inline bool IconAboveCaption(int32_t alignment) {
    return alignment >= 4 && alignment <= 6;
}
inline bool IconBesideCaption(int32_t alignment) {
    return alignment >= 0 && alignment <= 2;
}

struct CommonButtonRecord {
#define FIELD(type, name) type name{};
#include "gridlib/pad/CommonButtonFields.inc"
#undef FIELD
    container::StdPicture Icon;
    std::shared_ptr<c32Icon> Icon32;
    std::shared_ptr<c32Icon> Icon32_2;
};

// The record every new button starts from.
CommonButtonRecord EmptyCommonButton();

// The optional arguments of AddSuperBarButtonEx.
struct SuperBarButtonOptions {
    bool TipAtBottonPosition = false;
    std::u16string Description;
    bool Invisible = false;
    bool Disable = false;
    int32_t OffsetX = 0;
    int32_t OffsetY = 0;
    bool Checked = false;
    xSwitchConstant SwitchStyle = xSwitchNone;
    bool SwitchOnOffPrompt = false;
};

class CommonButtons : public container::Object {
public:
    // The defaults of AddButton and AddButtonEx.
    static constexpr int32_t DefaultForeColor = 16777208; // red 248, green 255, blue 255
    static constexpr int32_t DefaultBackColor = 7763564;  // red 108, green 118, blue 118

    std::u16string TypeName() const override { return u"CommonButtons"; }

    int32_t Count() const { return static_cast<int32_t>(buttons_.size()) - 1; }
    // The whole record (the empty one for an index outside 1 to Count).
    const CommonButtonRecord& Button(int32_t lButtonIndexBase1) const;

#define FIELD(type, name)                                                                                    \
    type name(int32_t lButtonIndexBase1) const {                                                             \
        return Button(lButtonIndexBase1).name;                                                               \
    }                                                                                                        \
    void Set##name(int32_t lButtonIndexBase1, type value) {                                                  \
        if (CommonButtonRecord* b = Writable(lButtonIndexBase1))                                             \
            b->name = std::move(value);                                                                      \
    }
#include "gridlib/pad/CommonButtonFields.inc"
#undef FIELD

    // The picture: set drops the old one, then keeps the new reference.
    container::StdPicture Icon(int32_t lButtonIndexBase1) const {
        return Button(lButtonIndexBase1).Icon;
    }
    void SetIcon(int32_t lButtonIndexBase1, container::StdPicture value);
    // The icon holders are kept as the caller's objects (shared, not copied).
    std::shared_ptr<c32Icon> Icon32(int32_t lButtonIndexBase1) const {
        return Button(lButtonIndexBase1).Icon32;
    }
    void SetIcon32(int32_t lButtonIndexBase1, std::shared_ptr<c32Icon> value);
    std::shared_ptr<c32Icon> Icon32_2(int32_t lButtonIndexBase1) const {
        return Button(lButtonIndexBase1).Icon32_2;
    }
    void SetIcon32_2(int32_t lButtonIndexBase1, std::shared_ptr<c32Icon> value);

    // --- collection settings (twips) -------------------------------------------------
    int32_t MaxButtonWidth() const {
        return maxButtonWidth_;
    }
    void SetMaxButtonWidth(int32_t value) {
        maxButtonWidth_ = value;
    }
    int32_t Gap() const {
        return gap_;
    }
    void SetGap(int32_t value) {
        gap_ = value;
    }
    int32_t MinButtonWidth32() const {
        return minButtonWidth32_;
    }
    void SetMinButtonWidth32(int32_t value) {
        minButtonWidth32_ = value;
    }

    // --- adding and removing ------------------------------------------------------------
    // Adds a button and returns its index. A Width or Height below 1 is
    // measured from the caption with 240 twips added. Before 1 or more inserts
    // it there (the later buttons move up one index); a Before beyond the new
    // Count appends.
    int32_t AddButton(std::u16string_view Key, std::u16string_view Caption, int16_t HorzEdgeAlign,
                      int32_t Left, int32_t Top, int32_t Width, int32_t Height,
                      int32_t ForeColor = DefaultForeColor, int32_t BackColor = DefaultBackColor,
                      float FontSize = 9, bool FontBold = false, int16_t Style = 0, int32_t Before = 0);
    // As AddButton with Parameter and VertEdgeAlign, and 60 twips added to a
    // measured size.
    int32_t AddButtonEx(std::u16string_view Key, std::u16string_view Caption, std::u16string_view Parameter,
                        int16_t HorzEdgeAlign, int16_t VertEdgeAlign, int32_t Left, int32_t Top,
                        int32_t Width, int32_t Height, int32_t ForeColor = DefaultForeColor,
                        int32_t BackColor = DefaultBackColor, float FontSize = 9, bool FontBold = false,
                        int16_t Style = 0, int32_t Before = 0);
    // Appends a bar button and returns the new Count.
    int32_t AddSuperBarButton(std::u16string_view Key, std::u16string_view Caption,
                              std::u16string_view Parameter, int16_t HorzEdgeAlign, int16_t VertEdgeAlign,
                              int32_t Height, int16_t Style = 0);
    int32_t AddSuperBarButtonEx(std::u16string_view Key, std::u16string_view Caption,
                                std::u16string_view Parameter, int16_t HorzEdgeAlign, int16_t VertEdgeAlign,
                                int32_t Height, int32_t FixedWidth, bool BeginGroup, int16_t CaptionAlign,
                                xCommonButtonImageAlignConstants IconAlignment, std::u16string_view TipText,
                                const SuperBarButtonOptions& options = {});
    // Removes every button whose key matches (lower-cased); a key no button
    // has removes nothing.
    void RemoveByKey(std::u16string_view sKey);
    void Clear();

    // --- lookups (lower-cased comparison; 0 when none) -----------------------------------
    int32_t GetButtonIndexByKey(std::u16string_view sKey) const;
    int32_t GetButtonIndexByParameter(std::u16string_view sParameter) const;

    // --- sizing -------------------------------------------------------------------------
    // The caption's size in twips, each with 60 added; the record is not changed.
    void GetButtonFitableSize(int32_t lButtonIndexBase1, int32_t& retCXByTwips, int32_t& retCYByTwips) const;
    // Width = caption width + 60 twips; returns it.
    int32_t SetButtonFitableWidth(int32_t lButtonIndexBase1);
    // Width = what fits caption, icon, switch and pop-down mark within the
    // limits; returns it (0 for an index outside the collection).
    int32_t SetButtonFitableWidthEx(int32_t lButtonIndexBase1, bool PadMode = false);
    // A new icon holder loaded from the file becomes the button's Icon32
    // (Icon32_2); a file that cannot be opened raises its error.
    void LoadIcon32(int32_t lButtonIndexBase1, std::u16string_view FileName);
    void LoadIcon32_2(int32_t lButtonIndexBase1, std::u16string_view FileName);

private:
    CommonButtonRecord* Writable(int32_t i);
    int32_t Add(CommonButtonRecord record, int32_t Before);
    int32_t AddMeasured(std::u16string_view Key, std::u16string_view Caption, std::u16string_view Parameter,
                        int16_t HorzEdgeAlign, int16_t VertEdgeAlign, int32_t Left, int32_t Top,
                        int32_t Width, int32_t Height, int32_t ForeColor, int32_t BackColor, float FontSize,
                        bool FontBold, int16_t Style, int32_t Before, int32_t measuredMargin);

    // Element 0 is the empty record, never written.
    std::vector<CommonButtonRecord> buttons_{CommonButtonRecord{}};
    int32_t maxButtonWidth_ = 1980;
    int32_t gap_ = 0;
    int32_t minButtonWidth32_ = 780;
};

// The caption's size in pixels as the collection measures it: the widest of
// its CR LF lines and the line height times the number of lines, in the
// default interface font at that size and weight.
void MeasureButtonCaption(std::u16string_view caption, float size, bool bold, int32_t& cx, int32_t& cy);

} // namespace tavorin
