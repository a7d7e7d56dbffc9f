// The suite's two progress bars, with one interface and one property bag:
// xAProgressBar, glossy, with a layered frame, a light upper quarter over a
// saturated lower part, shaded bar ends and rounded window corners, and
// ThinProgressBar, flat, with a plain frame and plain full-height bars.
//
// Each shows one bar (Value of Max) or, with ShowProgress2, two overlapping
// bars (Value of Max and Value2 of Max2) whose common part takes the mean of
// their colours. A Status text stands at the left; a caption (a percentage,
// or value "/" maximum) at the right, or centred when there is no status.
//
// Max and Max2 are never below 1. Values are cut to their maximum when they
// are set, not when the maximum is lowered later: such a bar then runs past
// the right edge and its percentage goes above 100. No setter repaints;
// RedrawProgress paints at once. The colours are fixed, not themed.
#pragma once

#include <cstdint>
#include <string>

#include "flatctls/drawing/SuiteControl.h"

namespace quensel {

enum xProgressbarCaptionStyleContant : int32_t {
    xCaptionNone = 0,
    xCaptionPercent = 1,
    xCaptionValueOfMax = 2,
};

class ProgressBarBase : public SuiteControl {
public:
    bool ShowProgress2() const { return showProgress2_; }
    void SetShowProgress2(bool value) { Let(showProgress2_, value, u"ShowProgress2"); }
    xProgressbarCaptionStyleContant CaptionStyle() const { return captionStyle_; }
    void SetCaptionStyle(xProgressbarCaptionStyleContant& value) { captionStyle_ = value; }
    int32_t Max() const;
    void SetMax(int32_t value) { Let(max_, value < 1 ? 1 : value, u"Max"); }
    int32_t Max2() const;
    void SetMax2(int32_t value) { Let(max2_, value < 1 ? 1 : value, u"Max2"); }
    int32_t Value() const { return value_; }
    void SetValue(int32_t value) { Let(value_, std::min(value, Max()), u"Value"); }
    int32_t Value2() const { return value2_; }
    void SetValue2(int32_t value) { Let(value2_, std::min(value, Max2()), u"Value2"); }
    void RedrawProgress() { UserControl::Refresh(); }
    const std::u16string& Status() const { return status_; }
    void SetStatus(std::u16string_view value) { Let(status_, std::u16string(value), u"Status"); }

    // The caption as it is drawn (empty for xCaptionNone).
    std::u16string CaptionText() const;

protected:
    ProgressBarBase() = default;
    void UserControl_ReadProperties(container::PropertyBag& PropBag) override;
    void UserControl_WriteProperties(container::PropertyBag& PropBag) override;
    void UserControl_Paint() override;

    // Paints the frame's layers over C grown by one pixel; C is what is left inside.
    virtual void PaintFrame(HDC dc, const RECT& C) = 0;
    virtual void PaintSingle(HDC dc, const RECT& C, int32_t a) = 0;
    virtual void PaintDouble(HDC dc, const RECT& C, int32_t a, int32_t b) = 0;

private:
    int32_t max_ = 100;
    int32_t value_ = 100;
    int32_t max2_ = 1;
    int32_t value2_ = 0;
    xProgressbarCaptionStyleContant captionStyle_ = xCaptionNone;
    std::u16string status_;
    bool showProgress2_ = false;
};

class xAProgressBar : public ProgressBarBase {
public:
    std::u16string TypeName() const override { return u"xAProgressBar"; }

protected:
    void UserControl_Resize() override;
    void PaintFrame(HDC dc, const RECT& C) override;
    void PaintSingle(HDC dc, const RECT& C, int32_t a) override;
    void PaintDouble(HDC dc, const RECT& C, int32_t a, int32_t b) override;
};

class ThinProgressBar : public ProgressBarBase {
public:
    std::u16string TypeName() const override { return u"ThinProgressBar"; }

protected:
    void PaintFrame(HDC dc, const RECT& C) override;
    void PaintSingle(HDC dc, const RECT& C, int32_t a) override;
    void PaintDouble(HDC dc, const RECT& C, int32_t a, int32_t b) override;
};

} // namespace quensel
