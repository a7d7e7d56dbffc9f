// The pad frame's life (the container's events), its persisted properties,
// the objects it makes on first use, the parent-window hook and its members
// reached by name.
#include "gridlib/pad/UltoPad.h"

#include "gridlib/services/ErrorBox.h"
#include "gridlib/services/cHookClass.h"
#include "gridlib/services/mdlDeclare.h"
#include "gridlib/services/mdlFunction.h"
#include "gridlib/services/mdlThemeColor.h"
#include "platform/base/Numbers.h"
#include "platform/container/ControlRegistry.h"
#include "platform/container/Form.h"
#include "platform/container/StdFont.h"
#include "platform/controls/UiService.h"

namespace tavorin {

namespace {

// Carries the frame from creation to teardown on the container's calls. Initialize measures the
// screen, and InitProperties or ReadProperties then fills the persisted fields. Only
// ReadProperties in user mode goes on to StartRunTime, which makes the scroll bars and the hook,
// so other code has to allow for both being null. After that, resizes place the scroll bars and
// repaint, and hook events arrive through handlers held in connections_. Terminate releases the
// run-time objects in a fixed order.
constexpr double MinimumWidth = 1800, MinimumHeight = 1200;

} // namespace

UltoPad::UltoPad() = default;

UltoPad::~UltoPad() = default;

// --- Initialize, InitProperties -------------------------------------------------------------------

void UltoPad::UserControl_Initialize() {
    // At 96 dpi one twip is 96 / 1440 = 0.0667 pixel, so a top margin of 1650 twips later becomes
    // 110 pixels.
    pixelsPerTwipX_ = static_cast<float>(ScaleX(1, container::vbTwips, container::vbPixels));
    pixelsPerTwipY_ = static_cast<float>(ScaleY(1, container::vbTwips, container::vbPixels));
    // A point is 1/72 inch: at 96 dpi this gives 1.333 pixels, at 144 dpi 2.
    pixelsPerPoint_ = static_cast<float>(GetDeviceCaps(hDC(), LOGPIXELSY)) / 72.0f;
    mdlFunction::MakeLogFont(hDC(), mdlDeclare::GetUIFontName(), 9, {}, 134, padLogFont_);
}

// The values equal the defaults passed in ReadProperties and WriteProperties; the field
// initializers in the class differ (no border, width 0). Change a default in all three places, or
// a new control and a reloaded one will disagree.
void UltoPad::UserControl_InitProperties() {
    toolTipsWindowMaxWidth_ = 600;
    drawBorder_ = true;
    handMouseOnActivePad_ = true;
    SetEnabled(true);
}

// --- ReadProperties and WriteProperties ------------------------------------------------------------

void UltoPad::UserControl_ReadProperties(container::PropertyBag& PropBag) {
    mdlThemeColor::RecalcThemeColors();
    // The count is kept apart from the collection because WriteProperties hands it back to
    // WriteListimages on saving.
    listimagesCount_ = ReadListimages(PropBag, Listimages());
    toolTipsWindowMaxWidth_ = PropBag.ReadProperty(u"ToolTipsWindowMaxWidth", int32_t{600});
    backgroundPicture_ = PropBag.ReadProperty(u"BackgroundPicture", container::StdPicture());
    drawBorder_ = PropBag.ReadProperty(u"DrawBorder", true);
    hookParentWindow_ = PropBag.ReadProperty(u"HookParentWindow", false);
    SetEnabled(PropBag.ReadProperty(u"Enabled", true));
    handMouseOnActivePad_ = PropBag.ReadProperty(u"HandMouseOnActivePad", true);
    // Design mode ends here, without scroll bars, hook or font setup.
    if (!Ambient().UserMode())
        return;
    StartRunTime(PropBag);
}

void UltoPad::StartRunTime(const container::PropertyBag& bag) {
    auto fallback = std::make_shared<container::StdFont>();
    fallback->SetName(mdlDeclare::GetUIFontName());
    fallback->SetSize(9);
    container::StdFontPtr font = bag.ReadProperty(u"Font", fallback);
    // The bag can yield a null font even though a default is given, and the lines below
    // dereference it.
    if (!font)
        font = fallback;
    // Whatever was stored, the frame draws in the interface font at 9 points.
    font->SetName(mdlDeclare::GetUIFontName());
    font->SetSize(9);
    SetFont(font);
    // Replaces the font record made in Initialize, so that it follows the font just set, including
    // attributes other than name and size.
    mdlFunction::StdFontToLogFont(hDC(), *font, padLogFont_);

    scrollBars_ = std::make_unique<SuperScrollBars>();
    scrollBars_->Create(hWnd());
    scrollBars_->SetSmallChange(efsHorizontal, 2);
    scrollBars_->SetSmallChange(efsVertical, 2);
    ConnectScrollBars();

    HWND parent{};
    // The handle stays null when the option is off or the parent is not a Form; the hook is still
    // made, for the frame itself.
    if (hookParentWindow_)
        if (auto* form = dynamic_cast<container::Form*>(Parent()))
            parent = form->hWnd();
    m_cMT = cHookClass::Create();
    m_cMT->AttachMessages(*this, parent, false);
    // Handlers are connected before the hook starts, so that its first messages already find them.
    ConnectHook();
    m_cMT->StartHook();
}

void UltoPad::UserControl_WriteProperties(container::PropertyBag& PropBag) {
    WriteListimages(PropBag, Listimages(), listimagesCount_);
    PropBag.WriteProperty(u"ToolTipsWindowMaxWidth", toolTipsWindowMaxWidth_, int32_t{600});
    PropBag.WriteProperty(u"BackgroundPicture", backgroundPicture_, container::StdPicture());
    PropBag.WriteProperty(u"DrawBorder", drawBorder_, true);
    PropBag.WriteProperty(u"HookParentWindow", hookParentWindow_, false);
    PropBag.WriteProperty(u"Enabled", Enabled(), true);
    PropBag.WriteProperty(u"HandMouseOnActivePad", handMouseOnActivePad_, true);
}

// --- Resize, Paint, Terminate -----------------------------------------------------------------------

void UltoPad::UserControl_Resize() {
    // Each correction keeps the other dimension: 1000 × 900 twips becomes 1800 × 900, then 1800 ×
    // 1200. The second call reads the width again and so keeps the raised one.
    if (ScaleWidth() < MinimumWidth)
        Size(MinimumWidth, ScaleHeight());
    if (ScaleHeight() < MinimumHeight)
        Size(ScaleWidth(), MinimumHeight);
    // A resize can come before StartRunTime has made the scroll bars; it then ends without
    // painting.
    if (!Ambient().UserMode() || !scrollBars_ || !scrollBars_->CanBeUsed())
        return;
    const int32_t border = drawBorder_ ? 1 : 0;
    // A margin that is zero or negative gives way to the border, 1 pixel or 0, so the scroll bars
    // do not cover the drawn line.
    const int32_t top = topMargin_ > 0 ? base::CLng(topMargin_ * pixelsPerTwipY_) : border;
    const int32_t bottom = bottomMargin_ > 0 ? base::CLng(bottomMargin_ * pixelsPerTwipY_) : border;
    scrollBars_->AttachToParent(border, top, border, bottom);
    UserControl_Paint();
}

void UltoPad::UserControl_Paint() {
    if (!Ambient().UserMode()) {
        // Setting the back colour repaints: only a change is set.
        const auto back = static_cast<OLE_COLOR>(mdlThemeColor::GlobalLightColor);
        if (BackColor() != back)
            SetBackColor(back);
        PaintDesignFrame();
        return;
    }
    try {
        // True asks for a new layout before painting; ResetProc passes false to keep the present
        // one.
        PaintAll(true);
    } catch (const base::ErrorInfo& e) {
        ShowPaintError(e.Number(), e.Description(), e.Source());
    } catch (const std::exception& e) {
        // A standard exception carries only text, so a fixed number and source stand in for those
        // an ErrorInfo brings.
        ShowPaintError(5, base::Utf8ToUtf16(e.what()), u"UltoPad");
    }
}

void UltoPad::ShowPaintError(int32_t number, std::u16string_view description, std::u16string_view source) {
    // A paint that fails fails again at the next paint: the box is shown once,
    // so that it does not come back with every repaint behind it.
    if (paintFailed_)
        return;
    // Set before the box opens, so that a repaint while it is up already finds the flag and
    // returns.
    paintFailed_ = true;
    ShowErrorBox(hWnd(), u"Errer Code:PadUserControl_Paint", u"绘制部件时发生异常！", number, description,
                 source);
}

void UltoPad::UserControl_Terminate() {
    DestroyToolTipsWindow();
    // Connections go before the scroll bars and the hook they belong to, so that events raised
    // during teardown no longer reach the frame.
    connections_.clear();
    // Drops only the frame's own reference; a host holding the result of SharedPads keeps its
    // collection.
    pads_.reset();
    if (scrollBars_) {
        scrollBars_->Delete();
        scrollBars_.reset();
    }
    if (m_cMT) {
        m_cMT->EndHook();
        m_cMT.reset();
    }
}

// --- fields with effects ------------------------------------------------------------------------------

void UltoPad::SetMargin(int32_t lLeftMargin, int32_t lRightMargin, int32_t lTopMargin,
                        int32_t lBottomMargin) {
    leftMargin_ = lLeftMargin;
    rightMargin_ = lRightMargin;
    topMargin_ = lTopMargin;
    bottomMargin_ = lBottomMargin;
}

// The vertical edge gap comes before the horizontal one. All five parameters are int32_t, so
// swapped arguments compile unnoticed.
void UltoPad::SetPadBasePara(int32_t lPadWidth, int32_t lPadHeight, int32_t lPadGap, int32_t lPadVertEdgeGap,
                             int32_t lPadHorzEdgeGap) {
    padWidth_ = lPadWidth;
    padHeight_ = lPadHeight;
    padGap_ = lPadGap;
    vertEdgeGap_ = lPadVertEdgeGap;
    horzEdgeGap_ = lPadHorzEdgeGap;
}

void UltoPad::SetEnabled(bool value) {
    // The base call comes first, so that Enabled() already returns the new value when the change
    // is announced.
    container::UserControl::SetEnabled(value);
    PropertyChanged(u"Enabled");
}

void UltoPad::SetBackgroundPicture(container::StdPicture value) {
    backgroundPicture_ = std::move(value);
    PropertyChanged(u"BackgroundPicture");
}

void UltoPad::SetBackgroundPictureFile(std::u16string_view FileName) {
    try {
        backgroundPicture_ = container::LoadPicture(FileName);
    } catch (...) {
        // The previous picture goes too, so a failed load never leaves an old image in place.
        backgroundPicture_.reset();
    }
}

void UltoPad::SetListimagesCount(int32_t count) {
    listimagesCount_ = count;
    PropertyChanged(ListimagesCountKey);
}

// SharedPads calls this first to be sure of a non-null pointer. After SetPads(nullptr) or
// Terminate, the next call makes a new, empty collection.
tavorin::Pads& UltoPad::Pads() {
    if (!pads_)
        pads_ = std::make_shared<tavorin::Pads>();
    return *pads_;
}

tavorin::CommonButtons& UltoPad::CommonButtons() {
    if (!buttons_)
        buttons_ = std::make_shared<tavorin::CommonButtons>();
    return *buttons_;
}

tavorin::Listimages& UltoPad::Listimages() {
    if (!listimages_)
        listimages_ = std::make_shared<tavorin::Listimages>();
    return *listimages_;
}

// --- operations -------------------------------------------------------------------------------------------

void UltoPad::Refresh() {
    // Goes through UserControl_Paint rather than PaintAll, and so keeps the design-mode branch and
    // the error box.
    UserControl_Paint();
}

void UltoPad::ResetProc() {
    // Index 0 means no button. PaintAll is called directly here, so an exception from painting
    // reaches the caller.
    hotCommonButton_ = 0;
    pressedCommonButton_ = 0;
    PaintAll(false);
}

void UltoPad::SetAsDefaultMousePointer() {
    SetMousePointer(container::vbDefault);
}

void UltoPad::DeleteParentShowWindowMsg() {
    if (m_cMT)
        m_cMT->DeleteParentShowWindowMsg();
}

int32_t UltoPad::ClientWidthTwips() const {
    return base::CLng(ScaleWidth());
}

int32_t UltoPad::ClientHeightTwips() const {
    return base::CLng(ScaleHeight());
}

// --- the hook's and the scroll bars' events ---------------------------------------------------------

void UltoPad::ConnectHook() {
    cHookClass& h = *m_cMT;
    // The handlers hold the frame weakly: it owns the hook, and a strong pointer stored there
    // would keep both alive for good. Locking keeps the frame alive while a handler runs. The
    // frame must already be owned by a shared_ptr here; otherwise each lock yields null and the
    // events are silently dropped.
    std::weak_ptr<UltoPad> self = weak_from_this();
    auto alive = [self] { return self.lock(); };
    connections_.push_back(h.ParentWindowShow.Connect([alive] {
        if (auto p = alive())
            p->Events().ParentWindowShow();
    }));
    connections_.push_back(h.ScreenWorkAreaChange.Connect([alive] {
        if (auto p = alive())
            p->Events().ScreenWorkAreaChange();
    }));
    connections_.push_back(h.RecieveParentUserMessage.Connect([alive](HWND wnd, WPARAM w, LPARAM l) {
        if (auto p = alive())
            p->Events().RecieveParentUserMessage(wnd, w, l);
    }));
    connections_.push_back(h.LostFocus.Connect([alive] {
        if (auto p = alive(); p && p->toolTipShown_)
            p->DestroyToolTipsWindow();
    }));
    // A press anywhere the hook reports hides the tip; button and position do not matter, so the
    // arguments are unnamed.
    connections_.push_back(h.MouseDown.Connect([alive](int16_t&, int16_t&, float&, float&) {
        if (auto p = alive(); p && p->toolTipShown_)
            p->DestroyToolTipsWindow();
    }));
    connections_.push_back(h.MouseMove.Connect([alive](int16_t&, int16_t&, float& x, float& y) {
        if (auto p = alive())
            p->HookMouseMove(x, y);
    }));
    connections_.push_back(h.MouseHover.Connect([alive](int16_t& b, int16_t& s, float& x, float& y) {
        if (auto p = alive())
            p->HookMouseHover(b, s, x, y);
    }));
    connections_.push_back(h.MouseLeave.Connect([alive] {
        if (auto p = alive())
            p->HookMouseLeave();
    }));
}

// --- the library's registration -----------------------------------------------------------------------

container::ClassLibrary::Class UltoPadClass() {
    return container::ClassLibrary::ControlClass<UltoPad>(u"Tavorin.UltoPad");
}

} // namespace tavorin
