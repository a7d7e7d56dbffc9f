// xACheckBox: the suite's flat check box with three values. A click (or
// space, or the access key) turns any value but Checked into Checked and
// Checked into Unchecked, so Grayed goes to Checked; setting Value by code
// raises no event. Values other than 0 and 1 show the grayed cells. The glyph
// cells come from the suite's "CHECKBOX" bitmap.
#pragma once

#include <cstdint>

#include "flatctls/drawing/CheckControlBase.h"
#include "flatctls/drawing/pcMemDC.h"

namespace quensel {

enum class eCheckBoxValue : int32_t { Unchecked = 0, Checked = 1, Grayed = 2 };

class xACheckBox : public CheckControlBase {
public:
    xACheckBox();

    // Any 32-bit value is kept.
    eCheckBoxValue Value() const { return value_; }
    void SetValue(eCheckBoxValue value);

    std::u16string TypeName() const override { return u"xACheckBox"; }
    const container::DispatchTable* Members() const override;

protected:
    int32_t ValueOffset() const override;
    void DrawGlyph(HDC dc, int32_t cellY, int32_t x, int32_t y) override;
    void UserClick() override;
    void SpaceClick() override;
    void ReadValue(container::PropertyBag& PropBag) override;
    void WriteValue(container::PropertyBag& PropBag) override;
    void InitValue() override { value_ = eCheckBoxValue::Unchecked; }
    void UserControl_Initialize() override;

private:
    void Toggle(bool forced);

    eCheckBoxValue value_ = eCheckBoxValue::Unchecked;
    pcMemDC glyphs_;
};

} // namespace quensel
