// RecordStatus: the status line of a list that loads its records or pages in
// portions: "共 N 条,已加载 M 条" (or 页 for pages) and two links, "下一页"
// and "更多页" (or "全加载"), which raise NextClick and AllClick. The links are
// enabled while fewer than all are loaded. Every status update sizes the
// control's width to its content (600 twips past the second link's left) and
// raises StatusRefresh; every resize gives it one of two fixed heights unless
// FlexControlHeight keeps the host's. It draws the suite's themed box border.
//
// While a link's event runs the whole control is disabled, so that a second
// click cannot start a second load; it is enabled again afterwards whatever
// the handler did.
#pragma once

#include <cstdint>
#include <string>

#include "flatctls/drawing/SuiteControl.h"

namespace container {
class Label;
}

namespace quensel {

enum xStatusStyle : int32_t {
    RecordCountStyle = 0,
    PageCountStyle = 1,
};

class RecordStatus : public SuiteControl {
public:
    RecordStatus();

    container::Event<> NextClick;
    container::Event<> AllClick;
    container::Event<> StatusRefresh;

    // Plain fields, read at the next paint, status update or resize.
    bool NoBorderShadeLine = true;
    bool ClipCorner = true;
    bool NoBorder = false;
    bool LeftAlign = false;
    bool Heightened = false;
    bool FlexControlHeight = false;
    // Takes effect when the stored properties are read.
    bool MorePageAsAll = false;

    void SetStatusEx(int32_t thisCurrentNumber, int32_t thisCurrentTotal);
    int32_t CurrentNumber() const { return currentNumber_; }
    void SetCurrentNumber(int32_t value);
    int32_t CurrentTotal() const { return currentTotal_; }
    void SetCurrentTotal(int32_t value);
    xStatusStyle Style() const { return style_; }
    void SetStyle(xStatusStyle value);
    void SetEnabled(bool value) override;
    // -1: the theme's field back colour, taken when it is set.
    int32_t BackColor() const { return backColor_; }
    void SetBackColor(OLE_COLOR value) override;
    void SetForeColor(OLE_COLOR value) override;

    // What the user does, for drivers and tests as for the user.
    void ClickNext();
    void ClickAll();
    container::Label& StatusLabel() { return *lblStatus_; }
    container::Label& NextLabel() { return *lblNext_; }
    container::Label& AllLabel() { return *lblAll_; }

    std::u16string TypeName() const override { return u"RecordStatus"; }

protected:
    void UserControl_Initialize() override;
    void UserControl_InitProperties() override;
    void UserControl_ReadProperties(container::PropertyBag& PropBag) override;
    void UserControl_WriteProperties(container::PropertyBag& PropBag) override;
    void UserControl_Paint() override;
    void UserControl_Resize() override;

private:
    void UpdateStatus();
    void RaiseLink(container::Event<>& event);
    double ToContainerX(double twips) const;
    double ToContainerY(double twips) const;

    int32_t currentNumber_ = 0;
    int32_t currentTotal_ = 0;
    xStatusStyle style_ = RecordCountStyle;
    int32_t backColor_ = -1;
    container::Label* lblStatus_ = nullptr;
    container::Label* lblNext_ = nullptr;
    container::Label* lblAll_ = nullptr;
};

} // namespace quensel
