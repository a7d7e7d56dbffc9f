// EditorFrame: the flat, themed box every editor of the suite is built on.
//
// The frame holds the editor's borderless edit Text1, the tip lblTip (a
// caption inside the box at its left or, with TipRightAlign, its right), the
// grey hint lblBG (shown in place of an empty edit while the control does not
// have the focus, for the editors that have one) and the "..." button Down1
// (a ColorDown, hidden and disabled until ShowSuspensionPointsButton). It
// paints the box's border itself, lays its children out, keeps the height
// rule (330 twips, 375 with Heightened, the host's own height with
// FlexControlHeight) and a minimum width, cuts the window's corners round
// (ClipCorner), colours a locked box with the theme's light colour and turns
// black text into the theme's text colour on the dark themes.
//
// What sets one editor apart is given once, as an EditorDifferences record, by
// the derived class; a derived class lays out its own content (LayoutContent)
// and filters its own keys (Text1KeyPress).
//
// Border: the rounded (ClipCorner) or square box border of the theme, with
// the inner line unlightened when DrawDarkBorder; with NoBorderShadeLine the
// outer line falls outside the window except while the focus flag is set.
// The focus flag follows the focus unless OmitMouseEnter; with
// NoBorderShadeLine its change repaints the border (and lights the "..."
// button when the editor passes it on).
//
// Enter: unless the editor moves the focus itself before KeyPress, a Tab is
// synthesised after KeyPress when the handler left KeyAscii at 13, so that
// the focus moves on; KeyAscii 0 keeps the focus. Enter in an editor never
// presses the form's default button.
//
// The plain values (NoBorderShadeLine ... DrawDarkBorder) take effect at the
// next paint, layout or focus change. Lengths at the interface are twips;
// the border and margins are pixels.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "flatctls/drawing/SuiteControl.h"

namespace container {
class Label;
class Surface;
class TextBox;
} // namespace container

namespace quensel {

class ColorDown;

// The difference table of the editors: what one editor has of the frame and
// where it does otherwise.
struct EditorDifferences {
    // The narrowest the control gets, in twips.
    double MinimumWidth = 300;
    // The grey hint over an empty edit (TipTextBG).
    bool HasHint = true;
    // DrawDarkBorder reaches the border (else the light inner line always).
    bool DarkBorder = true;
    // DisplayLockedColor chooses whether a locked box takes the light colour
    // (else it always does).
    bool DisplayLockedColor = true;
    // The focus flag lights the shown "..." button.
    bool FocusLightsButton = true;
    // The height rule (330 twips, 375 with Heightened, unless
    // FlexControlHeight); else the host's height always.
    bool FixedHeight = true;
};

// The editors' box border over a control's client area of `size` pixels,
// filled with `back` first: rounded (clipCorner) or square, the inner line
// unlightened when `dark`; with `widened` the outer line falls outside.
void PaintEditorBorder(HDC dc, SIZE size, int32_t back, bool widened, bool dark, bool clipCorner);
// The tip's caption: shown only when not empty, as wide as the text in the
// measuring surface's font, in front.
void PutTipCaption(container::Label& tip, container::Surface& measuring, std::u16string_view value);
// Cuts the window's corners round for a client area of `size` pixels.
void ClipEditorCorners(HWND h, SIZE size);

class EditorFrame : public SuiteControl {
public:
    ~EditorFrame() override;

    // --- plain values ------------------------------------------------------------------
    bool NoBorderShadeLine = false;
    bool ClipCorner = true;
    bool Heightened = false;
    bool FlexControlHeight = false;
    bool OmitMouseEnter = false;
    bool DrawDarkBorder = false;

    // --- shared members ----------------------------------------------------------------
    const std::u16string& Tip() const { return tip_; }
    void SetTip(std::u16string_view value);
    const std::u16string& TipTextBG() const { return tipTextBG_; }
    void SetTipTextBG(std::u16string_view value);
    // Stored and saved only: the tip and the hint take the theme's tip colour.
    int32_t TipColor() const { return tipColor_; }
    void SetTipColor(int32_t value) { tipColor_ = value; }
    bool TipRightAlign() const { return tipRightAlign_; }
    void SetTipRightAlign(bool value);
    bool DisplayLockedColor() const { return displayLockedColor_; }
    void SetDisplayLockedColor(bool value);
    bool Locked() const;
    virtual void SetLocked(bool value);
    void SetEnabled(bool value) override;
    // The edit's fore colour.
    OLE_COLOR ForeColor() const;
    void SetForeColor(OLE_COLOR value) override;
    // The edit's font (the labels and the control measure with it too).
    container::StdFontPtr Font() const;
    void SetFont(container::StdFontPtr value) override;
    bool ShowSuspensionPointsButton() const { return showSuspensionPointsButton_; }
    // Shows or hides Down1 (in front) and lays the control out again.
    virtual void SetShowSuspensionPointsButton(bool value);
    // Repaints the border.
    void Refresh() override;
    // Sets DrawDarkBorder and passes it to the small buttons (no repaint).
    void SetDarkBorder(bool bDarkBorder);

    // The edit's own values.
    int32_t maxLength() const;
    // 0 or less becomes 300, above 307 becomes 307.
    void SetmaxLength(int32_t value);
    std::u16string PasswordChar() const;
    void SetPasswordChar(std::u16string_view value);
    int32_t SelStart() const;
    void SetSelStart(int32_t value);
    int32_t SelLength() const;
    void SetSelLength(int32_t value);
    std::u16string SelText() const;
    void SetSelText(std::u16string_view value);
    HWND hEditWnd() const;

    // The focus flag (the control has the focus and OmitMouseEnter is False).
    bool FocusFlag() const { return focusFlag_; }

    // --- events --------------------------------------------------------------------------
    container::Event<> Change;
    container::Event<> Click;
    container::Event<> DblClick;
    container::Event<int16_t&, int16_t&> KeyDown;
    container::Event<int16_t&> KeyPress;
    container::Event<int16_t&, int16_t&> KeyUp;
    container::Event<int16_t&, int16_t&> MouseDown;
    container::Event<int16_t&, int16_t&> MouseMove;
    container::Event<int16_t&, int16_t&> MouseUp;
    container::Event<> SuspensionPointsButtonClick;

    // --- the children, for the library -------------------------------------------------------
    container::TextBox& Text1() const { return *text1_; }
    container::Label& lblTip() const { return *lblTip_; }
    container::Label& lblBG() const { return *lblBG_; }
    ColorDown& Down1() const { return *down1_; }

    // Lays the control out (the Resize handling).
    void Layout();

protected:
    explicit EditorFrame(EditorDifferences differences);

    const EditorDifferences& Differences() const { return differences_; }

    // The text let of the editors: sets the edit's text, then the hint rule.
    void PutText(std::u16string_view value);
    // The back colour of the box now (locked or field colour).
    int32_t BoxBackColour() const;
    // Gives the box colour to the surface, the labels and the edit.
    virtual void ApplyBackColour();
    // The theme's text colour in place of black on the dark themes.
    static OLE_COLOR ThemedForeColour(OLE_COLOR colour);
    // Gives the suite's face name to the edit, the labels and the control.
    virtual void ApplyUIFontName();
    // Passes ClipCorner, DrawDarkBorder and NoBorderShadeLine to the small buttons.
    virtual void PassLookToButtons();
    // Places the content; h is the height of "J" in twips.
    virtual void LayoutContent(double h);
    // The edit's key press: by default KeyPress, then the Enter rule.
    virtual void Text1KeyPress(int16_t& KeyAscii);
    // The edit's text changed: by default Change.
    virtual void Text1Change();
    // The slot between the tip and the edit (0: none) and the place of what fills it.
    virtual double PrefixSlot() const { return 0; }
    virtual void PlacePrefix(double left, double top) { (void)left, (void)top; }
    // Reading the properties: no layout runs from BeginReading until
    // FinishReading, so that the height rule sees the stored flags (a stored
    // FlexControlHeight keeps the host's height). FinishReading gives the
    // fonts, colours and buttons' look and lays the control out.
    void BeginReading() { reading_ = true; }
    void FinishReading();
    // The edit's own keys, in the editors' order: "MaxLength" (read
    // unclamped), "PasswordChar", "SelLength", "SelStart", "SelText", "Text"
    // (default the display name).
    void ReadEditKeys(container::PropertyBag& PropBag);
    void WriteEditKeys(container::PropertyBag& PropBag) const;
    // A click of Down1.
    virtual void Down1Click();
    // A click of Down1 on the text boxes, whose button may show an arrow: the
    // control takes the focus, then a down arrow raises downClick and turns
    // up, an up arrow raises upClick and turns down, and a plain "..."
    // button raises SuspensionPointsButtonClick.
    void ArrowOrPointsClick(container::Event<>& downClick, container::Event<>& upClick);
    // The Show handling: back colour, black text, layout, buttons' look.
    virtual void ShowFrame();
    // Builds the children; a derived class adds its own after calling this.
    void UserControl_Initialize() override;
    // The frame's part of a new control: palette, back colour, ClipCorner,
    // DisplayLockedColor, TipColor; the edit's text is the display name.
    void UserControl_InitProperties() override;
    void UserControl_Resize() override { Layout(); }
    void UserControl_Show() override { ShowFrame(); }
    void UserControl_Paint() override;
    void UserControl_EnterFocus() override;
    void UserControl_ExitFocus() override;
    void UserControl_MouseDown(int16_t Button, int16_t Shift, float X, float Y) override;
    void UserControl_MouseMove(int16_t Button, int16_t Shift, float X, float Y) override;
    void UserControl_MouseUp(int16_t Button, int16_t Shift, float X, float Y) override;

    // The space kept for the "..." button (b), the tip's slot (t), 1 pixel (p).
    double ButtonSpace() const;
    double TipSlot() const;
    double PixelX() const;
    double PixelY() const;
    // The hint rule's layout case.
    void LayoutHint();
    // Shows the edit in place of the hint and gives it the focus.
    void RevealEdit(bool focus);

    std::u16string tip_;
    std::u16string tipTextBG_;
    int32_t tipColor_ = 0;
    bool tipRightAlign_ = false;
    bool displayLockedColor_ = true;
    bool showSuspensionPointsButton_ = false;
    bool focusFlag_ = false;

private:
    void ApplyCornerRegion();
    // The focus flag and the border after a focus change.
    void FocusHighlight(bool entered);

    EditorDifferences differences_;
    bool hasFocus_ = false;
    bool layingOut_ = false;
    bool reading_ = false;
    container::TextBox* text1_ = nullptr;
    container::Label* lblTip_ = nullptr;
    container::Label* lblBG_ = nullptr;
    ColorDown* down1_ = nullptr;
};

} // namespace quensel
