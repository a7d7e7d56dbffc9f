#include "flatctls/editors/xAComboxA.h"

#include <algorithm>
#include <cmath>

#include "flatctls/drawing/mdlDeclare.h"
#include "flatctls/drawing/mdlThemeColor.h"
#include "flatctls/editors/ColorDown.h"
#include "flatctls/editors/SpinButtons.h"
#include "flatctls/frame/WinMsgHook.h"
#include "gridlib/services/mdlCellEditors.h"
#include "platform/base/Numbers.h"
#include "platform/base/Text.h"
#include "platform/container/ComboBox.h"
#include "platform/container/Label.h"
#include "platform/container/StdFont.h"
#include "platform/container/TextBox.h"
#include "platform/controls/Controls.h"

namespace quensel {

namespace {

using tavorin::mdlCellEditors::SkipFailure;

constexpr OLE_COLOR kWhite = 0xFFFFFF;
constexpr int32_t kListRows = 20;

double Round(double value) {
    return base::RoundHalfEven(value);
}

// The unit superscripts of a chosen row: m2 becomes m², m3 becomes m³.
std::u16string WithUnitSuperscripts(std::u16string s) {
    for (std::size_t i = 0; i + 1 < s.size(); ++i) {
        if (s[i] == u'm' && (s[i + 1] == u'2' || s[i + 1] == u'3')) {
            s[i + 1] = s[i + 1] == u'2' ? u'\u00B2' : u'\u00B3';
        }
    }
    return s;
}

LPARAM TextParam(const std::u16string& s) {
    return reinterpret_cast<LPARAM>(s.c_str());
}

} // namespace

xAComboxA::xAComboxA()
    : EditorFrame(EditorDifferences{.MinimumWidth = 0,
                                    .HasHint = false,
                                    .DarkBorder = true,
                                    .DisplayLockedColor = false,
                                    .FocusLightsButton = false}) {}

xAComboxA::~xAComboxA() = default;

// --- the children ----------------------------------------------------------------------------------

void xAComboxA::UserControl_Initialize() {
    EditorFrame::UserControl_Initialize();
    container::ControlCollection& controls = Controls();
    lbl_ = &controls.Add<container::Label>(u"lbl");
    lbl_->SetBackStyle(container::vbOpaque);
    lbl_->SetBackColor(kWhite);
    lbl_->SetMousePointer(container::vbArrow);
    lbl_->SetCaption(u"");
    lbl_->SetVisible(false);
    lblTip().SetBackStyle(container::vbOpaque);
    lblTip().SetBackColor(kWhite);
    combo1_ = &tavorin::mdlCellEditors::AddHiddenCombo(controls, u"Combo1");
    combo1_->SetText(u"Combo1");
    // The frame's button is the drop arrow here; the "..." button is Down2.
    ColorDown& drop = Down1();
    drop.SetIsSuspensionPoints(false);
    drop.SetEnabled(true);
    drop.SetVisible(true);
    down2_ = &controls.Add<ColorDown>(u"Down2", {0, 0, 255, 255});
    down2_->SetIsSuspensionPoints(true);
    down2_->SetVisible(false);
    btnSearch_ = &controls.Add<ColorDown>(u"btnSearch", {0, 0, 255, 255});
    btnSearch_->SetIsSearchButton(true);
    btnSearch_->SetNoBorderShadeLine(true);
    btnSearch_->SetVisible(false);
    spin_ = &controls.Add<XPUpDown>(u"XPUpDown1");
    hook_ = &controls.Add<WinMsgHook>(u"WinMsgHook1");

    combo1_->Click = [this] { Combo1Click(); };
    drop.MouseDown = [this] { DropButtonDown(); };
    down2_->Click = [this] {
        SkipFailure([&] { SetFocus(); });
        SuspensionPointsButtonClick();
    };
    btnSearch_->Click = [this] {
        SkipFailure([&] { SetFocus(); });
        SearchButtonClick();
    };
    spin_->DownClick = [this] { Spin(false); };
    spin_->UpClick = [this] { Spin(true); };
    hook_->WinMsg = [this](HWND, UINT, WPARAM w, LPARAM) {
        if (HIWORD(w) == CBN_CLOSEUP) {
            Down1().SetState(0);
        }
    };
    Text1().DblClick = [this] {
        if (searchButton_ && !locked_ && !NoDropdownList) {
            if (ListOpen()) {
                CloseList();
            } else {
                DropButtonDown();
            }
        }
        DblClick();
    };
    lbl_->MouseDown = [this](int16_t button, int16_t, float, float) { LabelPress(button); };
    lbl_->DblClick = [this] { DblClick(); };
    lblTip().MouseDown = [this](int16_t button, int16_t, float, float) {
        if (!NoDropdownListWhenTipClick) {
            LabelPress(button);
        }
    };
    lblTip().DblClick = [this] { DblClick(); };
    lblBG().MouseDown = [this](int16_t button, int16_t, float, float) {
        if (style_ == DropdownList) {
            LabelPress(button);
        } else {
            RevealEdit(true);
        }
    };
}

// --- members ------------------------------------------------------------------------------------

int32_t xAComboxA::ComboLeft() const {
    return static_cast<int32_t>(Round(combo1_->Left()));
}

int32_t xAComboxA::ComboWidth() const {
    return static_cast<int32_t>(Round(combo1_->Width()));
}

void xAComboxA::SetDropButtonState(int16_t iState) {
    Down1().SetState(iState);
}

void xAComboxA::SetDropButtonArrowToRightCorner(bool bArrowToRightCorner) {
    Down1().SetArrowToRightCorner(bArrowToRightCorner);
}

void xAComboxA::ForceRefresh() {
    ShowFrame();
    Down1().Refresh();
    down2_->Refresh();
    btnSearch_->Refresh();
    spin_->Refresh();
    Refresh();
}

void xAComboxA::SetTipTextBG(std::u16string_view value) {
    EditorFrame::SetTipTextBG(value);
    FieldOrHint();
}

void xAComboxA::DropDown() {
    if (!NoDropdownList) {
        OpenList();
    }
}

void xAComboxA::SetComboHeight(int32_t VisRowNumbers) {
    tavorin::mdlCellEditors::SetListRows(*combo1_, *this, VisRowNumbers);
}

void xAComboxA::SetComboFitWidth() {
    tavorin::mdlCellEditors::FitListWidth(*combo1_, *this);
}

std::u16string xAComboxA::Text() const {
    if (showUpDownButton_) {
        const std::u16string s = Text1().Text();
        return base::IsNumeric(s) ? s : u"0";
    }
    return text_;
}

void xAComboxA::SetText(std::u16string_view value) {
    const std::u16string s(value);
    text_ = s;
    if (style_ == DropdownList) {
        lbl_->SetCaption(s);
        combo1_->SetText(s);
        SelectMatchingRow(s);
        Click();
    } else {
        PutEditSilently(s);
        combo1_->SetText(s);
        Change();
    }
    FieldOrHint();
}

void xAComboxA::SetText_NoEventsRaised(std::u16string_view value) {
    const std::u16string s(value);
    text_ = s;
    if (style_ == DropdownList) {
        lbl_->SetCaption(s);
        combo1_->SetText(s);
        FieldOrHint();
        SelectMatchingRow(s);
    } else {
        PutEditSilently(s);
        combo1_->SetText(s);
        FieldOrHint();
    }
}

int32_t xAComboxA::SelStart() const {
    return style_ == DropdownList ? 0 : EditorFrame::SelStart();
}

void xAComboxA::SetSelStart(int32_t value) {
    if (style_ != DropdownList) {
        EditorFrame::SetSelStart(value);
    }
}

int32_t xAComboxA::SelLength() const {
    return style_ == DropdownList ? 0 : EditorFrame::SelLength();
}

void xAComboxA::SetSelLength(int32_t value) {
    if (style_ != DropdownList) {
        EditorFrame::SetSelLength(value);
    }
}

std::u16string xAComboxA::SelText() const {
    return style_ == DropdownList ? std::u16string() : EditorFrame::SelText();
}

void xAComboxA::SetSelText(std::u16string_view value) {
    if (style_ != DropdownList) {
        EditorFrame::SetSelText(value);
    }
}

void xAComboxA::SetHideDropDownButton(bool value) {
    hideDropDownButton_ = value;
    Down1().SetVisible(!value && !locked_);
    Layout();
    PropertyChanged(u"HideDropDownButton");
}

void xAComboxA::SetNoBorderShadeLine(bool value) {
    NoBorderShadeLine = value;
    Down1().SetNoBorderShadeLine(value);
    PropertyChanged(u"NoBorderShadeLine");
}

void xAComboxA::SetEnabled(bool value) {
    Text1().SetEnabled(value);
    lbl_->SetEnabled(value);
    lbl_->Refresh();
    Down1().SetEnabled(value);
    SuiteControl::SetEnabled(value);
    PropertyChanged(u"Enabled");
}

void xAComboxA::SetLocked(bool value) {
    locked_ = value;
    Text1().SetLocked(value);
    ApplyBackColour();
    Down1().SetVisible(!value && !hideDropDownButton_);
    Down1().SetLocked(value);
    lblTip().Refresh();
    lbl_->Refresh();
    Layout();
    Refresh();
    PropertyChanged(u"Locked");
}

void xAComboxA::SetStyle(int32_t value) {
    style_ = value;
    if (style_ == DropdownList) {
        Text1().SetVisible(false);
        lbl_->SetCaption(text_);
        lbl_->SetVisible(true);
        lbl_->ZOrder();
        lblBG().SetMousePointer(container::vbDefault);
    } else {
        Text1().SetVisible(true);
        suppressChange_ = true;
        Text1().SetText(text_);
        suppressChange_ = false;
        Text1().ZOrder();
        lbl_->SetVisible(false);
        lblBG().SetMousePointer(container::vbIbeam);
    }
    spin_->ZOrder();
    Down1().ZOrder();
    Layout();
    PropertyChanged(u"Style");
}

void xAComboxA::AddItem(std::u16string_view Item, std::optional<int32_t> Index) {
    combo1_->AddItem(Item, Index);
}

void xAComboxA::RemoveItem(int32_t Index) {
    if (Index >= 0 && Index < combo1_->ListCount()) {
        combo1_->RemoveItem(Index);
    }
}

void xAComboxA::Clear() {
    combo1_->Clear();
}

int32_t xAComboxA::ListIndex() const {
    return combo1_->ListIndex();
}

void xAComboxA::SetListIndex(int32_t value) {
    combo1_->SetListIndex(value);
}

void xAComboxA::SetListIndex_NoRaiseClickEvent(int32_t value) {
    suppressClick_ = true;
    try {
        combo1_->SetListIndex(value);
    } catch (...) {
        suppressClick_ = false;
        throw;
    }
    suppressClick_ = false;
}

int32_t xAComboxA::ListCount() const {
    return combo1_->ListCount();
}

int32_t xAComboxA::ListTextExists(std::u16string_view sText) const {
    const std::u16string wanted = base::UCase(sText);
    for (int32_t i = 0, n = combo1_->ListCount(); i < n; ++i) {
        if (base::UCase(combo1_->List(i)) == wanted) {
            return i;
        }
    }
    return -1;
}

std::u16string xAComboxA::List(int32_t i) const {
    return i >= 0 && i < combo1_->ListCount() ? combo1_->List(i) : std::u16string();
}

void xAComboxA::SetList(int32_t i, std::u16string_view value) {
    if (i >= 0 && i < combo1_->ListCount()) {
        combo1_->SetList(i, value);
    }
}

void xAComboxA::SetForeColor(OLE_COLOR value) {
    foreColor_ = ThemedForeColour(value);
    lbl_->SetForeColor(foreColor_);
    Text1().SetForeColor(foreColor_);
    PropertyChanged(u"ForeColor");
}

void xAComboxA::SetTagVariant(const container::Variant& value) {
    tagVariant_ = value;
    PropertyChanged(u"TagVariant");
}

void xAComboxA::SetShowUpDownButton(bool value) {
    showUpDownButton_ = value;
    spin_->SetVisible(value);
    Layout();
    PropertyChanged(u"ShowUpDownButton");
}

void xAComboxA::SetShowSuspensionPointsButton(bool value) {
    showSuspensionPointsButton_ = value;
    down2_->SetVisible(value);
    down2_->ZOrder();
    Layout();
    PropertyChanged(u"ShowSuspensionPointsButton");
}

void xAComboxA::SetTipAlignment(int16_t value) {
    Let(tipAlignment_, value, u"TipAlignment");
}

void xAComboxA::SetSearchButton(bool value) {
    searchButton_ = value;
    btnSearch_->SetVisible(value);
    btnSearch_->ZOrder();
    Layout();
    PropertyChanged(u"SearchButton");
}

void xAComboxA::SetDarkBorder(bool bDarkBorder) {
    DrawDarkBorder = bDarkBorder;
    Down1().DrawDarkBorder = bDarkBorder;
    down2_->DrawDarkBorder = bDarkBorder;
    btnSearch_->DrawDarkBorder = bDarkBorder;
}

void xAComboxA::SetHighLightIndex(int32_t lIndex) {
    SendMessageW(combo1_->hWnd(), CB_SETCURSEL, static_cast<WPARAM>(lIndex), 0);
}

// --- the text ------------------------------------------------------------------------------------

void xAComboxA::PutEditSilently(std::u16string_view s) {
    tracking_ = false;
    suppressChange_ = true;
    Text1().SetText(s);
    tracking_ = true;
    suppressChange_ = false;
}

void xAComboxA::FieldOrHint() {
    if (TipTextBG().empty()) {
        lblBG().SetVisible(false);
        (style_ == DropdownList ? static_cast<container::Control&>(*lbl_) : Text1()).SetVisible(true);
        return;
    }
    const bool empty = style_ == DropdownList ? lbl_->Caption().empty() : Text1().Text().empty();
    container::Control& field = style_ == DropdownList ? static_cast<container::Control&>(*lbl_) : Text1();
    field.SetVisible(!empty);
    lblBG().SetVisible(empty);
}

void xAComboxA::ApplyText(std::u16string_view s) {
    if (style_ == DropdownList) {
        lbl_->SetCaption(s);
        if (!TipTextBG().empty()) {
            lbl_->SetVisible(!s.empty());
            lblBG().SetVisible(s.empty());
        }
    } else {
        if (suppressChange_ && !tracking_) {
            Text1().SetText(s);
        } else {
            // The choice shows in the edit without a Change of its own.
            PutEditSilently(s);
        }
        tracking_ = true;
        suppressChange_ = false;
        if (!TipTextBG().empty()) {
            Text1().SetVisible(!s.empty());
            lblBG().SetVisible(s.empty());
        }
    }
    combo1_->SetText(s);
    text_ = s;
    PropertyChanged(u"Text");
}

void xAComboxA::SelectMatchingRow(std::u16string_view s) {
    const std::u16string text(s);
    const LRESULT row = SendMessageW(combo1_->hWnd(), CB_FINDSTRING, 0, TextParam(text));
    if (row >= 0) {
        SendMessageW(combo1_->hWnd(), CB_SETCURSEL, static_cast<WPARAM>(row), 0);
    }
}

void xAComboxA::Combo1Click() {
    std::u16string s = WithUnitSuperscripts(combo1_->Text());
    BeforeClick(s);
    if (s == u"{CANCEL}") {
        return;
    }
    ApplyText(s);
    if (style_ == DropdownCombo) {
        // A form not shown yet cannot give the edit the focus; the choice
        // still stands and Click still comes.
        SkipFailure([&] {
            Text1().SetSelStart(0);
            Text1().SetSelLength(static_cast<int32_t>(s.size()));
        });
        SkipFailure([&] { Text1().SetFocus(); });
    }
    text_ = s;
    if (!suppressClick_) {
        Click();
    }
}

void xAComboxA::Text1Change() {
    if (!tracking_ || locked_) {
        return;
    }
    const std::u16string s = Text1().Text();
    if (!s.empty()) {
        SelectMatchingRow(s);
    }
    if (!suppressChange_) {
        text_ = s;
        Change();
    }
}

// --- the list -------------------------------------------------------------------------------------

bool xAComboxA::ListOpen() const {
    return tavorin::mdlCellEditors::ListDropped(*combo1_);
}

void xAComboxA::CloseList() {
    tavorin::mdlCellEditors::DropList(*combo1_, false);
}

void xAComboxA::OpenList() {
    bool Cancel = false;
    BeforeListDropDown(Cancel);
    if (!Cancel) {
        tavorin::mdlCellEditors::DropList(*combo1_, true);
    }
}

void xAComboxA::DropButtonDown() {
    if (locked_ || NoDropdownList) {
        return;
    }
    if (ListOpen()) {
        CloseList();
        return;
    }
    if (style_ == DropdownCombo && !TipTextBG().empty() && !Text1().Visible()) {
        RevealEdit(false);
    }
    OpenList();
}

void xAComboxA::LabelPress(int16_t Button) {
    if (locked_ || NoDropdownList || Button != container::vbLeftButton) {
        return;
    }
    SkipFailure([&] { SetFocus(); });
    if (ListOpen()) {
        SkipFailure([&] { CloseList(); });
        return;
    }
    bool Cancel = false;
    SkipFailure([&] { BeforeListDropDown(Cancel); });
    if (!Cancel) {
        SkipFailure([&] { Down1().SetState(1); });
        SkipFailure([&] { tavorin::mdlCellEditors::DropList(*combo1_, true); });
    }
}

void xAComboxA::UserControl_MouseDown(int16_t Button, int16_t, float, float) {
    if (style_ != DropdownList || locked_ || NoDropdownList || Button != container::vbLeftButton) {
        return;
    }
    if (ListOpen()) {
        CloseList();
        return;
    }
    bool Cancel = false;
    BeforeListDropDown(Cancel);
    if (!Cancel) {
        Down1().SetState(1);
        tavorin::mdlCellEditors::DropList(*combo1_, true);
    }
}

void xAComboxA::UserControl_DblClick() {
    DblClick();
}

void xAComboxA::UserControl_KeyPress(int16_t& KeyAscii) {
    // In Style 1 the control itself holds the focus.
    if (style_ != DropdownList) {
        return;
    }
    KeyPress(KeyAscii);
    if (KeyAscii == 13) {
        mdlDeclare::SendTabKey(mdlDeclare::TabDirection::Next);
    }
}

void xAComboxA::Spin(bool up) {
    if (style_ != DropdownCombo || Text1().Locked()) {
        return;
    }
    const std::u16string now = Text1().Text();
    const float v = base::IsNumeric(now) ? static_cast<float>(base::CDbl(now)) : 0.0f;
    if (up) {
        const float u = v + UpIncrement;
        if (u <= UpMost) {
            Text1().SetText(base::CStrSingle(u));
        }
    } else {
        const float d = v - DownIncrement;
        if (d >= DownMost) {
            Text1().SetText(base::CStrSingle(d));
        }
    }
    SkipFailure([&] { Text1().SetFocus(); });
    SkipFailure([&] { Text1().SetSelStart(static_cast<int32_t>(Text1().Text().size())); });
}

// --- frame differences -----------------------------------------------------------------------------

void xAComboxA::ApplyBackColour() {
    const auto colour =
        static_cast<OLE_COLOR>(locked_ ? mdlThemeColor::SuiteLightColor : mdlThemeColor::SuiteBackColor);
    SuiteControl::SetBackColor(colour);
    lbl_->SetBackColor(colour);
    lblTip().SetBackColor(colour);
    Text1().SetBackColor(colour);
    Refresh();
}

void xAComboxA::ApplyUIFontName() {
    EditorFrame::ApplyUIFontName();
    const std::u16string name = mdlDeclare::GetUIFontName();
    auto renamed = [&](const container::StdFontPtr& font) {
        return tavorin::mdlCellEditors::ChangedFont(font, [&](container::StdFont& f) { f.SetName(name); });
    };
    combo1_->SetFont(renamed(combo1_->Font()));
    lbl_->SetFont(renamed(lbl_->Font()));
}

void xAComboxA::PassLookToButtons() {
    for (ColorDown* button : {&Down1(), down2_, btnSearch_}) {
        button->ClipCorner = ClipCorner;
        button->DrawDarkBorder = DrawDarkBorder;
        button->SetNoBorderShadeLine(NoBorderShadeLine);
    }
}

void xAComboxA::ShowFrame() {
    ApplyBackColour();
    using mdlThemeColor::ThemeIs;
    if (foreColor_ == 0 && (ThemeIs(u"BLACK") || ThemeIs(u"LEAD") || ThemeIs(u"ZARAR") || ThemeIs(u"SKY"))) {
        SetForeColor(static_cast<OLE_COLOR>(mdlThemeColor::SuiteForeColor));
    }
    PassLookToButtons();
    Layout();
}

void xAComboxA::LayoutContent(double hText) {
    using container::vbContainerSize;
    using container::vbTwips;
    const double p = PixelX(), q = PixelY();
    const double h = Round(hText);
    const double u = showUpDownButton_ ? 225 : 0;
    const double d = hideDropDownButton_ ? 0 : 210;
    const double e = showSuspensionPointsButton_ ? 210 : 0;
    const double s = searchButton_ ? 300 : 0;
    SkipFailure([&] {
        const double least = showUpDownButton_ && style_ == DropdownCombo ? 730 : 480;
        if (ScaleWidth() < least) {
            SetWidth(ScaleX(least, vbTwips, vbContainerSize));
        }
    });
    SkipFailure([&] {
        if (ScaleHeight() < h) {
            SetHeight(ScaleY(h, vbTwips, vbContainerSize));
        }
    });
    const double t = Tip().empty() ? 0 : Round(lblTip().Width() + 4 * p);
    const double W = Round(ScaleWidth()), H = Round(ScaleHeight());
    SkipFailure([&] { combo1_->Move(p + t, H - combo1_->Height(), W - 2 * p - t); });
    const double y = (H - h) / 2;
    const double left = tipAlignment_ == 0 ? 4 * p + u + t : 4 * p + u;
    const double width = W - 6 * p - d - u - t - e - s;
    SkipFailure([&] { Text1().Move(left, y, width, h); });
    SkipFailure([&] { lbl_->Move(left, y, width, h); });
    SkipFailure([&] {
        if (tipAlignment_ == 0) {
            lblTip().Move(4 * p, y);
        } else {
            lblTip().Move(Text1().Left() + Text1().Width() + 2 * p, y);
        }
        lblTip().SetHeight(h);
    });
    SkipFailure([&] { lblBG().Move(Text1().Left(), Text1().Top(), Text1().Width(), Text1().Height()); });
    SkipFailure([&] {
        container::Control& field =
            style_ == DropdownList ? static_cast<container::Control&>(*lbl_) : Text1();
        const bool empty = style_ == DropdownList ? lbl_->Caption().empty() : Text1().Text().empty();
        if (TipTextBG().empty()) {
            field.SetVisible(true);
        } else {
            field.SetVisible(!empty);
            lblBG().SetVisible(empty);
        }
    });
    SkipFailure([&] {
        const double top = NoBorderShadeLine ? 2 * q : 3 * q;
        const double height = NoBorderShadeLine ? H - 4 * q : H - 6 * q;
        spin_->Move(showUpDownButton_ ? 3 * p + t : -330, top, 225, height);
    });
    SkipFailure([&] { Down1().Move(W - 240 - e - s, 0, 240, H); });
    SkipFailure([&] { down2_->Move(W - 240 - s, 0, 240, H); });
    SkipFailure([&] { btnSearch_->Move(W - s, 0, std::max(s, 1.0), H); });
}

// --- focus ------------------------------------------------------------------------------------------

void xAComboxA::UserControl_EnterFocus() {
    if (style_ == DropdownCombo && !Text1().Visible() && Text1().Text().empty()) {
        RevealEdit(true);
    }
    EditorFrame::UserControl_EnterFocus();
    FocusButtons();
}

void xAComboxA::UserControl_ExitFocus() {
    if (!TipTextBG().empty()) {
        const bool empty = style_ == DropdownList ? lbl_->Caption().empty() : Text1().Text().empty();
        if (empty) {
            (style_ == DropdownList ? static_cast<container::Control&>(*lbl_) : Text1()).SetVisible(false);
            lblBG().SetVisible(true);
        }
    }
    EditorFrame::UserControl_ExitFocus();
    FocusButtons();
}

void xAComboxA::FocusButtons() {
    if (OmitMouseEnter || !NoBorderShadeLine) {
        return;
    }
    auto light = [&](ColorDown& button) {
        button.MouseEnter = FocusFlag();
        button.Refresh();
    };
    if (showSuspensionPointsButton_) {
        light(*down2_);
    }
    if (!hideDropDownButton_) {
        light(Down1());
    }
    if (searchButton_) {
        light(*btnSearch_);
    }
}

// --- life cycle --------------------------------------------------------------------------------------

void xAComboxA::SetUpRunTime() {
    if (!Ambient().UserMode()) {
        return;
    }
    SkipFailure([&] { ApplyUIFontName(); });
    hook_->Sethw(hWnd());
    hook_->SetuMsg(WM_COMMAND);
    hook_->SetlParam(static_cast<int64_t>(combo1_->hWnd().value));
    hook_->SetBegin(true);
    SkipFailure([&] { SetComboHeight(kListRows); });
}

void xAComboxA::UserControl_InitProperties() {
    mdlThemeColor::RecalcThemeColors();
    SuiteControl::SetBackColor(static_cast<OLE_COLOR>(mdlThemeColor::SuiteBackColor));
    ApplyText(Ambient().DisplayName());
    SetStyle(DropdownCombo);
    SetForeColor(0);
    SetTagVariant(std::u16string());
    DownIncrement = 1;
    UpIncrement = 1;
    UpMost = 100;
    DownMost = -100;
    SetHideDropDownButton(false);
    ClipCorner = true;
    // A control made in code works as a loaded one does.
    SetUpRunTime();
}

void xAComboxA::UserControl_ReadProperties(container::PropertyBag& PropBag) {
    BeginReading();
    mdlThemeColor::RecalcThemeColors();
    text_ = PropBag.ReadProperty(u"Text", u"XPText");
    ApplyText(std::u16string(text_));
    SetEnabled(PropBag.ReadProperty(u"Enabled", true));
    SetLocked(PropBag.ReadProperty(u"Locked", false));
    SetStyle(PropBag.ReadProperty(u"Style", int32_t{0}));
    SetShowUpDownButton(PropBag.ReadProperty(u"ShowUpDownButton", false));
    DownIncrement = PropBag.ReadProperty(u"DownIncrement", 1.0f);
    UpIncrement = PropBag.ReadProperty(u"UpIncrement", 1.0f);
    DownMost = PropBag.ReadProperty(u"DownMost", -100.0f);
    UpMost = PropBag.ReadProperty(u"UpMost", 100.0f);
    SetForeColor(static_cast<OLE_COLOR>(PropBag.ReadProperty(u"ForeColor", int32_t{0})));
    SetmaxLength(PropBag.ReadProperty(u"MaxLength", int32_t{0}));
    tagVariant_ = PropBag.ReadProperty(u"TagVariant", container::Variant(std::u16string()));
    SetTip(std::u16string_view(PropBag.ReadProperty(u"Tip", u"")));
    SetTipAlignment(PropBag.ReadProperty(u"TipAlignment", int16_t{0}));
    Text1().SetPasswordChar(std::u16string_view(PropBag.ReadProperty(u"PasswordChar", u"")));
    SetHideDropDownButton(PropBag.ReadProperty(u"HideDropDownButton", false));
    SetNoBorderShadeLine(PropBag.ReadProperty(u"NoBorderShadeLine", false));
    SetShowSuspensionPointsButton(PropBag.ReadProperty(u"ShowSuspensionPointsButton", false));
    SetSearchButton(PropBag.ReadProperty(u"SearchButton", false));
    ClipCorner = PropBag.ReadProperty(u"ClipCorner", true);
    NoDropdownListWhenTipClick = PropBag.ReadProperty(u"NoDropdownListWhenTipClick", false);
    NoDropdownList = PropBag.ReadProperty(u"NoDropdownList", false);
    SetTipTextBG(std::u16string_view(PropBag.ReadProperty(u"TipTextBG", u"")));
    Heightened = PropBag.ReadProperty(u"Heightened", false);
    FlexControlHeight = PropBag.ReadProperty(u"FlexControlHeight", false);
    OmitMouseEnter = PropBag.ReadProperty(u"OmitMouseEnter", false);
    DrawDarkBorder = PropBag.ReadProperty(u"DrawDarkBorder", false);
    SetUpRunTime();
    FinishReading();
    combo1_->SetBackColor(static_cast<OLE_COLOR>(mdlThemeColor::SuiteBackColor));
    combo1_->SetForeColor(static_cast<OLE_COLOR>(mdlThemeColor::SuiteForeColor));
}

void xAComboxA::UserControl_WriteProperties(container::PropertyBag& PropBag) {
    PropBag.WriteProperty(u"Text", text_, u"XPText");
    PropBag.WriteProperty(u"Enabled", Enabled(), true);
    PropBag.WriteProperty(u"Locked", locked_, false);
    PropBag.WriteProperty(u"Style", style_, int32_t{0});
    PropBag.WriteProperty(u"ShowUpDownButton", showUpDownButton_, false);
    PropBag.WriteProperty(u"DownIncrement", DownIncrement, 1.0f);
    PropBag.WriteProperty(u"UpIncrement", UpIncrement, 1.0f);
    PropBag.WriteProperty(u"DownMost", DownMost, -100.0f);
    PropBag.WriteProperty(u"UpMost", UpMost, 100.0f);
    PropBag.WriteProperty(u"ForeColor", static_cast<int32_t>(foreColor_), int32_t{0});
    PropBag.WriteProperty(u"MaxLength", maxLength(), int32_t{0});
    PropBag.WriteProperty(u"TagVariant", tagVariant_, container::Variant(std::u16string()));
    PropBag.WriteProperty(u"Tip", Tip(), u"");
    PropBag.WriteProperty(u"TipAlignment", tipAlignment_, int16_t{0});
    PropBag.WriteProperty(u"PasswordChar", PasswordChar(), u"");
    PropBag.WriteProperty(u"HideDropDownButton", hideDropDownButton_, false);
    PropBag.WriteProperty(u"NoBorderShadeLine", NoBorderShadeLine, false);
    PropBag.WriteProperty(u"ShowSuspensionPointsButton", showSuspensionPointsButton_, false);
    PropBag.WriteProperty(u"SearchButton", searchButton_, false);
    PropBag.WriteProperty(u"ClipCorner", ClipCorner, true);
    PropBag.WriteProperty(u"NoDropdownListWhenTipClick", NoDropdownListWhenTipClick, false);
    PropBag.WriteProperty(u"NoDropdownList", NoDropdownList, false);
    PropBag.WriteProperty(u"TipTextBG", TipTextBG(), u"");
    PropBag.WriteProperty(u"Heightened", Heightened, false);
    PropBag.WriteProperty(u"FlexControlHeight", FlexControlHeight, false);
    PropBag.WriteProperty(u"OmitMouseEnter", OmitMouseEnter, false);
    PropBag.WriteProperty(u"DrawDarkBorder", DrawDarkBorder, false);
}

void xAComboxA::UserControl_Hide() {
    if (ListOpen()) {
        CloseList();
    }
}

void xAComboxA::UserControl_Terminate() {
    hook_->SetBegin(false);
}

} // namespace quensel
