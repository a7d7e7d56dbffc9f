/*
 * Shows a picture on a windowless control, either at its own size or stretched to the control. The
 * setters for picture, stretch and border each store their value, let FitToPicture adjust the
 * control's size, and then ask for a repaint, which UserControl_Paint carries out from the same
 * values.
 */
#include "platform/container/ImageControl.h"

#include "platform/base/ErrorInfo.h"

namespace container {

ImageControl::ImageControl() {
    SetTraits(ControlTraits::Windowless | ControlTraits::CannotGetFocus);
    SetBackStyle(vbTransparent);
}

void ImageControl::SetPicture(StdPicture value) {
    Surface::SetPicture(std::move(value));
    FitToPicture();
    Refresh();
}

void ImageControl::SetStretch(bool value) {
    stretch_ = value;
    FitToPicture();
    Refresh();
}

void ImageControl::SetBorderStyle(int16_t value) {
    if (value != 0 && value != 1) {
        throw base::ErrorInfo(380, u"Invalid property value");
    }
    borderStyle_ = value;
    FitToPicture();
    Refresh();
}

// Without stretch the control follows the picture: 100 x 50 pixels with a border give 102 x 52.
// Stretched, empty or not yet sited, it keeps its size.
void ImageControl::FitToPicture() {
    StdPicture p = Picture();
    if (stretch_ || !p || p->Type() == vbPicTypeNone || !IsSited()) {
        return;
    }
    int border = borderStyle_ == 1 ? 2 : 0;
    Size(PixelsToTwips(p->PixelWidth() + border, Axis::X), PixelsToTwips(p->PixelHeight() + border, Axis::Y));
}

void ImageControl::UserControl_Paint() {
    HDC dc = hDC();
    SIZE size = ClientPixels();
    int inset = borderStyle_ == 1 ? 1 : 0;
    StdPicture p = Picture();
    if (p && p->Type() != vbPicTypeNone) {
        int w = stretch_ ? size.cx - 2 * inset : p->PixelWidth();
        int h = stretch_ ? size.cy - 2 * inset : p->PixelHeight();
        if (w > 0 && h > 0) {
            // The source is measured upwards from the bottom, so it starts at the full height and
            // runs down by a negative one.
            p->Render(dc, inset, inset, w, h, 0, p->Height(), p->Width(), -p->Height());
        }
    }
    if (inset) {
        RECT frame{0, 0, size.cx, size.cy};
        HBRUSH b = CreateSolidBrush(0);
        FrameRect(dc, &frame, b);
        DeleteObject(b);
    }
}

void ImageControl::UserControl_HitTest(float, float, int16_t& result) {
    // The whole rectangle takes the mouse, even where nothing is painted.
    result = vbHitResultHit;
}

void ImageControl::UserControl_ReadProperties(PropertyBag& bag) {
    stretch_ = bag.ReadProperty(u"Stretch", false);
    borderStyle_ = bag.ReadProperty(u"BorderStyle", int16_t{0});
    // Comes last, because fitting to the picture depends on the two values read above.
    SetPicture(bag.ReadProperty(u"Picture", StdPicture{}));
}

void ImageControl::UserControl_WriteProperties(PropertyBag& bag) {
    bag.WriteProperty(u"Picture", Picture(), StdPicture{});
    bag.WriteProperty(u"Stretch", stretch_, false);
    bag.WriteProperty(u"BorderStyle", borderStyle_, int16_t{0});
}

} // namespace container
