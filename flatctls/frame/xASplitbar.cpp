/*
 * Moves a splitter bar with the pointer and tells the host where it came to rest. One base class
 * serves both directions: vertical_, set by the constructor, picks the axis for the pointer shape,
 * the drag and the reported position. A press stores the grab point and sets dragging_, moves
 * shift the bar through its Extender, and the left button's release makes the last shift and
 * raises EndMoving. Painting reads the same flag for its colour.
 */
#include "flatctls/frame/xASplitbar.h"

#include "flatctls/drawing/PaintTools.h"
#include "flatctls/drawing/mdlDeclare.h"
#include "flatctls/drawing/mdlThemeColor.h"

namespace quensel {

SplitbarBase::SplitbarBase(bool vertical) : vertical_(vertical) {
    SetTraits(container::ControlTraits::CannotGetFocus);
}

void SplitbarBase::UserControl_Initialize() {
    SetMousePointer(vertical_ ? container::vbSizeWE : container::vbSizeNS);
}

void SplitbarBase::UserControl_InitProperties() {
    mdlThemeColor::RecalcThemeColors();
}

void SplitbarBase::UserControl_ReadProperties(container::PropertyBag& PropBag) {
    // Painting reads these shared theme colours, so new and loaded bars alike refresh them first.
    mdlThemeColor::RecalcThemeColors();
    UseBorderAsBackColor = PropBag.ReadProperty(u"UseBorderAsBackColor", false);
}

void SplitbarBase::UserControl_WriteProperties(container::PropertyBag& PropBag) {
    PropBag.WriteProperty(u"UseBorderAsBackColor", UseBorderAsBackColor, false);
}

// --- dragging ----------------------------------------------------------------------------

double SplitbarBase::Position() const {
    return vertical_ ? Extender().Left() : Extender().Top();
}

void SplitbarBase::Follow(float X, float Y) {
    // X and Y are relative to the bar, which moves with the pointer, so pressAt_ stays unchanged
    // during the drag. Pressed at 30 and moved to 90, the bar shifts by 60 twips and the pointer
    // is at 30 in it again.
    const float delta = (vertical_ ? X : Y) - pressAt_;
    if (vertical_) {
        Extender().SetLeft(Extender().Left() +
                           ScaleX(delta, container::vbTwips, container::vbContainerPosition));
    } else {
        Extender().SetTop(Extender().Top() +
                          ScaleY(delta, container::vbTwips, container::vbContainerPosition));
    }
}

void SplitbarBase::UserControl_MouseDown(int16_t Button, int16_t Shift, float X, float Y) {
    (void)Shift;
    if (Button != container::vbLeftButton) {
        return;
    }
    dragging_ = true;
    pressAt_ = vertical_ ? X : Y;
    UserControl::Refresh();
}

void SplitbarBase::UserControl_MouseMove(int16_t Button, int16_t Shift, float X, float Y) {
    (void)Shift;
    if (Button != container::vbLeftButton || !dragging_) {
        return;
    }
    Follow(X, Y);
    Extender().ZOrder(container::vbBringToFront);
}

void SplitbarBase::UserControl_MouseUp(int16_t Button, int16_t Shift, float X, float Y) {
    (void)Shift;
    if (!dragging_) {
        return;
    }
    // Cleared before the repaint and the event, so the bar takes its resting colour and a handler
    // asking Dragging gets false.
    dragging_ = false;
    if (Button != container::vbLeftButton) {
        return;
    }
    Follow(X, Y);
    ClipCursor(nullptr);
    UserControl::Refresh();
    EndMoving(static_cast<float>(Position()));
}

// --- painting ----------------------------------------------------------------------------

void SplitbarBase::UserControl_Paint() {
    HDC target = hDC();
    const SIZE size = ClientPixels();
    const RECT r{0, 0, size.cx, size.cy};
    PaintBuffer buffer(target, size);
    if (dragging_) {
        FillSolid(buffer.dc(), r, mdlThemeColor::SuiteBorderColor);
    } else {
        HDC handed = buffer.dc();
        // Stays false when no handler sets it, which leads to the bar's own fill below.
        bool success = false;
        CustomPaintBackGroundBK(handed, r.left, r.top, r.right, r.bottom, success);
        if (!success) {
            FillSolid(buffer.dc(), r,
                      UseBorderAsBackColor ? mdlDeclare::LightenColor(mdlThemeColor::SuiteBorderColor, 138)
                                           : mdlThemeColor::SuiteLightColor);
        }
    }
    buffer.CopyTo(target);
}

} // namespace quensel
