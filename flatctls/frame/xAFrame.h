// xAFrame: the suite's titled frame, a container that paints a themed rounded
// border, a title across the top (a gradient bar over the whole width, or a
// tab-shaped title at the top left with the frame's top edge continuing to
// its right), a caption in it and a body in the frame's back colour.
//
// Controls go into it two ways: the host adds them with the frame as their
// container (container::Placement::Container), or ArrestObject takes a
// control at run time (its window becomes a child of the frame's, it is
// fitted into the body and shown). AttachCtl fits a control into the body
// again, after a resize for instance; its arguments are twips of the frame's
// client area, which is the scale of the controls inside it. The frame keeps
// no list of what it holds.
//
// Setters store the value and report it to the container but do not repaint:
// ForceRefresh (or the next paint) shows the change. ClipCorner renews the
// window region at once, as every resize does; each resize ends with Resize.
// A frame painted at a width not above its tab's takes the full-width shape
// for good (FullTab becomes True).
#pragma once

#include <cstdint>
#include <string>

#include "flatctls/drawing/SuiteControl.h"

namespace quensel {

class xAFrame : public SuiteControl {
public:
    xAFrame();

    container::Event<> Resize;

    // A plain stored value.
    bool DrawBorderLine() const { return drawBorderLine_; }
    void SetDrawBorderLine(bool value) { drawBorderLine_ = value; }
    bool ClipCorner() const { return clipCorner_; }
    void SetClipCorner(bool value);
    void ForceRefresh() { UserControl::Refresh(); }
    void SetFont(container::StdFontPtr value) override;
    const std::u16string& Caption() const { return caption_; }
    void SetCaption(std::u16string_view value) { Let(caption_, value, u"Caption"); }
    void SetForeColor(OLE_COLOR value) override;
    bool ShowTitleBar() const { return showTitleBar_; }
    void SetShowTitleBar(bool value) { Let(showTitleBar_, value, u"ShowTitleBar"); }
    // 0 left, 1 centred, any other value right.
    int16_t CaptionAlign() const { return captionAlign_; }
    void SetCaptionAlign(int16_t value) { Let(captionAlign_, value, u"CaptionAlign"); }
    // Fits `Ctl` into the body through its Move, in twips.
    void AttachCtl(container::Object* Ctl);
    bool FullTab() const { return fullTab_; }
    void SetFullTab(bool value) { Let(fullTab_, value, u"FullTab"); }
    // Sizes of a 96-dpi screen's pixels.
    int32_t TabWidth() const { return tabWidth_; }
    void SetTabWidth(int32_t value) { Let(tabWidth_, value, u"TabWidth"); }
    int32_t TabHeight() const { return tabHeight_; }
    void SetTabHeight(int32_t value) { Let(tabHeight_, value, u"TabHeight"); }
    // Makes the object's window a child of the frame's, fits it in and shows
    // it; an object without a window is left as it is, and no error comes back.
    void ArrestObject(container::Object* Obj);
    // Also the background colour of the window.
    void SetBackColor(OLE_COLOR value) override;

    std::u16string TypeName() const override { return u"xAFrame"; }

protected:
    void UserControl_InitProperties() override;
    void UserControl_ReadProperties(container::PropertyBag& PropBag) override;
    void UserControl_WriteProperties(container::PropertyBag& PropBag) override;
    void UserControl_Paint() override;
    void UserControl_Resize() override;

private:
    void ApplyRegion();
    // The tab's width and height in device pixels.
    int32_t TabPixelsX() const;
    int32_t TabPixelsY() const;

    bool drawBorderLine_ = true;
    bool clipCorner_ = true;
    std::u16string caption_;
    bool showTitleBar_ = true;
    int16_t captionAlign_ = 0;
    bool fullTab_ = true;
    int32_t tabWidth_ = 62;
    int32_t tabHeight_ = 20;
};

} // namespace quensel
