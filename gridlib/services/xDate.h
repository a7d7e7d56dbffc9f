// xDate: the in-place editor of date cells.
//
// The date shows as five labels side by side, year, "-", month, "-", day, on
// a white surface; under each of the year, month and day labels lies a hidden
// platform combo box whose drop-down list holds the values that part can
// take: the years from 30 before to 30 after the current one (2000 at the
// least), the months "01" to "12" and the days of the shown month. A left
// press on a part (or on the surface beside it) opens or closes its list;
// choosing from the year or month list rebuilds the days, so that 31 becomes
// the last day of a shorter month and 29 February of a year that is no leap
// year the 28th. The date is read and written as text, "2015-12-06": a text
// that is no date shows today (base::Now, the injectable clock). Keys reach
// the host as KeyPress (the tree grid commits on 13 and abandons on 27).
//
// The surface sees the keys first (KeyPreview). The year and month lists are
// filled when the properties are read, so a host places the editor with a
// property bag (an empty one gives the defaults), as a form gives its
// design-time children theirs; a new editor initialised without one has them
// empty until then.
//
// Bag keys: "CurrentDate" (always written), "BackColor" (white; kept, not
// drawn); "FontName" (the library's interface font) is read, never written.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/container/ComboBox.h"
#include "platform/container/Label.h"
#include "platform/container/UserControl.h"

namespace tavorin {

class xDate : public container::UserControl {
public:
    xDate();
    ~xDate() override;

    std::u16string TypeName() const override { return u"xDate"; }

    // The days of a month: 31, 30, 29 or 28 by the Gregorian calendar, 30 for
    // a month outside 1 to 12.
    static int32_t DaysOfMonth(int32_t year, int32_t month);

    // --- members, in the order of the control's interface -----------------------------
    // Posts a left press and release at (0, 0) to the editor's window.
    void Activate();
    // 0 left (and any value other than 1 and 2), 1 centred, 2 right.
    int16_t Alignment() const { return alignment_; }
    void SetAlignment(int16_t value);
    OLE_COLOR BackColor() const { return backColor_; }
    void SetBackColor(OLE_COLOR value) override;
    // Year, month and day as the three parts show them, joined by "-".
    std::u16string CurrentDate() const;
    void SetCurrentDate(std::u16string_view value);
    // Opens the list of the part under the mouse pointer.
    void BeginEdit();
    const std::u16string& FontName() const { return fontName_; }
    // The face of the measuring font, the lists and the labels; the labels
    // take their new widths at once and their places at the next layout.
    void SetFontName(std::u16string_view value);

    // --- the event ----------------------------------------------------------------------
    container::Event<int16_t&> KeyPress;

    // --- the children, for the library ---------------------------------------------------
    container::Label& lblY() const { return *lblY_; }
    container::Label& lbls1() const { return *lbls1_; }
    container::Label& lblM() const { return *lblM_; }
    container::Label& lbls2() const { return *lbls2_; }
    container::Label& lblD() const { return *lblD_; }
    container::ComboBox& cboY() const { return *cboY_; }
    container::ComboBox& cboM() const { return *cboM_; }
    container::ComboBox& cboD() const { return *cboD_; }

protected:
    void UserControl_Initialize() override;
    void UserControl_InitProperties() override;
    void UserControl_ReadProperties(container::PropertyBag& PropBag) override;
    void UserControl_WriteProperties(container::PropertyBag& PropBag) override;
    void UserControl_Resize() override;
    void UserControl_MouseDown(int16_t Button, int16_t Shift, float X, float Y) override;
    void UserControl_KeyPress(int16_t& KeyAscii) override;

private:
    // Fills the day list for the month, keeping the shown day where it fits.
    void RebuildDays(int32_t year, int32_t month);
    void ShowDate(int32_t year, int32_t month, int32_t day);
    // A left press on a part's label toggles that part's list.
    void PartPressed(container::ComboBox& combo, int16_t Button);
    void Layout();
    void SizeLists();

    OLE_COLOR backColor_ = 0xFFFFFF;
    int16_t alignment_ = 0;
    std::u16string fontName_;

    container::Label* lblY_ = nullptr;
    container::Label* lbls1_ = nullptr;
    container::Label* lblM_ = nullptr;
    container::Label* lbls2_ = nullptr;
    container::Label* lblD_ = nullptr;
    container::ComboBox* cboY_ = nullptr;
    container::ComboBox* cboM_ = nullptr;
    container::ComboBox* cboD_ = nullptr;
};

} // namespace tavorin
