/*
 * Builds and runs the flat box around a single-line edit: its child controls, colours, layout,
 * hint swapping, border and focus look. UserControl_Initialize creates the children and wires
 * their events to the frame's own, so it must run before members that use the child pointers.
 * Stored properties are read between BeginReading and FinishReading, then Layout sizes the
 * control, places the children and picks edit or hint. Colour setters end in a repaint, and the
 * paint handler draws from BackColor, the border flags and focusFlag_. Focus changes update
 * hasFocus_, which the layout's hint rule reads, and focusFlag_, which the border reads.
 */
#include "flatctls/editors/EditorFrame.h"

#include <algorithm>

#include "flatctls/drawing/PaintTools.h"
#include "flatctls/drawing/mdlDeclare.h"
#include "flatctls/drawing/mdlThemeColor.h"
#include "flatctls/editors/ColorDown.h"
#include "flatctls/editors/EditorLooks.h"
#include "gridlib/services/mdlCellEditors.h"
#include "platform/base/IgnoredFailure.h"
#include "platform/container/Label.h"
#include "platform/container/StdFont.h"
#include "platform/container/TextBox.h"
#include "platform/gdi/SystemColours.h"
#include "platform/gdi/ThemeTraits.h"

namespace quensel {

namespace {

// A starting colour for both labels; FinishReading replaces it with the theme's tip colour.
constexpr OLE_COLOR kDesignTipColour = RGB(192, 192, 192);

container::Label& AddLabel(container::ControlCollection& controls, std::u16string_view name) {
    container::Label& l = controls.Add<container::Label>(name);
    l.SetAutoSize(true);
    l.SetBackStyle(container::vbTransparent);
    l.SetMousePointer(container::vbIbeam);
    l.SetForeColor(kDesignTipColour);
    return l;
}

} // namespace

EditorFrame::EditorFrame(EditorDifferences differences) : differences_(differences) {
    // Enter moves the focus on; it never presses the form's default button.
    SetTraits(container::ControlTraits::OwnsEnter);
}

EditorFrame::~EditorFrame() = default;

// The child pointers are set here once and are used elsewhere without a test; Layout alone checks
// text1_, because a resize can arrive before the children exist.
void EditorFrame::UserControl_Initialize() {
    tipColor_ = mdlDeclare::TranslateColor(static_cast<int32_t>(gdi::kGrayTextColour));
    SuiteControl::SetBackColor(gdi::kWindowColour);
    container::ControlCollection& controls = Controls();
    text1_ = &controls.Add<container::TextBox>(u"Text1");
    text1_->SetBorderStyle(0);
    // Zero also serves as a mark: ShowFrame looks for exactly this value and swaps in the theme's
    // text colour where the theme asks for it.
    text1_->SetForeColor(0);
    lblTip_ = &AddLabel(controls, u"lblTip");
    lblTip_->SetCaption(u"");
    lblTip_->SetVisible(false);
    lblBG_ = &AddLabel(controls, u"lblBG");
    lblBG_->SetCaption(u"Label1");
    lblBG_->SetVisible(false);
    down1_ = &controls.Add<ColorDown>(u"Down1", {0, 0, 255, 255});
    down1_->SetVisible(false);
    down1_->SetEnabled(false);
    down1_->SetIsSuspensionPoints(true);

    // Text1Change and Text1KeyPress are virtual and are looked up when the event fires, so a
    // derived class filters keys by overriding them and need not rewire the edit.
    text1_->Change = [this] { Text1Change(); };
    text1_->KeyPress = [this](int16_t& k) { Text1KeyPress(k); };
    text1_->KeyDown = [this](int16_t& k, int16_t& s) { KeyDown(k, s); };
    text1_->KeyUp = [this](int16_t& k, int16_t& s) { KeyUp(k, s); };
    text1_->DblClick = [this] { DblClick(); };
    // The coordinates are dropped. The event takes references, but they bind to this lambda's own
    // b and s, so a handler that changes them does not affect the edit.
    text1_->MouseDown = [this](int16_t b, int16_t s, float, float) { MouseDown(b, s); };
    text1_->MouseMove = [this](int16_t b, int16_t s, float, float) { MouseMove(b, s); };
    text1_->MouseUp = [this](int16_t b, int16_t s, float, float) { MouseUp(b, s); };
    // The hint covers a hidden edit, so a press on it has to bring the edit back and move the
    // focus there.
    lblBG_->MouseDown = [this](int16_t, int16_t, float, float) { RevealEdit(true); };
    down1_->Click = [this] { Down1Click(); };
}

void EditorFrame::UserControl_InitProperties() {
    ClipCorner = true;
    // The palette is recalculated first because the next line reads SuiteBackColor from it.
    mdlThemeColor::RecalcThemeColors();
    SuiteControl::SetBackColor(static_cast<OLE_COLOR>(mdlThemeColor::SuiteBackColor));
    displayLockedColor_ = true;
    tipColor_ = mdlDeclare::TranslateColor(static_cast<int32_t>(gdi::kGrayTextColour));
    // A "..." button shown later answers its clicks as it does on a loaded editor.
    down1_->SetEnabled(Enabled());
    PutText(Ambient().DisplayName());
}

void EditorFrame::FinishReading() {
    // Must be cleared before the Layout call below, which returns at once while reading_ is set.
    reading_ = false;
    const bool run = Ambient().UserMode();
    if (run) {
        base::IgnoreFailure([&] { ApplyUIFontName(); });
    }
    // This gives the plain field colour even to a locked edit; the locked look comes from
    // ApplyBackColour, which ShowFrame calls.
    text1_->SetBackColor(static_cast<OLE_COLOR>(mdlThemeColor::SuiteBackColor));
    lblTip_->SetForeColor(static_cast<OLE_COLOR>(mdlThemeColor::SuiteTipColor));
    lblBG_->SetForeColor(static_cast<OLE_COLOR>(mdlThemeColor::SuiteTipColor));
    PassLookToButtons();
    if (run) {
        Layout();
    }
}

// Values go straight to the edit, so no PropertyChanged is raised and the hint is not updated
// here; the hint follows with the next Layout. Text is set last and so replaces whatever SelText
// has put into the edit.
void EditorFrame::ReadEditKeys(container::PropertyBag& PropBag) {
    text1_->SetMaxLength(PropBag.ReadProperty(u"MaxLength", int32_t{0}));
    text1_->SetPasswordChar(std::u16string_view(PropBag.ReadProperty(u"PasswordChar", u"")));
    text1_->SetSelLength(PropBag.ReadProperty(u"SelLength", int32_t{0}));
    text1_->SetSelStart(PropBag.ReadProperty(u"SelStart", int32_t{0}));
    text1_->SetSelText(std::u16string_view(PropBag.ReadProperty(u"SelText", u"")));
    text1_->SetText(std::u16string_view(PropBag.ReadProperty(u"Text", Ambient().DisplayName())));
}

// Each default must stay equal to the one in ReadEditKeys, so that a key left out because it holds
// its default reads back as the same value.
void EditorFrame::WriteEditKeys(container::PropertyBag& PropBag) const {
    PropBag.WriteProperty(u"MaxLength", text1_->MaxLength(), int32_t{0});
    PropBag.WriteProperty(u"PasswordChar", text1_->PasswordChar(), u"");
    PropBag.WriteProperty(u"SelLength", text1_->SelLength(), int32_t{0});
    PropBag.WriteProperty(u"SelStart", text1_->SelStart(), int32_t{0});
    PropBag.WriteProperty(u"SelText", text1_->SelText(), u"");
    PropBag.WriteProperty(u"Text", text1_->Text(), Ambient().DisplayName());
}

void EditorFrame::ShowFrame() {
    ApplyBackColour();
    // A colour other than 0 is taken as chosen and kept.
    if (text1_->ForeColor() == 0) {
        text1_->SetForeColor(ThemedForeColour(0));
    }
    Layout();
    PassLookToButtons();
}

// --- members ---------------------------------------------------------------------------------

void EditorFrame::SetTip(std::u16string_view value) {
    tip_ = value;
    // Has to come before Layout: it sets the label's width, from which TipSlot works out how far
    // the edit moves.
    PutTipCaption(*lblTip_, *this, tip_);
    Layout();
    PropertyChanged(u"Tip");
}

void EditorFrame::SetTipTextBG(std::u16string_view value) {
    tipTextBG_ = value;
    lblBG_->SetCaption(value);
    if (!differences_.HasHint) {
        return;
    }
    // The case not listed, a hint text over an edit that holds text, leaves visibility alone.
    // Clearing the hint always brings the edit back, since nothing else would then stand in its
    // place.
    if (!tipTextBG_.empty() && text1_->Text().empty()) {
        text1_->SetVisible(false);
        lblBG_->SetVisible(true);
    } else if (tipTextBG_.empty()) {
        lblBG_->SetVisible(false);
        text1_->SetVisible(true);
    }
}

void EditorFrame::SetTipRightAlign(bool value) {
    tipRightAlign_ = value;
    Layout();
    PropertyChanged(u"TipRightAlign");
}

void EditorFrame::SetDisplayLockedColor(bool value) {
    displayLockedColor_ = value;
    // On an unlocked box BoxBackColour gives the same result for either value, so there is nothing
    // to recolour.
    if (text1_->Locked()) {
        ApplyBackColour();
    }
    PropertyChanged(u"DisplayLockedColor");
}

bool EditorFrame::Locked() const {
    return text1_->Locked();
}

void EditorFrame::SetLocked(bool value) {
    // The edit holds the locked state itself, and BoxBackColour asks it, so this must precede
    // ApplyBackColour.
    text1_->SetLocked(value);
    ApplyBackColour();
    lblTip_->Refresh();
    PropertyChanged(u"Locked");
    SuiteControl::Refresh();
}

void EditorFrame::SetEnabled(bool value) {
    SuiteControl::SetEnabled(value);
    text1_->SetEnabled(value);
    down1_->SetEnabled(value);
    PropertyChanged(u"Enabled");
}

OLE_COLOR EditorFrame::ForeColor() const {
    return text1_->ForeColor();
}

void EditorFrame::SetForeColor(OLE_COLOR value) {
    // Where the theme swaps black, setting 0 makes ForeColor return the theme's colour afterwards,
    // not 0.
    text1_->SetForeColor(ThemedForeColour(value));
    PropertyChanged(u"ForeColor");
}

container::StdFontPtr EditorFrame::Font() const {
    return text1_->Font();
}

void EditorFrame::SetFont(container::StdFontPtr value) {
    text1_->SetFont(value);
    // The control needs the edit's font too, because Layout measures "J" on the control and uses
    // the result as the edit's height.
    SuiteControl::SetFont(value);
    PropertyChanged(u"Font");
}

void EditorFrame::SetShowSuspensionPointsButton(bool value) {
    // Set before Layout, which reserves room for the button through ButtonSpace according to this
    // flag.
    showSuspensionPointsButton_ = value;
    down1_->SetVisible(value);
    down1_->ZOrder();
    Layout();
    PropertyChanged(u"ShowSuspensionPointsButton");
}

void EditorFrame::Refresh() {
    SuiteControl::Refresh();
}

void EditorFrame::SetDarkBorder(bool bDarkBorder) {
    DrawDarkBorder = bDarkBorder;
    down1_->DrawDarkBorder = bDarkBorder;
}

int32_t EditorFrame::maxLength() const {
    return text1_->MaxLength();
}

void EditorFrame::SetmaxLength(int32_t value) {
    // For example 0 and -5 give 300, 120 stays 120, and 1000 gives 307. A value of 0 can therefore
    // come from the property bag but not from this setter.
    text1_->SetMaxLength(value <= 0 ? 300 : std::min(value, 307));
    PropertyChanged(u"MaxLength");
}

std::u16string EditorFrame::PasswordChar() const {
    return text1_->PasswordChar();
}

void EditorFrame::SetPasswordChar(std::u16string_view value) {
    text1_->SetPasswordChar(value);
    PropertyChanged(u"PasswordChar");
}

int32_t EditorFrame::SelStart() const {
    return text1_->SelStart();
}

void EditorFrame::SetSelStart(int32_t value) {
    text1_->SetSelStart(value);
    PropertyChanged(u"SelStart");
}

int32_t EditorFrame::SelLength() const {
    return text1_->SelLength();
}

void EditorFrame::SetSelLength(int32_t value) {
    text1_->SetSelLength(value);
    PropertyChanged(u"SelLength");
}

std::u16string EditorFrame::SelText() const {
    return text1_->SelText();
}

void EditorFrame::SetSelText(std::u16string_view value) {
    text1_->SetSelText(value);
    PropertyChanged(u"SelText");
}

HWND EditorFrame::hEditWnd() const {
    return text1_->hWnd();
}

// --- text, hint and keys ---------------------------------------------------------------------

void EditorFrame::PutText(std::u16string_view value) {
    text1_->SetText(value);
    // The test asks the edit what it holds after the set and does not rely on value. Without a
    // hint text the visibility is left as it was.
    if (differences_.HasHint && !tipTextBG_.empty()) {
        if (text1_->Text().empty()) {
            text1_->SetVisible(false);
            lblBG_->SetVisible(true);
        } else {
            lblBG_->SetVisible(false);
            text1_->SetVisible(true);
        }
    }
}

void EditorFrame::RevealEdit(bool focus) {
    lblBG_->SetVisible(false);
    // The edit is shown before SetFocus because a hidden window cannot take the focus; if the
    // focus call still fails, the edit stays visible.
    text1_->SetVisible(true);
    text1_->ZOrder();
    if (focus) {
        base::IgnoreFailure([&] { text1_->SetFocus(); });
    }
}

void EditorFrame::LayoutHint() {
    if (!differences_.HasHint) {
        return;
    }
    // With the hint "Name" and an empty edit, the label shows while the focus is elsewhere and the
    // edit shows while the control has it. With no hint text the edit always shows.
    const bool hintOverEmpty = !tipTextBG_.empty() && text1_->Text().empty();
    // While the control has the focus the edit stays, so that typing shows.
    if (hintOverEmpty && !hasFocus_) {
        text1_->SetVisible(false);
        lblBG_->SetVisible(true);
    } else {
        lblBG_->SetVisible(false);
        text1_->SetVisible(true);
    }
}

void EditorFrame::Text1Change() {
    Change();
}

void EditorFrame::Text1KeyPress(int16_t& KeyAscii) {
    KeyPress(KeyAscii);
    if (KeyAscii == 13) {
        mdlDeclare::SendTabKey(mdlDeclare::TabDirection::Next);
    }
}

void EditorFrame::Down1Click() {
    // The focus moves before the event is raised, and a failure to move it does not stop the
    // click.
    base::IgnoreFailure([&] { SetFocus(); });
    SuspensionPointsButtonClick();
}

void EditorFrame::ArrowOrPointsClick(container::Event<>& downClick, container::Event<>& upClick) {
    base::IgnoreFailure([&] { SetFocus(); });
    ColorDown& button = *down1_;
    // The arrow is turned after the event, so the handler still sees the old direction. Starting
    // from a down arrow, the first click raises downClick and leaves an up arrow; the second
    // raises upClick and restores the down arrow.
    if (button.ArrowDown()) {
        downClick();
        button.SetArrowDown(false);
        button.SetArrowUp(true);
        button.Refresh();
    } else if (button.ArrowUp()) {
        upClick();
        button.SetArrowUp(false);
        button.SetArrowDown(true);
        button.Refresh();
    } else {
        SuspensionPointsButtonClick();
    }
}

// --- colours and fonts ---------------------------------------------------------------------------

int32_t EditorFrame::BoxBackColour() const {
    // For a locked box with displayLockedColor_ false, an editor that supports the property gets
    // the normal back colour, while one that does not still gets the light colour.
    const bool lockedLook = text1_->Locked() && (displayLockedColor_ || !differences_.DisplayLockedColor);
    return lockedLook ? mdlThemeColor::SuiteLightColor : mdlThemeColor::SuiteBackColor;
}

void EditorFrame::ApplyBackColour() {
    const auto colour = static_cast<OLE_COLOR>(BoxBackColour());
    // The surface colour must be set before the Refresh below, since the paint handler fills the
    // box with BackColor().
    SuiteControl::SetBackColor(colour);
    lblTip_->SetBackColor(colour);
    text1_->SetBackColor(colour);
    SuiteControl::Refresh();
}

OLE_COLOR EditorFrame::ThemedForeColour(OLE_COLOR colour) {
    using mdlThemeColor::SuiteTheme;
    // Only exactly 0 counts as black; any other value, however dark, passes through unchanged.
    if (colour == 0 && SuiteTheme().themedText) {
        return static_cast<OLE_COLOR>(mdlThemeColor::SuiteForeColor);
    }
    return colour;
}

void EditorFrame::ApplyUIFontName() {
    const std::u16string name = mdlDeclare::GetUIFontName();
    auto renamed = [&](const container::StdFontPtr& font) {
        return tavorin::mdlCellEditors::ChangedFont(font, [&](container::StdFont& f) { f.SetName(name); });
    };
    // The edit and the control share one renamed font, while each label's is derived from its own,
    // with only the name changed.
    container::StdFontPtr font = renamed(text1_->Font());
    text1_->SetFont(font);
    SuiteControl::SetFont(font);
    lblTip_->SetFont(renamed(lblTip_->Font()));
    lblBG_->SetFont(renamed(lblBG_->Font()));
}

// The look flags are plain public fields, so a change to them reaches the button when this runs,
// from FinishReading or ShowFrame; SetDarkBorder passes its own flag directly.
void EditorFrame::PassLookToButtons() {
    down1_->ClipCorner = ClipCorner;
    down1_->DrawDarkBorder = DrawDarkBorder;
    down1_->SetNoBorderShadeLine(NoBorderShadeLine);
}

// --- layout --------------------------------------------------------------------------------------

double EditorFrame::PixelX() const {
    // At 96 dots per inch one pixel is 1440 / 96 = 15 twips.
    return tavorin::mdlCellEditors::PixelTwips(container::Axis::X);
}

double EditorFrame::PixelY() const {
    return tavorin::mdlCellEditors::PixelTwips(container::Axis::Y);
}

double EditorFrame::ButtonSpace() const {
    // This is less than the button's 240 twips; the edit's right margin of 4 pixels makes up the
    // difference, as traced in LayoutContent.
    return showSuspensionPointsButton_ ? 210 : 0;
}

double EditorFrame::TipSlot() const {
    // The 4 extra pixels separate the tip from what follows it. An empty tip takes no room at all.
    return tip_.empty() ? 0 : lblTip_->Width() + 4 * PixelX();
}

// The order matters: the control's own height and width are settled first, then the content is
// placed inside them, and the corners are cut last from the final size. Each step ignores its own
// failure, so a later step still runs and layingOut_ is cleared at the end.
void EditorFrame::Layout() {
    // The control's own size changes below come back here as resizes.
    if (layingOut_ || reading_ || !text1_) {
        return;
    }
    layingOut_ = true;
    using container::vbContainerSize;
    using container::vbTwips;
    // Stays 0 if the text cannot be measured.
    double h = 0;
    base::IgnoreFailure([&] { h = tavorin::mdlCellEditors::TextHeightTwips(*this, u"J"); });
    base::IgnoreFailure([&] {
        if (differences_.FixedHeight && !FlexControlHeight) {
            SetHeight(ScaleY(Heightened ? 375 : 330, vbTwips, vbContainerSize));
        }
    });
    base::IgnoreFailure([&] {
        const double least = ScaleX(differences_.MinimumWidth, vbTwips, vbContainerSize);
        // A MinimumWidth of 0 or less switches the rule off.
        if (differences_.MinimumWidth > 0 && Width() < least) {
            SetWidth(least);
        }
    });
    base::IgnoreFailure([&] { LayoutContent(h); });
    base::IgnoreFailure([&] { LayoutHint(); });
    base::IgnoreFailure([&] { ApplyCornerRegion(); });
    layingOut_ = false;
}

void EditorFrame::LayoutContent(double h) {
    const double p = PixelX();
    const double W = ScaleWidth(), H = ScaleHeight();
    const double b = ButtonSpace(), t = TipSlot(), q = PrefixSlot();
    const double y = (H - h) / 2;
    // With 15 twips to the pixel, W 3000, the button shown and no tip or prefix, w is 3000 - 120 -
    // 210 = 2670 and left is 60. The edit ends at 2730, 2 pixels before the button at 2760. A 300
    // wide tip on the left makes t 360, so left is 420 and w 2310, with the same right end.
    const double w = W - 8 * p - b - t - q;
    double left = 4 * p + q;
    if (!tipRightAlign_) {
        base::IgnoreFailure([&] { lblTip_->Move(4 * p, y); });
        base::IgnoreFailure([&] { PlacePrefix(4 * p + t, y); });
        left += t;
    } else {
        base::IgnoreFailure([&] { PlacePrefix(4 * p, y); });
        // In the same example with the tip on the right, the edit ends at 60 + 2310 = 2370 and the
        // tip starts at 3000 - 30 - 210 - 360 = 2400.
        base::IgnoreFailure([&] { lblTip_->Move(W - 2 * p - b - t, y); });
    }
    base::IgnoreFailure([&] { text1_->Move(left, y, w, h); });
    // The hint is given the edit's rectangle, so that it appears where the typed text would be.
    base::IgnoreFailure([&] { lblBG_->Move(left, y, w, h); });
    // Moved even while hidden, so its place is already right when it is shown.
    base::IgnoreFailure([&] { down1_->Move(W - 240, 0, 240, H); });
}

void EditorFrame::ApplyCornerRegion() {
    HWND h = hWnd();
    // Without a window there is nothing to cut; a later Layout does it.
    if (!ClipCorner || !h) {
        return;
    }
    ClipEditorCorners(h, ClientPixels());
}

void PutTipCaption(container::Label& tip, container::Surface& measuring, std::u16string_view value) {
    tip.SetCaption(value);
    tip.SetVisible(!value.empty());
    // The width comes from the measuring surface's font, not the label's own. If measuring fails,
    // the label keeps the width it has.
    base::IgnoreFailure([&] { tip.SetWidth(tavorin::mdlCellEditors::TextWidthTwips(measuring, value)); });
    tip.ZOrder();
}

void ClipEditorCorners(HWND h, SIZE size) {
    // CreateRoundRectRgn leaves out its right and bottom edges, hence the extra 1: a 100 by 22
    // area passes 101 and 23. After a successful SetWindowRgn the system owns the region, so it
    // must not be deleted here.
    SetWindowRgn(h, CreateRoundRectRgn(0, 0, size.cx + 1, size.cy + 1, 2, 2), TRUE);
}

// --- painting and focus --------------------------------------------------------------------------

void EditorFrame::UserControl_Paint() {
    PaintEditorBorder(hDC(), ClientPixels(), mdlDeclare::TranslateColor(static_cast<int32_t>(BackColor())),
                      NoBorderShadeLine && !focusFlag_, DrawDarkBorder && differences_.DarkBorder, ClipCorner);
}

void PaintEditorBorder(HDC dc, SIZE size, int32_t back, bool widened, bool dark, bool clipCorner) {
    // The fill covers the whole area, so it has to come before the border.
    FillSolid(dc, RECT{0, 0, size.cx, size.cy}, back);
    RECT r{0, 0, size.cx, size.cy};
    if (widened) {
        // A 100 by 22 area becomes -1, -1, 101, 23, which puts the outermost line beyond the
        // client area, where it is clipped.
        InflateRect(&r, 1, 1);
    }
    const auto options = dark ? mdlDeclare::BorderOptions::DarkBorder : mdlDeclare::BorderOptions::None;
    if (clipCorner) {
        mdlDeclare::DrawRoundBorder(dc, r, options, -1);
    } else {
        mdlDeclare::DrawRectBorder(dc, r, options, -1);
    }
}

void EditorFrame::UserControl_EnterFocus() {
    // Set before the focus moves to the edit, so that a layout running meanwhile does not put the
    // hint back.
    hasFocus_ = true;
    if (differences_.HasHint && !tipTextBG_.empty() && text1_->Text().empty()) {
        RevealEdit(true);
    }
    FocusHighlight(true);
}

void EditorFrame::UserControl_ExitFocus() {
    hasFocus_ = false;
    // The text is tested on leaving, so an edit emptied while it had the focus shows its hint
    // again.
    if (differences_.HasHint && !tipTextBG_.empty() && text1_->Text().empty()) {
        text1_->SetVisible(false);
        lblBG_->SetVisible(true);
    }
    FocusHighlight(false);
}

void EditorFrame::FocusHighlight(bool entered) {
    if (OmitMouseEnter) {
        return;
    }
    focusFlag_ = entered;
    // Without NoBorderShadeLine the border is drawn the same for either flag value, so no repaint
    // is needed.
    if (!NoBorderShadeLine) {
        return;
    }
    SuiteControl::Refresh();
    if (differences_.FocusLightsButton && showSuspensionPointsButton_) {
        down1_->MouseEnter = focusFlag_;
        down1_->Refresh();
    }
}

// A press on the box outside its children raises the same event as one on the edit, again without
// coordinates.
void EditorFrame::UserControl_MouseDown(int16_t Button, int16_t Shift, float, float) {
    MouseDown(Button, Shift);
}

void EditorFrame::UserControl_MouseMove(int16_t Button, int16_t Shift, float, float) {
    MouseMove(Button, Shift);
}

void EditorFrame::UserControl_MouseUp(int16_t Button, int16_t Shift, float, float) {
    MouseUp(Button, Shift);
}

} // namespace quensel
