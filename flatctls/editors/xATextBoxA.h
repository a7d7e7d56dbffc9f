// xATextBoxA: the suite's single-line text box over the platform edit, on the
// editor frame (EditorFrame.h) with a prefix caption lblPrefix between the tip
// and the edit and the "..." button Down1, which can also serve as an up/down
// toggle (SuspensionPointsArrowUpOrDown 1 up, 2 down). Registered as
// "Quensel.xATextBoxA".
//
// The text, selection, password character, limit, locked state, font and
// fore colour are the edit's own. A click on Down1 gives the box the focus
// and raises SuspensionPointsButtonClick, or with an arrow shown
// SuspensionPointsDownClick (the arrow then turns up) or
// SuspensionPointsUpClick (it turns down). While an arrow is chosen the edit
// hides its caret when it gets the focus: the box is a display changed by the
// button. Click is declared and never raised.
//
// Bag keys in order: "DisplayLockedColor" (True), "ForeColor" (0),
// "Enabled" (True), "Font" (ambient), "Alignment" (0), "MaxLength" (0, read
// unclamped), "PasswordChar", "SelLength", "SelStart", "SelText", "Text"
// (the display name), "Locked", "ShowSuspensionPointsButton",
// "SuspensionPointsArrowUpOrDown" (0), "NoBorderShadeLine", "ClipCorner"
// (True), "TipTextBG", "Tip", "Prefix", "Heightened", "OmitMouseEnter",
// "DrawDarkBorder", "TipColor" (the system grey text), "TipRightAlign",
// "FlexControlHeight"; a key equal to its default is not stored.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "flatctls/editors/EditorFrame.h"

namespace quensel {

class xATextBoxA : public EditorFrame {
public:
    xATextBoxA();
    ~xATextBoxA() override;

    std::u16string TypeName() const override { return u"xATextBoxA"; }

    // 0 left, 1 centred, any other value right.
    int16_t Alignment() const { return alignment_; }
    void SetAlignment(int16_t value);
    // The method SetAlignment (its name is taken by the property's let): the
    // edit's alignment as Alignment sets it, neither stored nor reported.
    void SetEditAlignment(int16_t iAlignment);
    std::u16string Text() const;
    void SetText(std::u16string_view value);
    int16_t SuspensionPointsArrowUpOrDown() const { return arrowUpOrDown_; }
    void SetSuspensionPointsArrowUpOrDown(int16_t value);
    const std::u16string& Prefix() const { return prefix_; }
    void SetPrefix(std::u16string_view value);
    void SetForeColor(OLE_COLOR value) override;

    container::Event<> SuspensionPointsUpClick;
    container::Event<> SuspensionPointsDownClick;

    container::Label& lblPrefix() const { return *lblPrefix_; }

protected:
    void UserControl_Initialize() override;
    void UserControl_ReadProperties(container::PropertyBag& PropBag) override;
    void UserControl_WriteProperties(container::PropertyBag& PropBag) override;
    void UserControl_EnterFocus() override;

    void ApplyBackColour() override;
    void ApplyUIFontName() override;
    void Down1Click() override;
    double PrefixSlot() const override;
    void PlacePrefix(double left, double top) override;

private:
    int16_t alignment_ = 0;
    int16_t arrowUpOrDown_ = 0;
    std::u16string prefix_;
    container::Label* lblPrefix_ = nullptr;
};

} // namespace quensel
