// xACombox: the twin of xAComboxA (xAComboxA.h) whose edit and labels are
// Lintavo's Unicode controls, so that the text typed or shown may hold any
// Unicode character: the edit is a UniTextBox, the item label and the tip
// are UniLabels, made by their registered names. Registered as
// "Quensel.xACombox".
//
// Where it differs from xAComboxA:
//   - No search button, no BeforeClick, no SetHighLightIndex: a chosen row
//     (with its unit superscripts) always becomes the text, a "{CANCEL}"
//     row included, and raises Click (not with ListIndex_NoRaiseClickEvent).
//   - A double click on the edit raises DblClick and leaves the list alone.
//   - With FlexControlHeight the control keeps any height the host gives it.
//   - The Unicode edit cuts a text longer than maxLength when it is given
//     one, while Text keeps the whole text until the edit's text next changes;
//     it keeps the first character of a password character only. Enter
//     reaches the host as KeyPress 13 (never as KeyDown), then the focus
//     moves on.
//   - Locking gives the edit Lintavo's own locked colour; the suite's colour
//     reaches it at the next Show.
//
// Bag keys: those of xAComboxA without "SearchButton". The frame's own
// platform edit and tip stay hidden and unused: the Unicode children,
// "Text1U", "lblU" and "lblTipU", take their places.
#pragma once

#include <string>

#include "flatctls/editors/ComboCore.h"
#include "unictls/UniLabel.h"
#include "unictls/UniTextBox.h"

namespace quensel {

class xACombox : public ComboCore<lintavo::UniTextBox, lintavo::UniLabel> {
public:
    xACombox();
    ~xACombox() override;

    std::u16string TypeName() const override { return u"xACombox"; }
};

} // namespace quensel
