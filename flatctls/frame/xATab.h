// xATab: the suite's tab control, a strip of tabs along the top edge over a
// body in the theme's light colour. The selected tab is painted raised and
// open into the body, the others as captions with separators on the strip's
// gradient. A left press on an enabled tab that is not selected selects it;
// every change of the selection repaints and raises TabPressed.
//
// A tab's painted width comes from its caption alone: its byte count in the
// system code page times the character cell (6 pixels of a 96-dpi screen)
// plus 12. The stored TabWidth is kept and persisted but takes no part in
// the layout. TabHeight is the strip's height in 96-dpi pixels.
//
// Controls go into the body at run time through ArrestObject (the window
// becomes a child of the tab control's, it is fitted in and shown) and are
// fitted again with AttachCtl. The control keeps no controls per tab: the
// host shows and hides them in its TabPressed handler.
//
// Tab numbers are 1-based. Numbers outside 1 .. NumberOfTabs read an empty
// answer and write nothing; SelectedTab takes any value (and raises
// TabPressed for it), since the host may mean to show no tab at all.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "flatctls/drawing/SuiteControl.h"

namespace quensel {

// One tab's record.
class xATabs : public container::Object {
public:
    std::u16string TypeName() const override { return u"xATabs"; }

    std::u16string TabCaption;
    // Left edge in pixels as of the last paint.
    int32_t TabLeft = 0;
    int32_t TabTop = 0;
    int32_t TabWidth = 0;
    int32_t TabHeight = 0;
    bool Enabled = true;
};

class xATab : public SuiteControl {
public:
    xATab();

    // Both bound to the control's previous and selected numbers.
    container::Event<int32_t&, int32_t&> TabPressed;
    container::Event<> DblClick;
    // X and Y in pixels.
    container::Event<int16_t&, int16_t&, float&, float&> MouseUp;
    container::Event<> Resize;

    bool ClipCorner() const { return clipCorner_; }
    void SetClipCorner(bool value);
    bool DrawBorder() const { return drawBorder_; }
    void SetDrawBorder(bool value) { Let(drawBorder_, value, u"DrawBorder"); }
    // Adds a tab at the end; an empty caption becomes "Tab" and the new count,
    // written back into sTabText. Returns the new count; iTabWidth is not read.
    int32_t AddTab(int32_t& iTabWidth, std::u16string& sTabText, bool Enabled);
    // Removes the last tab, whatever tab is selected.
    void DeleteTab();
    int32_t NumberOfTabs() const { return count_; }
    int32_t TabsCount() const { return count_; }
    int32_t SelectedTab() const { return selected_; }
    void SetSelectedTab(int32_t value);
    std::u16string TabCaption(int32_t Index) const;
    void SetTabCaption(int32_t Index, std::u16string_view value);
    int32_t TabWidth(int32_t Index) const;
    void SetTabWidth(int32_t Index, int32_t value);
    // The record of a tab; null outside 1 .. NumberOfTabs.
    xATabs* Tabs(int32_t Index) const;
    void ForceRefresh() { UserControl::Refresh(); }
    void SetFont(container::StdFontPtr value) override;
    void SetForeColor(OLE_COLOR value) override;
    OLE_COLOR ActiveForeColor() const { return activeForeColor_; }
    void SetActiveForeColor(OLE_COLOR value) { Let(activeForeColor_, value, u"ActiveForeColor"); }
    // Fits `Ctl` into the body through its Move, in twips.
    void AttachCtl(container::Object* Ctl);
    // Makes the object's window a child of the control's, fits it in and
    // shows it; a failing step ends it quietly.
    void ArrestObject(container::Object* Obj);
    int32_t TabHeight() const { return tabHeight_; }
    void SetTabHeight(int32_t value) { Let(tabHeight_, value, u"TabHeight"); }
    bool DrawTabBottomBorder() const { return drawTabBottomBorder_; }
    void SetDrawTabBottomBorder(bool value) { Let(drawTabBottomBorder_, value, u"DrawTabBottomBorder"); }
    // Plain stored values.
    bool NoBorderShadeLine() const { return noBorderShadeLine_; }
    void SetNoBorderShadeLine(bool value) { noBorderShadeLine_ = value; }
    bool DrawDarkSingleLineBorderColor() const { return darkSingleLine_; }
    void SetDrawDarkSingleLineBorderColor(bool value) { darkSingleLine_ = value; }

    // The tab rectangles of the last paint, in pixels (tab i at i - 1).
    const std::vector<RECT>& TabRects() const { return rects_; }
    // The strip's height and the character cell in device pixels.
    int32_t StripPixels() const;
    int32_t CellPixels() const;

    std::u16string TypeName() const override { return u"xATab"; }

protected:
    void UserControl_InitProperties() override;
    void UserControl_ReadProperties(container::PropertyBag& PropBag) override;
    void UserControl_WriteProperties(container::PropertyBag& PropBag) override;
    void UserControl_Paint() override;
    void UserControl_Resize() override;
    void UserControl_MouseDown(int16_t Button, int16_t Shift, float X, float Y) override;
    void UserControl_MouseUp(int16_t Button, int16_t Shift, float X, float Y) override;
    void UserControl_DblClick() override { DblClick(); }

private:
    void ApplyRegion();
    void DrawTabs(HDC dc, int32_t th);
    bool InRange(int32_t index) const { return index >= 1 && index <= count_; }

    bool clipCorner_ = true;
    bool drawBorder_ = true;
    OLE_COLOR activeForeColor_ = RGB(0, 0, 255);
    int32_t tabHeight_ = 20;
    bool drawTabBottomBorder_ = false;
    bool noBorderShadeLine_ = false;
    bool darkSingleLine_ = false;

    // Records 1 .. count_ at 0 .. count_ - 1; between loads the storage only
    // grows and a removed tab's record is taken again by the next one added.
    std::vector<std::shared_ptr<xATabs>> tabs_;
    int32_t count_ = 0;
    int32_t selected_ = 0;
    int32_t previous_ = 0;
    std::vector<RECT> rects_;
};

} // namespace quensel
