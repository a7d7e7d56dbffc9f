/*
 * Keeps the box's size in step with its picture while auto-sizing is on. Changes to the picture,
 * the auto-size flag or the border each end in FitToPicture, which does nothing until the control
 * is sited. Settings are read with the picture last, so the final fit uses the flag and border
 * just read.
 */
#include "platform/container/PictureBox.h"

#include "platform/base/ErrorInfo.h"
#include "platform/gdi/SystemColours.h"

namespace container {

PictureBox::PictureBox() {
    SetBackColor(gdi::kButtonFaceColour);
}

void PictureBox::SetPicture(StdPicture value) {
    Surface::SetPicture(std::move(value));
    FitToPicture();
}

void PictureBox::SetAutoSize(bool value) {
    autoSize_ = value;
    FitToPicture();
}

void PictureBox::SetBorderStyle(int16_t value) {
    if (value != 0 && value != 1) {
        throw base::ErrorInfo(380, u"Invalid property value");
    }
    borderStyle_ = value;
    // With no window yet, the stored value is enough: ControlWindowStyle derives WS_BORDER from
    // it.
    if (HWND h = hWnd()) {
        LONG_PTR style = GetWindowLongPtrW(h, GWL_STYLE);
        style = value ? (style | WS_BORDER) : (style & ~static_cast<LONG_PTR>(WS_BORDER));
        SetWindowLongPtrW(h, GWL_STYLE, style);
        // Windows caches frame data, so the new style bit needs SWP_FRAMECHANGED to take effect;
        // the other flags leave position, size, order and activation alone.
        SetWindowPos(h, HWND{}, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }
    FitToPicture();
}

void PictureBox::FitToPicture() {
    StdPicture p = Picture();
    if (!autoSize_ || !p || p->Type() == vbPicTypeNone || !IsSited()) {
        return;
    }
    // Counts both edges: a 100-pixel picture with a one-pixel border asks for 102 pixels.
    int border = borderStyle_ == 1 ? 2 * GetSystemMetrics(SM_CXBORDER) : 0;
    double w = PixelsToTwips(p->PixelWidth() + border, Axis::X);
    double h = PixelsToTwips(p->PixelHeight() + border, Axis::Y);
    Size(w, h);
}

void PictureBox::UserControl_ReadProperties(PropertyBag& bag) {
    SetBorderStyle(bag.ReadProperty(u"BorderStyle", int16_t{1}));
    SetBackColor(bag.ReadProperty(u"BackColor", uint32_t{gdi::kButtonFaceColour}));
    SetAutoRedraw(bag.ReadProperty(u"AutoRedraw", false));
    SetScaleMode(bag.ReadProperty(u"ScaleMode", vbTwips));
    // Assigned directly because SetPicture below does the fitting.
    autoSize_ = bag.ReadProperty(u"AutoSize", false);
    SetPicture(bag.ReadProperty(u"Picture", StdPicture{}));
}

void PictureBox::UserControl_WriteProperties(PropertyBag& bag) {
    bag.WriteProperty(u"Picture", Picture(), StdPicture{});
    bag.WriteProperty(u"AutoSize", autoSize_, false);
    bag.WriteProperty(u"BorderStyle", borderStyle_, int16_t{1});
    bag.WriteProperty(u"BackColor", BackColor(), uint32_t{gdi::kButtonFaceColour});
    bag.WriteProperty(u"AutoRedraw", AutoRedraw(), false);
    bag.WriteProperty(u"ScaleMode", ScaleMode(), vbTwips);
}

} // namespace container
