// The small members: the effective colours from the library theme, the
// library-wide grid settings, row heights, twips and pixels, the main scroll
// bars' members, repaint and activation, and the control's text measures.
#include <algorithm>
#include <initializer_list>

#include "gridlib/services/mdlDeclare.h"
#include "gridlib/services/mdlFunction.h"
#include "gridlib/services/mdlThemeColor.h"
#include "gridlib/treegrid/Ramora.h"
#include "platform/base/ErrorInfo.h"
#include "platform/base/Numbers.h"
#include "platform/base/Text.h"
#include "platform/container/Screen.h"
#include "platform/gdi/Color.h"
#include "platform/gdi/SelectedObject.h"
#include "platform/gdi/ThemeTraits.h"

namespace tavorin {

using gdi::ThemeId;

namespace {

// A screen-compatible context with a font selected, released when it ends.
class TextContext {
public:
    // The null HDC asks for a memory context that matches the screen, so measuring needs no
    // window.
    explicit TextContext(const LOGFONTW& font)
        : dc_(CreateCompatibleDC(HDC{})), font_(dc_, CreateFontIndirectW(&font)) {}
    ~TextContext() {
        // Restored by hand because the destructor of font_ runs only after this body, when the
        // context it was selected into would already be deleted.
        font_.Restore();
        DeleteDC(dc_);
    }
    // A copy would delete the same context twice.
    TextContext(const TextContext&) = delete;
    TextContext& operator=(const TextContext&) = delete;
    HDC dc() const { return dc_; }

private:
    // Must stay declared before font_: members are initialised in the order of declaration, and
    // font_ selects into this context.
    HDC dc_;
    gdi::SelectedObject font_;
};

LOGFONTW ToLogFont(const ControlFont& font) {
    LOGFONTW lf;
    lf.lfHeight = font.Height;
    lf.lfWeight = font.Weight;
    lf.lfItalic = font.Italic ? 1 : 0;
    lf.lfUnderline = font.Underline ? 1 : 0;
    lf.lfStrikeOut = font.StrikeOut ? 1 : 0;
    const std::size_t n = std::min<std::size_t>(font.FaceName.size(), LF_FACESIZE - 1);
    std::copy_n(font.FaceName.begin(), n, lf.lfFaceName);
    return lf;
}

} // namespace

// --- colours ---------------------------------------------------------------------------------

int32_t Ramora::HeaderColor() const {
    using namespace mdlThemeColor;
    // The Office 2016 style wins over both the theme and the flat mode.
    if (Office2016Style)
        return Office2016GrayColor;
    const gdi::ThemeTraits& theme = gdi::ThemeOf(ThemeName);
    // Either switch is enough: the library-wide one flattens every control, the property only this
    // one.
    const bool flat = GlobalFlatMode || props_.FlatMode;
    // Only BLUE keeps the plain light colour when flat; DARKBLUE, which shares
    // BLUE's separators, takes the lightened header of the other light themes.
    if (!theme.Is(ThemeId::Black) && flat && !theme.Is(ThemeId::Blue) && !theme.usesPalette)
        return ShiftColorXP(GlobalLightColor, 68);
    // Reached by every theme when not flat, and when flat by Black, Blue and the palette themes.
    return GlobalLightColor2;
}

int32_t Ramora::HeaderSepColor() const {
    using namespace mdlThemeColor;
    const gdi::ThemeTraits& theme = gdi::ThemeOf(ThemeName);
    int32_t colour;
    // Palette themes use the grid colour in both modes. The blue trait counts only when flat and
    // is tested before the palette. The remaining themes scale the header colour, by 168 when flat
    // and by 218 otherwise.
    if (GlobalFlatMode || props_.FlatMode) {
        if (theme.blue)
            colour = RGB(205, 212, 221);
        else if (theme.usesPalette)
            colour = props_.GridColor;
        else
            colour = ScaleColor(GlobalLightColor2, 168);
    } else {
        colour = theme.usesPalette ? props_.GridColor : ScaleColor(GlobalLightColor2, 218);
    }
    // Here the Office 2016 style shifts the colour chosen above, whereas in HeaderColor it
    // replaces the theme's colour altogether.
    return Office2016Style ? ShiftColorXP(colour, 118) : colour;
}

int32_t Ramora::BackColorBK() const {
    if (!props_.UseDefinedBackColor)
        return mdlThemeColor::GlobalBackColor;
    // A negative DefinedBackColor selects the theme's light colour. Zero is a real colour, black,
    // and is returned as it is.
    return props_.DefinedBackColor < 0 ? mdlThemeColor::GlobalLightColor : props_.DefinedBackColor;
}

int32_t Ramora::BorderColor() const {
    return mdlThemeColor::GlobalBorderColor;
}

// The first source that applies wins: the control's defined colour, the library-wide one, then the
// property. The defined colour has its own flag, so even 0 works there, while a library-wide value
// of 0 or less counts as not set.
int32_t Ramora::GetGridColor() const {
    if (vars_.UseDefinedGridColor)
        return vars_.DefinedGridColor;
    if (mdlThemeColor::GlobalGridColor > 0)
        return mdlThemeColor::GlobalGridColor;
    return props_.GridColor;
}

// --- library-wide settings and row heights -------------------------------------------------------

void Ramora::SetGlobalHeaderColor(int32_t newGlobalHeaderColor) {
    // Written to the library-wide variable, so every control that reads it is affected. Nothing is
    // repainted here, and the same holds for the two setters below.
    mdlThemeColor::GlobalLightColor2 = newGlobalHeaderColor;
}

void Ramora::SetGlobalFlatMode(bool newGlobalFlatMode) {
    mdlThemeColor::GlobalFlatMode = newGlobalFlatMode;
}

void Ramora::SetGlobalHighLightMode(bool newGlobalHighLightMode) {
    mdlThemeColor::GlobalHighLightMode = newGlobalHighLightMode;
}

void Ramora::SetGlobalRowHeight(int32_t newGlobalRowHeight) {
    mdlThemeColor::GlobalRowHeight = newGlobalRowHeight;
    // Zero means the default height: it is stored as 0 in the library-wide setting, while this
    // control gets DefaultRowHeight. The rows of other controls are not touched here.
    SetRowHeight(newGlobalRowHeight == 0 ? DefaultRowHeight : newGlobalRowHeight);
}

void Ramora::SetRowHeight(int32_t newRowHeight) {
    // Every row computation divides by the row height: a height below 1 is refused.
    if (newRowHeight < 1)
        return;
    rowHeight_ = newRowHeight;
    // The stores keep row heights of their own, so the new one is passed to each that exists. The
    // checks allow a call before the stores are made.
    if (mainNodes_)
        mainNodes_->SetRowHeight(newRowHeight);
    if (subNodesRegions_) {
        subNodesRegions_->SetRowHeight(newRowHeight);
        // Setting the collection's height is not relied on to reach the regions already in it;
        // each is set as well.
        for (const auto& nested : subNodesRegions_->NewEnum())
            nested->SetRowHeight(newRowHeight);
    }
}

// Unlike SetRowHeight this needs the main store to exist. The store takes the total of all header
// rows, counted after the layout is recalculated: a height of 300 with two header rows passes 600.
void Ramora::SetHeaderRowHeight(int32_t newHeaderRowHeight) {
    headerRowHeight_ = newHeaderRowHeight;
    mainNodes_->RecalcHeaderRowsLayout();
    mainNodes_->SetAllHeaderRowsHeight(newHeaderRowHeight * mainNodes_->HeaderRowsCount());
}

// --- sizes ------------------------------------------------------------------------------------------

int32_t Ramora::GetSizeXByPixels(int32_t TwipSizeX) const {
    // Takes twips and returns pixels, whatever the name suggests: at 15 twips to the pixel, 300
    // gives 20.
    return base::CLng(ScaleX(TwipSizeX, container::vbTwips, container::vbPixels));
}

int32_t Ramora::GetSizeYByPixels(int32_t TwipSizeY) const {
    return base::CLng(ScaleY(TwipSizeY, container::vbTwips, container::vbPixels));
}

void Ramora::SetScrollSize(int32_t thisSizeByPixels) {
    // Kept even when the bars cannot take it yet, for instance at design time.
    scrollSize_ = thisSizeByPixels;
    if (Ambient().UserMode() && BarsUsable())
        mainBars_.Pair->SetScrollSize(thisSizeByPixels);
}

void Ramora::SetTabMaxWidth(int32_t thisWidthByPixels) {
    // The width is not kept in the control, so a call made while the bars are not usable has no
    // effect.
    if (Ambient().UserMode() && BarsUsable())
        mainBars_.Pair->SetTabMaxWidth(thisWidthByPixels);
}

int32_t Ramora::GetRightNodesAreaWidth() const {
    // Zero when the area is hidden or has no store, so callers can subtract the result without a
    // check of their own.
    return props_.RightNodesVisible && rightNodes_ ? rightNodes_->Width() + rightNodes_->GripperSize() : 0;
}

int32_t Ramora::GetBottomNodesAreaHeight() const {
    return props_.BottomNodesVisible && bottomNodes_ ? bottomNodes_->Height() + bottomNodes_->GripperSize()
                                                     : 0;
}

// Starts from the screen's width in pixels, takes off the fixed columns and 22 pixels, and turns
// the rest back into twips. With 1920 pixels, a factor of 1/15 and fixed columns of 3000 twips,
// that is 1920 - 200 - 22 = 1698 pixels, or 25470 twips.
int32_t Ramora::GetWidthFitScreen(const SuperNodes&) {
    const double screenPixels = container::Screen.Width() / container::Screen.TwipsPerPixelX();
    return base::CLng(
        (screenPixels - static_cast<double>(factorX_) * mainNodes_->GetVisibleFixedColWidth() - 22) /
        factorX_);
}

// Reading the height also fills in missing settings. With a size of 0, a row height of 300 and 5
// rows, it stores and returns 1500. Once the size is not zero it is returned unchanged, even if
// the row height changes later.
int32_t Ramora::GetSimplifiedSubNodesAreaHeight() {
    if (props_.SimplifiedSubNodesRowsCount == 0)
        props_.SimplifiedSubNodesRowsCount = DefaultSimplifiedRows;
    if (vars_.SimplifiedSubNodesSize == 0)
        vars_.SimplifiedSubNodesSize = rowHeight_ * props_.SimplifiedSubNodesRowsCount;
    return vars_.SimplifiedSubNodesSize;
}

int32_t Ramora::GetMainNodesClientHeight() {
    // Takes off one pixel when maximized to the parent and two otherwise: 6000 twips at 15 to the
    // pixel leave 5970 when not maximized.
    int32_t h = base::CLng(InnerHeight() - (props_.MaximizedToParent ? 1 : 2) * TwipsPerPixelY());
    // The simplified area takes its height from the main rows, but never so much that less than
    // the header rows is left.
    if (props_.SimplifiedSubNodesMode != 0 && SimplifiedSubNodes() && props_.SimplifiedSubNodesVisible)
        h = std::max(h - GetSimplifiedSubNodesAreaHeight(), mainNodes_->AllHeaderRowsHeight());
    return h;
}

// --- main scroll bars --------------------------------------------------------------------------------

SuperScrollBars& Ramora::Bars() const {
    // Gives callers an error they can catch instead of a null dereference. Every member that goes
    // through Bars() can therefore throw error 91 while the bars do not exist.
    if (!mainBars_.Pair)
        throw base::ErrorInfo(91, u"Object variable or With block variable not set", u"Ramora");
    return *mainBars_.Pair;
}

bool Ramora::MainHorzScrollBarVisible() {
    return Bars().Visible(efsHorizontal);
}

bool Ramora::MainVertScrollBarVisible() {
    return Bars().Visible(efsVertical);
}

// Sets bar and region together so that they agree. The Scroll event is held back, so
// OnMainBarScroll does not run, and nothing is repainted or reported here; that is left to the
// caller. The vertical twin works the same way.
void Ramora::SetMainHorzScrollValue(int32_t lValue) {
    Bars().Value_NoRaiseScrollEvent(efsHorizontal, static_cast<float>(lValue));
    mainNodes_->SetScrollX(lValue);
}

void Ramora::SetMainVertScrollValue(int32_t lValue) {
    Bars().Value_NoRaiseScrollEvent(efsVertical, static_cast<float>(lValue));
    mainNodes_->SetScrollY(lValue);
}

// Takes the end from the bar's own maximum, not from the region's as OnMainBarMaxArrow does, and
// neither repaints nor reports the move. A hidden bar leaves the scroll value alone.
void Ramora::Scroll2End(EFSScrollBarConstants& eBar) {
    SuperScrollBars& bars = Bars();
    if (!bars.Visible(eBar))
        return;
    const int32_t m = bars.Max(eBar);
    bars.Value_NoRaiseScrollEvent(eBar, static_cast<float>(m));
    if (eBar == efsVertical)
        mainNodes_->SetScrollY(m);
    else
        mainNodes_->SetScrollX(m);
}

void Ramora::RefreshMainScrollBarStatus() {
    SuperNodes& main = *mainNodes_;
    const int32_t content = main.GetVisibleFixedColWidth() + main.GetVisibleTreeWidth() +
                            main.AllColsWidthBeforeSplit() + main.AllColsWidthAfterSplit();
    // Zero without nested regions, which makes the extra width below zero too. With content 9000
    // wide and a region reaching 10500, the extra is 1500.
    const int32_t maxRight = subNodesRegions_ ? subNodesRegions_->MaxRight() : 0;
    // Nested regions that stick out widen the horizontal range.
    const int32_t extra = maxRight > content ? maxRight - content : 0;
    // Height and width are what is left for the main region once the margins and the bottom or
    // right area are taken off.
    const int32_t height =
        base::CLng(InnerHeight() - props_.TopMargin - props_.BottomMargin - GetBottomNodesAreaHeight());
    const int32_t width =
        base::CLng(InnerWidth() - props_.LeftMargin - props_.RightMargin - GetRightNodesAreaWidth());
    RecalcMainNodesScrollRange(main, width, height, extra);
}

// --- repaint and activation -------------------------------------------------------------------------------

void Ramora::Refresh() {
    // The class name is needed: an unqualified call would call this same method again without end.
    container::UserControl::Refresh();
}

// Imitates a left click at the client area's top left corner. The messages are posted, so they are
// handled only when the message loop next runs, after this method has returned.
void Ramora::Activate() {
    PostMessageW(hWnd(), WM_LBUTTONDOWN, 0, MAKELPARAM(0, 0));
    PostMessageW(hWnd(), WM_LBUTTONUP, 0, MAKELPARAM(0, 0));
}

void Ramora::ActivateByTab() {
    if (!props_.TabStyle)
        return;
    // The tabs belong to the horizontal bar, so the click goes to that bar's window instead of the
    // control's. Without bars this throws error 91.
    HWND bar = Bars().HorzScrollBar()->hWnd();
    PostMessageW(bar, WM_LBUTTONDOWN, 0, MAKELPARAM(0, 0));
    PostMessageW(bar, WM_LBUTTONUP, 0, MAKELPARAM(0, 0));
}

// --- text measures
// -------------------------------------------------------------------------------------------

ControlFont Ramora::GetLogFont() {
    // A control without a font of its own is measured with the UI font.
    container::StdFontPtr font = Font() ? Font() : UIFont(nullptr);
    // The height depends on the screen's vertical resolution, so the result suits measuring on a
    // screen context such as TextContext.
    const LOGFONTW lf = font->ToLogFont(container::ScreenDpi(container::Axis::Y));
    ControlFont out;
    out.FaceName = std::u16string(lf.lfFaceName);
    out.Height = lf.lfHeight;
    out.Weight = lf.lfWeight;
    out.Italic = lf.lfItalic != 0;
    out.Underline = lf.lfUnderline != 0;
    out.StrikeOut = lf.lfStrikeOut != 0;
    return out;
}

int32_t Ramora::MeasureTextWidth(const ControlFont& font, std::u16string_view text) {
    if (text.empty())
        return 0;
    TextContext context(ToLogFont(font));
    // Starts at zero, so a measurement that fails gives a width of 0.
    SIZE extent{0, 0};
    GetTextExtentPoint32W(context.dc(), text.data(), static_cast<int>(text.size()), &extent);
    return extent.cx;
}

int32_t Ramora::MeasureWrappedTextHeight(const ControlFont& font, std::u16string_view text, int32_t width) {
    if (text.empty())
        return 0;
    TextContext context(ToLogFont(font));
    // Only the width is given. DT_CALCRECT draws nothing and moves the bottom edge down to fit the
    // wrapped lines, so the height can be read from the rectangle afterwards.
    RECT r{0, 0, width, 0};
    const std::u16string copy(text);
    // DT_NOPREFIX measures an ampersand as an ordinary character, and DT_EDITCONTROL lays the text
    // out as a multi-line edit box would.
    DrawTextW(context.dc(), copy.c_str(), static_cast<int>(copy.size()), &r,
              DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX);
    return r.bottom - r.top;
}

} // namespace tavorin
