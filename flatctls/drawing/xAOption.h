// xAOption: the suite's flat option button. Its group is every xAOption whose
// container is the same (the form, a group box, a frame): a click, space or
// the access key selects it and clears the others of that group only, then
// raises Click (again when it was already selected). Setting Value by code
// clears nothing and raises no event. Space never clears an option. The glyph
// cells come from the suite's "OPTION" picture; when it does not load, only
// the caption is drawn.
#pragma once

#include <memory>
#include <string>

#include "flatctls/drawing/CheckControlBase.h"
#include "flatctls/drawing/cPixImage.h"

namespace quensel {

class xAOption : public CheckControlBase {
public:
    xAOption();

    // Free text for the host; neither persisted nor used.
    std::u16string Parameter;

    bool Value() const { return value_; }
    void SetValue(bool value);

    std::u16string TypeName() const override { return u"xAOption"; }
    const container::DispatchTable* Members() const override;

protected:
    int32_t ValueOffset() const override { return value_ ? 52 : 0; }
    void DrawGlyph(HDC dc, int32_t cellY, int32_t x, int32_t y) override;
    void UserClick() override { Select(true); }
    void SpaceClick() override { Select(false); }
    void ReadValue(container::PropertyBag& PropBag) override;
    void WriteValue(container::PropertyBag& PropBag) override;
    void InitValue() override { value_ = false; }
    void UserControl_Initialize() override;
    void UserControl_MouseDown(int16_t Button, int16_t Shift, float X, float Y) override;
    void UserControl_DblClick() override;
    void UserControl_EnterFocus() override;

private:
    void Select(bool forced);
    // Clears the selected options of the group this one is in.
    void ClearGroup();
    void ClearGroupIn(const container::ControlContainer* group);

    bool value_ = false;
    std::unique_ptr<cPixImage> glyphs_;
};

} // namespace quensel
