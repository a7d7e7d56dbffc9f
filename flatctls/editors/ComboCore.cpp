/*
 * Builds a combo box editor from an edit, a label that replaces it in the list-only style, and a
 * hidden platform combo that holds the rows and drops the list. UserControl_Initialize makes these
 * children and wires their events, so it must run before other members use them. A chosen row goes
 * through Combo1Click and ApplyText into the visible field, the hidden combo and text_; typing
 * goes through Text1Change, which selects a matching row and raises Change. The flags tracking_,
 * suppressChange_ and suppressClick_ keep the control's own updates from being taken for the
 * user's. LayoutContent places the children and decides whether the field or the background hint
 * shows.
 */
#include "flatctls/editors/ComboCore.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "flatctls/drawing/cPixImage.h"
#include "flatctls/drawing/mdlDeclare.h"
#include "flatctls/drawing/mdlThemeColor.h"
#include "flatctls/editors/ColorDown.h"
#include "flatctls/editors/SpinButtons.h"
#include "flatctls/frame/WinMsgHook.h"
#include "gridlib/services/mdlCellEditors.h"
#include "platform/base/IgnoredFailure.h"
#include "platform/base/Numbers.h"
#include "platform/base/Text.h"
#include "platform/container/ComboBox.h"
#include "platform/container/Label.h"
#include "platform/container/Resources.h"
#include "platform/container/StdFont.h"
#include "platform/container/TextBox.h"
#include "platform/controls/Controls.h"
#include "platform/gdi/ThemeTraits.h"
#include "unictls/UniLabel.h"
#include "unictls/UniTextBox.h"

namespace quensel {

namespace {

constexpr OLE_COLOR kWhite = 0xFFFFFF;
// The number of list rows SetUpRunTime asks for through SetComboHeight.
constexpr int32_t kListRows = 20;

// The unit superscripts of a chosen row: m2 becomes m², m3 becomes m³.
std::u16string WithUnitSuperscripts(std::u16string s) {
    // Testing i + 1 against the size keeps the look-ahead inside the string and makes an empty
    // string pass straight through. The digit is replaced in place, so the length stays: "25 m2"
    // becomes "25 m²".
    for (std::size_t i = 0; i + 1 < s.size(); ++i) {
        if (s[i] == u'm' && (s[i + 1] == u'2' || s[i + 1] == u'3')) {
            s[i + 1] = s[i + 1] == u'2' ? u'\u00B2' : u'\u00B3';
        }
    }
    return s;
}

// The result points into s, so the string must outlive the message and stay unchanged until it
// returns.
LPARAM TextParam(const std::u16string& s) {
    return reinterpret_cast<LPARAM>(s.c_str());
}

// The Unicode kinds of the edit and the labels.
template <class Edit>
constexpr bool kUnicode = std::is_same_v<Edit, lintavo::UniTextBox>;

} // namespace

// Only the settings are stored here. The child controls come later, in UserControl_Initialize, so
// their pointers are of no use yet.
template <class Edit, class Caption>
ComboCore<Edit, Caption>::ComboCore(ComboDifferences differences)
    : EditorFrame(EditorDifferences{.MinimumWidth = 0,
                                    .HasHint = false,
                                    .DarkBorder = true,
                                    .DisplayLockedColor = false,
                                    .FocusLightsButton = false}),
      combo_(differences) {}

template <class Edit, class Caption>
ComboCore<Edit, Caption>::~ComboCore() = default;

// --- the children ----------------------------------------------------------------------------------

template <class Edit, class Caption>
void ComboCore<Edit, Caption>::MakeFields() {
    // The collection hands the controls out by reference and this class keeps only their
    // addresses. The two branches differ because the Unicode controls raise events with other
    // parameter lists: by reference and without coordinates.
    container::ControlCollection& controls = Controls();
    if constexpr (kUnicode<Edit>) {
        // The frame's platform edit and tip stay hidden and unused.
        EditorFrame::Text1().SetVisible(false);
        // Disabled and without a tab stop, the hidden platform edit cannot be reached with the Tab
        // key in place of the Unicode one.
        EditorFrame::Text1().SetEnabled(false);
        EditorFrame::Text1().SetTabStop(false);
        edit_ = &tavorin::mdlCellEditors::AddTextBox(controls, u"Text1U");
        lbl_ = &tavorin::mdlCellEditors::AddLabel(controls, u"lblU");
        tip_ = &tavorin::mdlCellEditors::AddLabel(controls, u"lblTipU");
        tip_->SetVisible(false);
        edit_->Change = [this] { Text1Change(); };
        edit_->KeyDown = [this](int16_t& k, int16_t& s) { KeyDown(k, s); };
        edit_->KeyPress = [this](int16_t& k) { Text1KeyPress(k); };
        edit_->KeyUp = [this](int16_t& k, int16_t& s) { KeyUp(k, s); };
        edit_->MouseDown = [this](int16_t& b, int16_t& s) { MouseDown(b, s); };
        edit_->MouseMove = [this](int16_t& b, int16_t& s) { MouseMove(b, s); };
        edit_->MouseUp = [this](int16_t& b, int16_t& s) { MouseUp(b, s); };
        edit_->DblClick = [this](int16_t&) { EditDblClick(); };
        lbl_->MouseDown = [this](int16_t& button, int16_t&) { LabelPress(button); };
        lbl_->DblClick = [this](int16_t&) { DblClick(); };
        // A press on the tip counts as one on the label, unless the host has set
        // NoDropdownListWhenTipClick.
        tip_->MouseDown = [this](int16_t& button, int16_t&) {
            if (!NoDropdownListWhenTipClick) {
                LabelPress(button);
            }
        };
        tip_->DblClick = [this](int16_t&) { DblClick(); };
    } else {
        // The platform kind takes over the frame's own edit and tip and adds only the label. Of
        // the edit's events just DblClick is set here.
        edit_ = &EditorFrame::Text1();
        tip_ = &EditorFrame::lblTip();
        lbl_ = &controls.Add<container::Label>(u"lbl");
        lbl_->SetBackStyle(container::vbOpaque);
        lbl_->SetBackColor(kWhite);
        lbl_->SetMousePointer(container::vbArrow);
        tip_->SetBackStyle(container::vbOpaque);
        tip_->SetBackColor(kWhite);
        edit_->DblClick = [this] { EditDblClick(); };
        lbl_->MouseDown = [this](int16_t button, int16_t, float, float) { LabelPress(button); };
        lbl_->DblClick = [this] { DblClick(); };
        tip_->MouseDown = [this](int16_t button, int16_t, float, float) {
            if (!NoDropdownListWhenTipClick) {
                LabelPress(button);
            }
        };
        tip_->DblClick = [this] { DblClick(); };
    }
    // The label stays hidden until SetStyle chooses the list-only style and gives it the text.
    lbl_->SetCaption(u"");
    lbl_->SetVisible(false);
}

template <class Edit, class Caption>
void ComboCore<Edit, Caption>::UserControl_Initialize() {
    // The frame is set up first, because its edit, tip, hint label and drop button are taken over
    // below.
    EditorFrame::UserControl_Initialize();
    // The control sees the keys of its edit first: those that open the list.
    SetKeyPreview(true);
    MakeFields();
    container::ControlCollection& controls = Controls();
    // This combo is never the visible field. It holds the rows, raises the click for a chosen one
    // and supplies the list window; LayoutContent puts it where the list should drop.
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
    // Kinds without a search button leave btnSearch_ null, so the code that uses it tests the
    // pointer first.
    if (combo_.HasSearchButton) {
        btnSearch_ = &controls.Add<ColorDown>(u"btnSearch", {0, 0, 255, 255});
        btnSearch_->SetIsSearchButton(true);
        btnSearch_->SetNoBorderShadeLine(true);
        // A search button draws nothing but its icon.
        btnSearch_->SetIcon(container::LoadResPicture(cPixImage::kModule, u"SEARCH", container::vbResIcon));
        btnSearch_->SetVisible(false);
    }
    spin_ = &controls.Add<XPUpDown>(u"XPUpDown1");
    hook_ = &controls.Add<WinMsgHook>(u"WinMsgHook1");

    combo1_->Click = [this] { Combo1Click(); };
    // The list opens on the press, not on the click, so MouseDown is wired here and Click for the
    // "..." button.
    drop.MouseDown = [this] { DropButtonDown(); };
    down2_->Click = [this] {
        base::IgnoreFailure([&] { SetFocus(); });
        SuspensionPointsButtonClick();
    };
    spin_->DownClick = [this] { Spin(false); };
    spin_->UpClick = [this] { Spin(true); };
    // The high word of WM_COMMAND's wParam is the notification code. When the list closes, for
    // whatever reason, the drop button goes back to normal; this undoes the SetState(1) of the
    // label and key handlers.
    hook_->WinMsg = [this](HWND, UINT, WPARAM w, LPARAM) {
        if (HIWORD(w) == CBN_CLOSEUP) {
            Down1().SetState(0);
        }
    };
    // The hint covers the place of the field. In the list-only style a press on it acts like one
    // on the label; otherwise it gives way to the edit, which takes the focus.
    lblBG().MouseDown = [this](int16_t button, int16_t, float, float) {
        if (style_ == DropdownList) {
            LabelPress(button);
        } else {
            RevealField(true);
        }
    };
}

template <class Edit, class Caption>
void ComboCore<Edit, Caption>::EditDblClick() {
    // The toggle applies only to kinds set up for it and while the search button is in use. The
    // host's DblClick follows in either case.
    if (combo_.DblClickTogglesList && searchButton_ && !locked_ && !NoDropdownList) {
        if (ListOpen()) {
            CloseList();
        } else {
            DropButtonDown();
        }
    }
    DblClick();
}

// --- members ------------------------------------------------------------------------------------

template <class Edit, class Caption>
int32_t ComboCore<Edit, Caption>::ComboLeft() const {
    // Rounds a half to the even neighbour, so 2.5 gives 2 and 3.5 gives 4.
    return static_cast<int32_t>(base::RoundHalfEven(combo1_->Left()));
}

template <class Edit, class Caption>
int32_t ComboCore<Edit, Caption>::ComboWidth() const {
    return static_cast<int32_t>(base::RoundHalfEven(combo1_->Width()));
}

template <class Edit, class Caption>
void ComboCore<Edit, Caption>::SetDropButtonState(int16_t iState) {
    Down1().SetState(iState);
}

template <class Edit, class Caption>
void ComboCore<Edit, Caption>::SetDropButtonArrowToRightCorner(bool bArrowToRightCorner) {
    Down1().SetArrowToRightCorner(bArrowToRightCorner);
}

template <class Edit, class Caption>
void ComboCore<Edit, Caption>::ForceRefresh() {
    // Colours, button looks and positions are brought up to date first, so that the repaints below
    // already show them.
    ShowFrame();
    Down1().Refresh();
    down2_->Refresh();
    if (btnSearch_) {
        btnSearch_->Refresh();
    }
    spin_->Refresh();
    Refresh();
}

template <class Edit, class Caption>
void ComboCore<Edit, Caption>::SetTip(std::u16string_view value) {
    // The frame keeps the value, but its own tip label is hidden again because the Unicode label
    // shows the text. The width has to be set before Layout, which moves the field by the width of
    // the tip.
    EditorFrame::SetTip(value);
    if constexpr (kUnicode<Edit>) {
        EditorFrame::lblTip().SetVisible(false);
        tip_->SetCaption(value);
        tip_->SetVisible(!value.empty());
        base::IgnoreFailure([&] { tip_->SetWidth(tavorin::mdlCellEditors::TextWidthTwips(*this, value)); });
        tip_->ZOrder();
        Layout();
    }
}

template <class Edit, class Caption>
std::u16string ComboCore<Edit, Caption>::PasswordChar() const {
    return edit_->PasswordChar();
}

template <class Edit, class Caption>
void ComboCore<Edit, Caption>::SetPasswordChar(std::u16string_view value) {
    edit_->SetPasswordChar(value);
    PropertyChanged(u"PasswordChar");
}

template <class Edit, class Caption>
int32_t ComboCore<Edit, Caption>::maxLength() const {
    return edit_->MaxLength();
}

template <class Edit, class Caption>
void ComboCore<Edit, Caption>::SetmaxLength(int32_t value) {
    // Zero and negative lengths become 300 and larger ones stop at 307: 0 gives 300, 50 stays 50
    // and 1000 gives 307. A control loaded without the key passes 0 and so ends at 300.
    edit_->SetMaxLength(value <= 0 ? 300 : std::min(value, 307));
    PropertyChanged(u"MaxLength");
}

template <class Edit, class Caption>
container::Control& ComboCore<Edit, Caption>::Field() const {
    // The one control that shows the text in the present style; callers that show, hide or test
    // the field need not know which it is.
    return style_ == DropdownList ? static_cast<container::Control&>(*lbl_)
                                  : static_cast<container::Control&>(*edit_);
}

template <class Edit, class Caption>
bool ComboCore<Edit, Caption>::FieldEmpty() const {
    // Looks at what the field shows, not at text_, which can differ while an update is under way.
    return style_ == DropdownList ? lbl_->Caption().empty() : edit_->Text().empty();
}

template <class Edit, class Caption>
void ComboCore<Edit, Caption>::RevealField(bool focus) {
    // The hint goes first, then the edit is shown and raised. The focus comes last because a
    // hidden window cannot take it; a refusal is ignored.
    lblBG().SetVisible(false);
    edit_->SetVisible(true);
    edit_->ZOrder();
    if (focus) {
        base::IgnoreFailure([&] { edit_->SetFocus(); });
    }
}

template <class Edit, class Caption>
void ComboCore<Edit, Caption>::SetTipTextBG(std::u16string_view value) {
    EditorFrame::SetTipTextBG(value);
    FieldOrHint();
}

template <class Edit, class Caption>
void ComboCore<Edit, Caption>::DropDown() {
    // Unlike DropButtonDown this does not close an open list. The host can still cancel in
    // BeforeListDropDown.
    if (!NoDropdownList) {
        OpenList();
    }
}

template <class Edit, class Caption>
void ComboCore<Edit, Caption>::SetComboHeight(int32_t VisRowNumbers) {
    tavorin::mdlCellEditors::SetListRows(*combo1_, *this, VisRowNumbers);
}

template <class Edit, class Caption>
void ComboCore<Edit, Caption>::SetComboFitWidth() {
    tavorin::mdlCellEditors::FitListWidth(*combo1_, *this);
}

template <class Edit, class Caption>
std::u16string ComboCore<Edit, Caption>::Text() const {
    // With the spin buttons on, the answer comes straight from the edit and is a number in text
    // form: "12.5" comes back as it is, "abc" as "0".
    if (showUpDownButton_) {
        const std::u16string s = Text1().Text();
        return base::IsNumeric(s) ? s : u"0";
    }
    return text_;
}

template <class Edit, class Caption>
void ComboCore<Edit, Caption>::SetText(std::u16string_view value) {
    // The copy keeps the text steady when value is a view of text_, which the next line
    // overwrites.
    const std::u16string s(value);
    text_ = s;
    if (style_ == DropdownList) {
        lbl_->SetCaption(s);
        combo1_->SetText(s);
        SelectMatchingRow(s);
        // In the list-only style a new text counts as a choice and raises Click; with an edit it
        // raises Change. FieldOrHint runs after the event, so it judges the field as the host's
        // handler left it.
        Click();
    } else {
        PutEditSilently(s);
        combo1_->SetText(s);
        Change();
    }
    FieldOrHint();
}

template <class Edit, class Caption>
void ComboCore<Edit, Caption>::SetText_NoEventsRaised(std::u16string_view value) {
    // The same steps as SetText, but neither Click nor Change is raised, so a host can call it
    // from its own handlers for these events without starting them again.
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

template <class Edit, class Caption>
int32_t ComboCore<Edit, Caption>::SelStart() const {
    // The label has no caret or selection, so the list-only style answers 0 or an empty text, and
    // the matching setters do nothing.
    return style_ == DropdownList ? 0 : Text1().SelStart();
}

template <class Edit, class Caption>
void ComboCore<Edit, Caption>::SetSelStart(int32_t value) {
    if (style_ != DropdownList) {
        Text1().SetSelStart(value);
        PropertyChanged(u"SelStart");
    }
}

template <class Edit, class Caption>
int32_t ComboCore<Edit, Caption>::SelLength() const {
    return style_ == DropdownList ? 0 : Text1().SelLength();
}

template <class Edit, class Caption>
void ComboCore<Edit, Caption>::SetSelLength(int32_t value) {
    if (style_ != DropdownList) {
        Text1().SetSelLength(value);
        PropertyChanged(u"SelLength");
    }
}

template <class Edit, class Caption>
std::u16string ComboCore<Edit, Caption>::SelText() const {
    return style_ == DropdownList ? std::u16string() : Text1().SelText();
}

template <class Edit, class Caption>
void ComboCore<Edit, Caption>::SetSelText(std::u16string_view value) {
    if (style_ != DropdownList) {
        Text1().SetSelText(value);
        PropertyChanged(u"SelText");
    }
}

template <class Edit, class Caption>
void ComboCore<Edit, Caption>::SetHideDropDownButton(bool value) {
    hideDropDownButton_ = value;
    // SetLocked uses the same rule: the button shows only when it is neither hidden nor locked.
    // Either property can therefore be set first, and clearing one does not override the other.
    Down1().SetVisible(!value && !locked_);
    Layout();
    PropertyChanged(u"HideDropDownButton");
}

template <class Edit, class Caption>
void ComboCore<Edit, Caption>::SetNoBorderShadeLine(bool value) {
    NoBorderShadeLine = value;
    Down1().SetNoBorderShadeLine(value);
    PropertyChanged(u"NoBorderShadeLine");
}

template <class Edit, class Caption>
void ComboCore<Edit, Caption>::SetEnabled(bool value) {
    Text1().SetEnabled(value);
    lbl_->SetEnabled(value);
    lbl_->Refresh();
    Down1().SetEnabled(value);
    SuiteControl::SetEnabled(value);
    PropertyChanged(u"Enabled");
}

template <class Edit, class Caption>
void ComboCore<Edit, Caption>::SetLocked(bool value) {
    locked_ = value;
    Text1().SetLocked(value);
    // Kinds with LockColoursEdit colour the edit along with the rest. For the others this step
    // colours the surface, the label and the tip but leaves the edit's colour as it is.
    if (combo_.LockColoursEdit) {
        ApplyBackColour();
    } else {
        const auto colour =
            static_cast<OLE_COLOR>(locked_ ? mdlThemeColor::SuiteLightColor : mdlThemeColor::SuiteBackColor);
        SuiteControl::SetBackColor(colour);
        lbl_->SetBackColor(colour);
        lblTip().SetBackColor(colour);
    }
    Down1().SetVisible(!value && !hideDropDownButton_);
    Down1().SetLocked(value);
    lblTip().Refresh();
    lbl_->Refresh();
    Layout();
    Refresh();
    PropertyChanged(u"Locked");
}

template <class Edit, class Caption>
void ComboCore<Edit, Caption>::SetStyle(int32_t value) {
    // text_ must already hold the current text, because the field that takes over is filled from
    // it.
    style_ = value;
    if (style_ == DropdownList) {
        Text1().SetVisible(false);
        lbl_->SetCaption(text_);
        lbl_->SetVisible(true);
        lbl_->ZOrder();
        lblBG().SetMousePointer(container::vbDefault);
    } else {
        Text1().SetVisible(true);
        // The edit is only catching up with text_, so Change must not be raised. tracking_ stays
        // on, so Text1Change may still select the matching row.
        suppressChange_ = true;
        Text1().SetText(std::u16string_view(text_));
        suppressChange_ = false;
        Text1().ZOrder();
        lbl_->SetVisible(false);
        lblBG().SetMousePointer(container::vbIbeam);
    }
    // The field was just raised to the top, so the buttons have to be raised after it or it could
    // cover them.
    spin_->ZOrder();
    Down1().ZOrder();
    Layout();
    PropertyChanged(u"Style");
}

template <class Edit, class Caption>
void ComboCore<Edit, Caption>::AddItem(std::u16string_view Item, std::optional<int32_t> Index) {
    combo1_->AddItem(Item, Index);
}

template <class Edit, class Caption>
void ComboCore<Edit, Caption>::RemoveItem(int32_t Index) {
    // An index outside the list is ignored rather than passed on to the combo.
    if (Index >= 0 && Index < combo1_->ListCount()) {
        combo1_->RemoveItem(Index);
    }
}

template <class Edit, class Caption>
void ComboCore<Edit, Caption>::Clear() {
    combo1_->Clear();
}

template <class Edit, class Caption>
int32_t ComboCore<Edit, Caption>::ListIndex() const {
    return combo1_->ListIndex();
}

template <class Edit, class Caption>
void ComboCore<Edit, Caption>::SetListIndex(int32_t value) {
    combo1_->SetListIndex(value);
}

template <class Edit, class Caption>
void ComboCore<Edit, Caption>::SetListIndex_NoRaiseClickEvent(int32_t value) {
    // Combo1Click reads this flag and holds back only the Click event; the field still takes the
    // text of the chosen row.
    suppressClick_ = true;
    try {
        combo1_->SetListIndex(value);
    } catch (...) {
        // Without this reset an exception would leave the flag set, and later choices by the user
        // would raise no Click.
        suppressClick_ = false;
        throw;
    }
    suppressClick_ = false;
}

template <class Edit, class Caption>
int32_t ComboCore<Edit, Caption>::ListCount() const {
    return combo1_->ListCount();
}

template <class Edit, class Caption>
int32_t ComboCore<Edit, Caption>::ListTextExists(std::u16string_view sText) const {
    // Compares whole texts without regard to case and returns the first hit: "abc" finds "ABC" but
    // not "ABCD". SelectMatchingRow is looser, since the beginning of a row is enough there.
    const std::u16string wanted = base::UCase(sText);
    for (int32_t i = 0, n = combo1_->ListCount(); i < n; ++i) {
        if (base::UCase(combo1_->List(i)) == wanted) {
            return i;
        }
    }
    return -1;
}

template <class Edit, class Caption>
std::u16string ComboCore<Edit, Caption>::List(int32_t i) const {
    // An index outside the list gives an empty text; SetList ignores such an index.
    return i >= 0 && i < combo1_->ListCount() ? combo1_->List(i) : std::u16string();
}

template <class Edit, class Caption>
void ComboCore<Edit, Caption>::SetList(int32_t i, std::u16string_view value) {
    if (i >= 0 && i < combo1_->ListCount()) {
        combo1_->SetList(i, value);
    }
}

template <class Edit, class Caption>
void ComboCore<Edit, Caption>::SetForeColor(OLE_COLOR value) {
    // The colour is kept as ThemedForeColour returns it, so this value, not the one passed in, is
    // what gets saved.
    foreColor_ = ThemedForeColour(value);
    lbl_->SetForeColor(foreColor_);
    Text1().SetForeColor(foreColor_);
    PropertyChanged(u"ForeColor");
}

template <class Edit, class Caption>
void ComboCore<Edit, Caption>::SetTagVariant(const container::Variant& value) {
    tagVariant_ = value;
    PropertyChanged(u"TagVariant");
}

template <class Edit, class Caption>
void ComboCore<Edit, Caption>::SetShowUpDownButton(bool value) {
    // Besides showing the spin buttons, this changes what Text returns: from then on it is read
    // from the edit and limited to numbers.
    showUpDownButton_ = value;
    spin_->SetVisible(value);
    Layout();
    PropertyChanged(u"ShowUpDownButton");
}

template <class Edit, class Caption>
void ComboCore<Edit, Caption>::SetShowSuspensionPointsButton(bool value) {
    showSuspensionPointsButton_ = value;
    down2_->SetVisible(value);
    down2_->ZOrder();
    Layout();
    PropertyChanged(u"ShowSuspensionPointsButton");
}

template <class Edit, class Caption>
void ComboCore<Edit, Caption>::SetTipAlignment(int16_t value) {
    Let(tipAlignment_, value, u"TipAlignment");
}

template <class Edit, class Caption>
void ComboCore<Edit, Caption>::SetDarkBorder(bool bDarkBorder) {
    // These are plain fields that do not repaint; ForceRefresh brings the change to the screen.
    DrawDarkBorder = bDarkBorder;
    Down1().DrawDarkBorder = bDarkBorder;
    down2_->DrawDarkBorder = bDarkBorder;
    if (btnSearch_) {
        btnSearch_->DrawDarkBorder = bDarkBorder;
    }
}

// --- the text ------------------------------------------------------------------------------------

template <class Edit, class Caption>
void ComboCore<Edit, Caption>::PutEditSilently(std::u16string_view s) {
    // With tracking_ off, Text1Change returns at once, so the new text neither selects a row nor
    // raises Change. Both flags end at their normal values and are not restored, so a caller that
    // had set suppressChange_ finds it cleared afterwards.
    tracking_ = false;
    suppressChange_ = true;
    Text1().SetText(s);
    tracking_ = true;
    suppressChange_ = false;
}

template <class Edit, class Caption>
void ComboCore<Edit, Caption>::FieldOrHint() {
    // Without a hint text the field is always shown, empty or not. With one, exactly one of field
    // and hint is visible, depending on whether the field is empty.
    if (TipTextBG().empty()) {
        lblBG().SetVisible(false);
        Field().SetVisible(true);
        return;
    }
    const bool empty = FieldEmpty();
    container::Control& field = Field();
    field.SetVisible(!empty);
    lblBG().SetVisible(empty);
}

template <class Edit, class Caption>
void ComboCore<Edit, Caption>::ApplyText(std::u16string_view s) {
    // Puts a text everywhere it is kept: the visible field, the hidden combo and text_. It raises
    // neither Click nor Change; Combo1Click does that afterwards, once the text is in place.
    if (style_ == DropdownList) {
        lbl_->SetCaption(s);
        if (!TipTextBG().empty()) {
            lbl_->SetVisible(!s.empty());
            lblBG().SetVisible(s.empty());
        }
    } else {
        // When both flags already silence Text1Change, the text can be set directly. In either
        // case the flags are back to normal afterwards.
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

template <class Edit, class Caption>
void ComboCore<Edit, Caption>::SelectMatchingRow(std::u16string_view s) {
    // The copy supplies the closing null that the message needs and a string_view may lack.
    // CB_FINDSTRING compares beginnings without regard to case, so "ste" finds "Steel pipe".
    const std::u16string text(s);
    const LRESULT row = SendMessageW(combo1_->hWnd(), CB_FINDSTRING, 0, TextParam(text));
    // A negative result means no match, and the selection stays as it was. CB_SETCURSEL sends no
    // selection notice to the parent, so this does not lead back to Combo1Click.
    if (row >= 0) {
        SendMessageW(combo1_->hWnd(), CB_SETCURSEL, static_cast<WPARAM>(row), 0);
    }
}

template <class Edit, class Caption>
void ComboCore<Edit, Caption>::Combo1Click() {
    std::u16string s = WithUnitSuperscripts(combo1_->Text());
    // A refused choice returns before the field, text_ or the focus has changed.
    if (RefuseChoice(s)) {
        return;
    }
    ApplyText(s);
    if (style_ == DropdownCombo) {
        // A form not shown yet cannot give the edit the focus; the choice
        // still stands and Click still comes.
        base::IgnoreFailure([&] {
            // The whole text is selected, so the next key typed replaces the choice.
            Text1().SetSelStart(0);
            Text1().SetSelLength(static_cast<int32_t>(s.size()));
        });
        base::IgnoreFailure([&] { Text1().SetFocus(); });
    }
    text_ = s;
    if (!suppressClick_) {
        Click();
    }
}

template <class Edit, class Caption>
void ComboCore<Edit, Caption>::Text1Change() {
    // There are three cases. With tracking_ off or the control locked, nothing happens. With only
    // suppressChange_ set, the matching row is selected but text_ and the host are left alone.
    // Otherwise text_ follows the edit and Change is raised.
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

template <class Edit, class Caption>
bool ComboCore<Edit, Caption>::ListOpen() const {
    return tavorin::mdlCellEditors::ListDropped(*combo1_);
}

template <class Edit, class Caption>
void ComboCore<Edit, Caption>::CloseList() {
    tavorin::mdlCellEditors::DropList(*combo1_, false);
}

template <class Edit, class Caption>
void ComboCore<Edit, Caption>::OpenList() {
    // Cancel starts as false, so the list opens unless a handler sets it.
    bool Cancel = false;
    BeforeListDropDown(Cancel);
    if (!Cancel) {
        tavorin::mdlCellEditors::DropList(*combo1_, true);
    }
}

template <class Edit, class Caption>
void ComboCore<Edit, Caption>::DropButtonDown() {
    if (locked_ || NoDropdownList) {
        return;
    }
    // A second press on the button closes the list.
    if (ListOpen()) {
        CloseList();
        return;
    }
    // While the hint stands in for the empty edit, the edit is shown before the list opens, so the
    // choice has a visible field to go to. It does not take the focus here.
    if (style_ == DropdownCombo && !TipTextBG().empty() && !Text1().Visible()) {
        RevealField(false);
    }
    OpenList();
}

template <class Edit, class Caption>
void ComboCore<Edit, Caption>::LabelPress(int16_t Button) {
    if (locked_ || NoDropdownList || Button != container::vbLeftButton) {
        return;
    }
    // Each step runs on its own, so a refused focus, for example, does not keep the list from
    // opening.
    base::IgnoreFailure([&] { SetFocus(); });
    if (ListOpen()) {
        base::IgnoreFailure([&] { CloseList(); });
        return;
    }
    bool Cancel = false;
    base::IgnoreFailure([&] { BeforeListDropDown(Cancel); });
    if (!Cancel) {
        // The press was on a label, so the drop button has to be told to look pressed. The hook
        // set in UserControl_Initialize puts it back when the list closes.
        base::IgnoreFailure([&] { Down1().SetState(1); });
        base::IgnoreFailure([&] { tavorin::mdlCellEditors::DropList(*combo1_, true); });
    }
}

template <class Edit, class Caption>
void ComboCore<Edit, Caption>::UserControl_MouseDown(int16_t Button, int16_t, float, float) {
    // Handles presses on the bare surface beside the label in the list-only style. With an edit,
    // such a press does nothing.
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

template <class Edit, class Caption>
void ComboCore<Edit, Caption>::UserControl_DblClick() {
    DblClick();
}

template <class Edit, class Caption>
void ComboCore<Edit, Caption>::UserControl_KeyDown(int16_t& KeyCode, int16_t& Shift) {
    if (!tavorin::mdlCellEditors::IsListToggleKey(KeyCode, Shift) || locked_ || NoDropdownList) {
        return;
    }
    // Key preview brings the key here before the edit gets it; the zero stops it from also acting
    // there.
    KeyCode = 0;
    if (ListOpen()) {
        CloseList();
        return;
    }
    DropButtonDown();
    // The host may have cancelled in BeforeListDropDown, so the button looks pressed only if the
    // list is really open.
    if (ListOpen()) {
        Down1().SetState(1);
    }
}

template <class Edit, class Caption>
void ComboCore<Edit, Caption>::UserControl_KeyPress(int16_t& KeyAscii) {
    // In Style 1 the control itself holds the focus.
    if (style_ != DropdownList) {
        return;
    }
    KeyPress(KeyAscii);
    // Enter moves on to the next field, after the host has had its KeyPress.
    if (KeyAscii == 13) {
        mdlDeclare::SendTabKey(mdlDeclare::TabDirection::Next);
    }
}

template <class Edit, class Caption>
void ComboCore<Edit, Caption>::Spin(bool up) {
    if (style_ != DropdownCombo || Text1().Locked()) {
        return;
    }
    const std::u16string now = Text1().Text();
    // A text that is not a number counts as 0, so the first step up with an increment of 1 gives
    // 1.
    const float v = base::IsNumeric(now) ? static_cast<float>(base::CDbl(now)) : 0.0f;
    if (up) {
        const float u = v + UpIncrement;
        // A step beyond the limit is dropped, not cut to the limit: with UpMost 100 and an
        // increment of 1, "99" becomes "100" but "99.5" stays. The downward step treats DownMost
        // the same way.
        if (u <= UpMost) {
            Text1().SetText(base::CStrSingle(u));
        }
    } else {
        const float d = v - DownIncrement;
        if (d >= DownMost) {
            Text1().SetText(base::CStrSingle(d));
        }
    }
    // The focus and the caret at the end follow even when the limit stopped the step.
    base::IgnoreFailure([&] { Text1().SetFocus(); });
    base::IgnoreFailure([&] { Text1().SetSelStart(static_cast<int32_t>(Text1().Text().size())); });
}

// --- frame differences -----------------------------------------------------------------------------

template <class Edit, class Caption>
void ComboCore<Edit, Caption>::ApplyBackColour() {
    const auto colour =
        static_cast<OLE_COLOR>(locked_ ? mdlThemeColor::SuiteLightColor : mdlThemeColor::SuiteBackColor);
    SuiteControl::SetBackColor(colour);
    lbl_->SetBackColor(colour);
    lblTip().SetBackColor(colour);
    Text1().SetBackColor(colour);
    Refresh();
}

template <class Edit, class Caption>
void ComboCore<Edit, Caption>::ApplyUIFontName() {
    EditorFrame::ApplyUIFontName();
    const std::u16string name = mdlDeclare::GetUIFontName();
    auto renamed = [&](const container::StdFontPtr& font) {
        return tavorin::mdlCellEditors::ChangedFont(font, [&](container::StdFont& f) { f.SetName(name); });
    };
    combo1_->SetFont(renamed(combo1_->Font()));
    lbl_->SetFont(renamed(lbl_->Font()));
    if constexpr (kUnicode<Edit>) {
        // In the Unicode kind the control itself takes the same font as its edit, while the tip
        // gets one derived from its own.
        container::StdFontPtr font = renamed(edit_->Font());
        edit_->SetFont(font);
        SuiteControl::SetFont(font);
        tip_->SetFont(renamed(tip_->Font()));
    }
}

template <class Edit, class Caption>
void ComboCore<Edit, Caption>::PassLookToButtons() {
    for (ColorDown* button : {&Down1(), down2_, btnSearch_}) {
        // The search button is missing in some kinds, and its null pointer is skipped here.
        if (!button) {
            continue;
        }
        button->ClipCorner = ClipCorner;
        button->DrawDarkBorder = DrawDarkBorder;
        button->SetNoBorderShadeLine(NoBorderShadeLine);
    }
}

template <class Edit, class Caption>
void ComboCore<Edit, Caption>::ShowFrame() {
    ApplyBackColour();
    using mdlThemeColor::SuiteTheme;
    // A text colour of 0 counts as not chosen, so a theme with its own text colour puts that in; a
    // colour set by the host stays.
    if (foreColor_ == 0 && SuiteTheme().themedText) {
        SetForeColor(static_cast<OLE_COLOR>(mdlThemeColor::SuiteForeColor));
    }
    PassLookToButtons();
    Layout();
}

template <class Edit, class Caption>
void ComboCore<Edit, Caption>::LayoutContent(double hText) {
    using container::vbContainerSize;
    using container::vbTwips;
    // All measures are twips, and p and q are the size of one pixel. u, d, e and s are the widths
    // kept free for the spin, drop, "..." and search buttons, 0 for those not in use.
    const double p = PixelX(), q = PixelY();
    const double h = base::RoundHalfEven(hText);
    const double u = showUpDownButton_ ? 225 : 0;
    const double d = hideDropDownButton_ ? 0 : 210;
    const double e = showSuspensionPointsButton_ ? 210 : 0;
    const double s = searchButton_ ? 300 : 0;
    // Each step below is guarded separately, so a child that cannot be moved does not stop the
    // rest of the layout.
    base::IgnoreFailure([&] {
        const double least = showUpDownButton_ && style_ == DropdownCombo ? 730 : 480;
        if (ScaleWidth() < least) {
            SetWidth(ScaleX(least, vbTwips, vbContainerSize));
        }
    });
    base::IgnoreFailure([&] {
        if (combo_.FlexRaisesToText && ScaleHeight() < h) {
            SetHeight(ScaleY(h, vbTwips, vbContainerSize));
        }
    });
    // The tip takes its own width plus four pixels; without a tip text it takes no room.
    const double t = Tip().empty() ? 0 : base::RoundHalfEven(lblTip().Width() + 4 * p);
    // The size is read only now, because the two steps above may have enlarged the control.
    const double W = base::RoundHalfEven(ScaleWidth()), H = base::RoundHalfEven(ScaleHeight());
    // The hidden combo is lined up with the bottom edge, so that its list drops directly below the
    // control.
    base::IgnoreFailure([&] { combo1_->Move(p + t, H - combo1_->Height(), W - 2 * p - t); });
    const double y = (H - h) / 2;
    const double left = tipAlignment_ == 0 ? 4 * p + u + t : 4 * p + u;
    // With 15 twips to a pixel, W = 3000 and only the drop button, the field starts at 60 and is
    // 2700 wide. It ends at 2760, exactly where the button begins (3000 - 240).
    const double width = W - 6 * p - d - u - t - e - s;
    base::IgnoreFailure([&] { Text1().Move(left, y, width, h); });
    base::IgnoreFailure([&] { lbl_->Move(left, y, width, h); });
    base::IgnoreFailure([&] {
        if (tipAlignment_ == 0) {
            lblTip().Move(4 * p, y);
        } else {
            lblTip().Move(Text1().Left() + Text1().Width() + 2 * p, y);
        }
        lblTip().SetHeight(h);
    });
    // The hint copies the rectangle of the edit, so it has to be placed after it.
    base::IgnoreFailure(
        [&] { lblBG().Move(Text1().Left(), Text1().Top(), Text1().Width(), Text1().Height()); });
    base::IgnoreFailure([&] {
        container::Control& field =
            style_ == DropdownList ? static_cast<container::Control&>(*lbl_) : Text1();
        const bool empty = FieldEmpty();
        // The same rule as in FieldOrHint, applied again because a layout can follow a change of
        // text or style.
        if (TipTextBG().empty()) {
            field.SetVisible(true);
        } else {
            field.SetVisible(!empty);
            lblBG().SetVisible(empty);
        }
    });
    base::IgnoreFailure([&] {
        const double top = NoBorderShadeLine ? 2 * q : 3 * q;
        const double height = NoBorderShadeLine ? H - 4 * q : H - 6 * q;
        // When not in use the spin buttons are parked to the left of the surface: from -330 and
        // 225 wide, they end at -105.
        spin_->Move(showUpDownButton_ ? 3 * p + t : -330, top, 225, height);
    });
    // The buttons are 240 wide but only 210 is kept free for each, so the drop button reaches 30
    // twips into the "..." button when both show.
    base::IgnoreFailure([&] { Down1().Move(W - 240 - e - s, 0, 240, H); });
    base::IgnoreFailure([&] { down2_->Move(W - 240 - s, 0, 240, H); });
    if (btnSearch_) {
        // An unused search button has s = 0 and is placed at the right edge W, just out of view;
        // max keeps its width from falling to 0.
        base::IgnoreFailure([&] { btnSearch_->Move(W - s, 0, std::max(s, 1.0), H); });
    }
}

// --- focus ------------------------------------------------------------------------------------------

template <class Edit, class Caption>
void ComboCore<Edit, Caption>::UserControl_EnterFocus() {
    // An empty edit may be hidden behind the hint. It must be visible before it can take the
    // focus, so this happens ahead of the frame's own handling.
    if (style_ == DropdownCombo && !Text1().Visible() && Text1().Text().empty()) {
        RevealField(true);
    }
    EditorFrame::UserControl_EnterFocus();
    // Runs after the frame's handler because it passes the frame's focus flag on to the buttons.
    FocusButtons();
}

template <class Edit, class Caption>
void ComboCore<Edit, Caption>::UserControl_ExitFocus() {
    // The counterpart of RevealField: if nothing was entered, the hint comes back when the focus
    // leaves.
    if (!TipTextBG().empty()) {
        const bool empty = FieldEmpty();
        if (empty) {
            Field().SetVisible(false);
            lblBG().SetVisible(true);
        }
    }
    EditorFrame::UserControl_ExitFocus();
    FocusButtons();
}

template <class Edit, class Caption>
void ComboCore<Edit, Caption>::FocusButtons() {
    // A ColorDown looks at MouseEnter only when it has no border shade line, so otherwise there is
    // nothing to update.
    if (OmitMouseEnter || !NoBorderShadeLine) {
        return;
    }
    auto light = [&](ColorDown& button) {
        button.MouseEnter = FocusFlag();
        // MouseEnter is a plain field and shows only after a repaint.
        button.Refresh();
    };
    if (showSuspensionPointsButton_) {
        light(*down2_);
    }
    if (!hideDropDownButton_) {
        light(Down1());
    }
    if (searchButton_ && btnSearch_) {
        light(*btnSearch_);
    }
}

// --- life cycle --------------------------------------------------------------------------------------

template <class Edit, class Caption>
void ComboCore<Edit, Caption>::SetUpRunTime() {
    // At design time neither the hook nor the interface font is wanted.
    if (!Ambient().UserMode()) {
        return;
    }
    base::IgnoreFailure([&] { ApplyUIFontName(); });
    hook_->Sethw(hWnd());
    hook_->SetuMsg(WM_COMMAND);
    // For WM_COMMAND sent by a control, lParam is that control's window handle, which is why the
    // combo's handle is given here. The hook is started only after its window, message and lParam
    // are set.
    hook_->SetlParam(static_cast<int64_t>(combo1_->hWnd().value));
    hook_->SetBegin(true);
    base::IgnoreFailure([&] { SetComboHeight(kListRows); });
}

template <class Edit, class Caption>
void ComboCore<Edit, Caption>::UserControl_InitProperties() {
    mdlThemeColor::RecalcThemeColors();
    SuiteControl::SetBackColor(static_cast<OLE_COLOR>(mdlThemeColor::SuiteBackColor));
    // A newly placed control shows its own name as its first text; SetStyle then passes it to the
    // edit.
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

template <class Edit, class Caption>
void ComboCore<Edit, Caption>::UserControl_ReadProperties(container::PropertyBag& PropBag) {
    // The order matters in places: the text comes before the style, because SetStyle fills the
    // field from text_, and the style comes before the hint, because FieldOrHint asks it which
    // control is the field.
    BeginReading();
    mdlThemeColor::RecalcThemeColors();
    if constexpr (kUnicode<Edit>) {
        // The Unicode children take the control's own font first.
        edit_->SetFont(SuiteControl::Font());
        lbl_->SetFont(SuiteControl::Font());
        tip_->SetFont(SuiteControl::Font());
    }
    text_ = PropBag.ReadProperty(u"Text", u"XPText");
    // ApplyText takes a view and writes text_, so it gets a copy and not a view of text_ itself.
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
    // Stored directly, without the change notice SetTagVariant would send.
    tagVariant_ = PropBag.ReadProperty(u"TagVariant", container::Variant(std::u16string()));
    SetTip(std::u16string_view(PropBag.ReadProperty(u"Tip", u"")));
    SetTipAlignment(PropBag.ReadProperty(u"TipAlignment", int16_t{0}));
    Text1().SetPasswordChar(std::u16string_view(PropBag.ReadProperty(u"PasswordChar", u"")));
    SetHideDropDownButton(PropBag.ReadProperty(u"HideDropDownButton", false));
    SetNoBorderShadeLine(PropBag.ReadProperty(u"NoBorderShadeLine", false));
    SetShowSuspensionPointsButton(PropBag.ReadProperty(u"ShowSuspensionPointsButton", false));
    if (btnSearch_) {
        searchButton_ = PropBag.ReadProperty(u"SearchButton", false);
        btnSearch_->SetVisible(searchButton_);
        btnSearch_->ZOrder();
    }
    ClipCorner = PropBag.ReadProperty(u"ClipCorner", true);
    NoDropdownListWhenTipClick = PropBag.ReadProperty(u"NoDropdownListWhenTipClick", false);
    NoDropdownList = PropBag.ReadProperty(u"NoDropdownList", false);
    SetTipTextBG(std::u16string_view(PropBag.ReadProperty(u"TipTextBG", u"")));
    Heightened = PropBag.ReadProperty(u"Heightened", false);
    FlexControlHeight = PropBag.ReadProperty(u"FlexControlHeight", false);
    OmitMouseEnter = PropBag.ReadProperty(u"OmitMouseEnter", false);
    DrawDarkBorder = PropBag.ReadProperty(u"DrawDarkBorder", false);
    // Runs after the saved values are in place; InitProperties also calls it last.
    SetUpRunTime();
    FinishReading();
    combo1_->SetBackColor(static_cast<OLE_COLOR>(mdlThemeColor::SuiteBackColor));
    combo1_->SetForeColor(static_cast<OLE_COLOR>(mdlThemeColor::SuiteForeColor));
    tip_->SetForeColor(static_cast<OLE_COLOR>(mdlThemeColor::SuiteTipColor));
}

template <class Edit, class Caption>
void ComboCore<Edit, Caption>::UserControl_WriteProperties(container::PropertyBag& PropBag) {
    // Each default has to equal the one in UserControl_ReadProperties: a value left out because it
    // matches its default here is read back as the default there.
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
    if (btnSearch_) {
        PropBag.WriteProperty(u"SearchButton", searchButton_, false);
    }
    PropBag.WriteProperty(u"ClipCorner", ClipCorner, true);
    PropBag.WriteProperty(u"NoDropdownListWhenTipClick", NoDropdownListWhenTipClick, false);
    PropBag.WriteProperty(u"NoDropdownList", NoDropdownList, false);
    PropBag.WriteProperty(u"TipTextBG", TipTextBG(), u"");
    PropBag.WriteProperty(u"Heightened", Heightened, false);
    PropBag.WriteProperty(u"FlexControlHeight", FlexControlHeight, false);
    PropBag.WriteProperty(u"OmitMouseEnter", OmitMouseEnter, false);
    PropBag.WriteProperty(u"DrawDarkBorder", DrawDarkBorder, false);
}

template <class Edit, class Caption>
void ComboCore<Edit, Caption>::UserControl_Hide() {
    // The dropped list is a window of its own and could otherwise stay on screen after the control
    // is hidden.
    if (ListOpen()) {
        CloseList();
    }
}

template <class Edit, class Caption>
void ComboCore<Edit, Caption>::UserControl_Terminate() {
    // The hook's callback holds this object's pointer, so it is stopped before the control goes
    // away.
    hook_->SetBegin(false);
}

} // namespace quensel

namespace quensel {

// The member bodies live here and not in the header, so another pair of edit and label types needs
// its own line or it will not link. kUnicode tests only the edit type, so the Unicode edit belongs
// with the Unicode label.
template class ComboCore<container::TextBox, container::Label>;
template class ComboCore<lintavo::UniTextBox, lintavo::UniLabel>;

} // namespace quensel
