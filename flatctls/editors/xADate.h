// xADate: the suite's date editor, a row of captions on the editor frame
// (EditorFrame.h): the year "2014年", the month "08月", the day "18日" or the
// quarter "1季度", each dropping its hidden list (cboY, cboM, cboD, cboQ)
// under it on a left press. Choosing an entry replaces the caption and raises
// Change. Registered as "Quensel.xADate".
//
// The date lives in the lists' edit texts; each caption shows a copy. The
// year list runs 30 years either side of this year (of 2000 before 2000), the
// day list follows the chosen year and month (FillDayList). A date on or
// after 9999-12-31 (SetMaxDay) is the long-term state: the single caption
// "长期", no list drops, the getters give 9999, 12, 4 and 9999-12-31. A date
// up to 1900-01-04 (the none date among them) changes nothing. "Today" comes
// from base's clock.
//
// CurrentYear and CurrentMonth bring the day to the new month's last day at
// most (the day list rebuilt), so that CurrentDate is always a real date;
// they raise no event and report no change. In the year-quarter style
// CurrentDate still gives the month and day last set: the quarter is a
// caption of its own.
//
// A locked control drops no list. The "..." button Down1 gives the control
// the focus and raises SuspensionPointsButtonClick.
//
// Bag keys in order: "DateStyle" (0), "CurrentDate" (always written),
// "NoBorderShadeLine", "ClipCorner" (True), "Locked",
// "ShowSuspensionPointsButton", "AutoSize" (True), "Heightened",
// "OmitMouseEnter", "Tip", "FlexControlHeight", "DrawDarkBorder"; read also
// "CurrentQuarter" (the quarter of today). A missing or unreadable
// "CurrentDate" reads as today.
#pragma once

#include <cstdint>
#include <string>

#include "flatctls/editors/EditorFrame.h"

namespace container {
class ComboBox;
}

namespace quensel {

enum xDateStyleContants : int16_t {
    xDateStyleYearMonthDay = 0,
    xDateStyleYearMonth = 1,
    xDateStyleYearQuarter = 2,
    xDateStyleYear = 3,
    dDateStyleNone = 4,
};

class xADate : public EditorFrame {
public:
    xADate();
    ~xADate() override;

    std::u16string TypeName() const override { return u"xADate"; }

    // The width follows the captions (else it only grows to them).
    bool AutoSize = true;

    int16_t DateStyle() const { return dateStyle_; }
    // Shows the style's captions and lays the control out; not reported.
    void SetDateStyle(int16_t value);
    void SetMaxDay();
    double CurrentDate() const;
    void SetCurrentDate(double value);
    int32_t CurrentYear() const;
    void SetCurrentYear(int32_t value);
    int32_t CurrentQuarter() const;
    void SetCurrentQuarter(int32_t value);
    int32_t CurrentMonth() const;
    void SetCurrentMonth(int32_t value);
    void SetLocked(bool value) override;
    void SetShowSuspensionPointsButton(bool value) override;
    bool LongTerm() const { return longTerm_; }

    // Rebuilds the day list for the month (30 days for a month outside 1 to
    // 12), keeping the day (1 when it holds none) at most the last one.
    void FillDayList(int32_t year, int32_t month);

    // --- the children, for the library -------------------------------------------------------
    container::Label& lblY() const { return *lblY_; }
    container::Label& lblM() const { return *lblM_; }
    container::Label& lblD() const { return *lblD_; }
    container::Label& lblQ() const { return *lblQ_; }
    container::ComboBox& cboY() const { return *cboY_; }
    container::ComboBox& cboM() const { return *cboM_; }
    container::ComboBox& cboD() const { return *cboD_; }
    container::ComboBox& cboQ() const { return *cboQ_; }

protected:
    void UserControl_Initialize() override;
    void UserControl_InitProperties() override;
    void UserControl_ReadProperties(container::PropertyBag& PropBag) override;
    void UserControl_WriteProperties(container::PropertyBag& PropBag) override;
    void UserControl_MouseDown(int16_t Button, int16_t Shift, float X, float Y) override;

    void LayoutContent(double h) override;
    void ApplyUIFontName() override;

private:
    void CaptionPressed(container::ComboBox& list, int16_t Button);
    void Chosen(container::Label& caption, container::ComboBox& list, bool newDays);
    void FillLists();
    void RebuildDaysFromTexts();

    int16_t dateStyle_ = xDateStyleYearMonthDay;
    bool longTerm_ = false;
    container::Label* lblY_ = nullptr;
    container::Label* lblM_ = nullptr;
    container::Label* lblD_ = nullptr;
    container::Label* lblQ_ = nullptr;
    container::ComboBox* cboY_ = nullptr;
    container::ComboBox* cboM_ = nullptr;
    container::ComboBox* cboD_ = nullptr;
    container::ComboBox* cboQ_ = nullptr;
};

} // namespace quensel
