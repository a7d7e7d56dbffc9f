// Bottom-area cells: the two adders, lookups, the tab selection, deletion,
// the tab layout and the fitting of the bottom area to its description text.
#include "gridlib/nodes/SuperNodes.h"

#include <cmath>
#include <optional>

#include "platform/base/Numbers.h"
#include "platform/base/ScreenUnits.h"
#include "platform/base/Text.h"
#include "platform/gdi/Fonts.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/SelectedObject.h"

namespace tavorin {

namespace {
// The library's default user-interface font at 9 points (12 pixels at 96 dpi).
ControlFont UiFont9() {
    // The negative height asks GDI for a character height of 12 rather than a cell height, and 400
    // is the normal weight.
    return ControlFont{u"宋体", -12, 400};
}
// Both layout constants are in twips, like Left and Width of a cell. At 96 dpi a pixel is 15
// twips, so tabs start 8 pixels in and stand 4 pixels apart.
constexpr int32_t kFirstTabLeft = 120;
constexpr int32_t kTabGap = 60;

// Text measured the way the library does it without a control: on a memory
// device context compatible with the screen, with the font selected into it
// for the measurer's life.
class ScreenTextMeasurer {
public:
    explicit ScreenTextMeasurer(const ControlFont& font) : dc_(CreateCompatibleDC(HDC{})) {
        LOGFONTW lf{};
        lf.lfHeight = font.Height;
        lf.lfWeight = font.Weight;
        lf.lfItalic = font.Italic ? 1 : 0;
        lf.lfUnderline = font.Underline ? 1 : 0;
        lf.lfStrikeOut = font.StrikeOut ? 1 : 0;
        gdi::SetFaceName(lf, font.FaceName);
        font_.emplace(dc_, CreateFontIndirectW(&lf));
    }
    ~ScreenTextMeasurer() {
        // The font must leave the device context before the context is deleted. Members are
        // destroyed only after this body has run, so without the explicit reset the deselection
        // would reach a context that no longer exists.
        font_.reset();
        DeleteDC(dc_);
    }
    // A copy would delete the same device context a second time.
    ScreenTextMeasurer(const ScreenTextMeasurer&) = delete;
    ScreenTextMeasurer& operator=(const ScreenTextMeasurer&) = delete;

    int32_t Width(const Str& text) const {
        SIZE size{};
        // Empty text and a failed measurement both count as width 0, so neither widens a tab.
        if (text.empty() || !GetTextExtentPoint32W(dc_, text.data(), static_cast<int>(text.size()), &size))
            return 0;
        return size.cx;
    }
    // The height of the text laid out with word breaks, as an edit control
    // does, into a rectangle of that size.
    int32_t WrappedHeight(const Str& text, int32_t width, int32_t height) const {
        // With DT_CALCRECT nothing is drawn and the return value is the text height. The width
        // decides where lines break.
        RECT r{0, 0, width, height};
        return DrawTextW(dc_, text.data(), static_cast<int>(text.size()), &r,
                         DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL);
    }

private:
    HDC dc_;
    std::optional<gdi::SelectedObject> font_;
};
} // namespace

// Cell indexes run from 1 to Count; slot 0 is a placeholder, so 0 can stand for "no cell". The
// pointer refers into the vector and must not be kept across an addition or a deletion.
BottomCellRecord* SuperNodes::BottomCellAt(int32_t i) {
    return i >= 1 && i <= bottom_.Count && i < static_cast<int32_t>(bottom_.Cells.size()) ? &bottom_.Cells[i]
                                                                                          : nullptr;
}
const BottomCellRecord* SuperNodes::BottomCellAt(int32_t i) const {
    return const_cast<SuperNodes*>(this)->BottomCellAt(i);
}

// Appends a cell at the position and size the caller gives and returns its index. No neighbour is
// moved and no width is measured, unlike AddBottomCellEx.
int32_t SuperNodes::AddBottomCell(int32_t Left, int32_t Top, int32_t Width, int32_t Height, const Str& Text,
                                  int32_t EditType, int32_t HorzAlignment, int16_t AuditNo, int32_t Style,
                                  const Str& Parameter, bool Locked, int32_t SiblingCellIndex,
                                  const Str& SubTexts, const Variant& SubTextsDividerSymbol,
                                  bool FontUnderline) {
    BottomCellRecord c;
    c.Left = Left;
    c.Top = Top;
    c.Width = Width;
    c.Height = Height;
    c.Text = Text;
    c.EditType = EditType;
    c.HorzAlignment = HorzAlignment;
    c.SubTexts = SubTexts;
    c.SubTextsDividerSymbol = VariantToText(SubTextsDividerSymbol);
    c.AuditNo = AuditNo;
    c.Parameter = Parameter;
    c.Style = Style;
    c.SiblingCellIndex = SiblingCellIndex;
    c.Locked = Locked;
    c.FontUnderline = FontUnderline;
    // Resizing to Count + 1 creates the placeholder in an empty vector and drops records beyond
    // Count, so the push lands exactly on the index returned. With Count 2 the slots are 0 to 2
    // and the new cell becomes 3.
    bottom_.Cells.resize(static_cast<std::size_t>(bottom_.Count) + 1);
    bottom_.Cells.push_back(std::move(c));
    return ++bottom_.Count;
}

// Text width (widest line) plus the margin, in twips, halves to even.
int32_t SuperNodes::TabWidthTwips(const Str& text, int32_t extraPixels) const {
    int32_t textPixels = 0;
    const ControlFont font = UiFont9();
    // A live control measures the text itself; without one the same font is measured on a memory
    // device context, so tabs can be laid out before or after a control is attached.
    if (auto control = Control()) {
        for (const Str& line : base::Split(text, u"\r\n"))
            textPixels = std::max(textPixels, control->MeasureTextWidth(font, line));
    } else {
        ScreenTextMeasurer measurer(font);
        for (const Str& line : base::Split(text, u"\r\n"))
            textPixels = std::max(textPixels, measurer.Width(line));
    }
    // The margin is added in pixels before the conversion: 40 pixels of text and a margin of 11
    // make 51 pixels, which is 765 twips at 96 dpi.
    return base::CLng(base::PixelsToTwips(textPixels + extraPixels, base::Axis::X));
}

int32_t SuperNodes::AddBottomCellEx(const Str& Text, int32_t Style, const Str& Parameter, bool BeginGroup,
                                    int16_t PopdownHandle, const Str& TipText) {
    // A plain tab gets 11 extra pixels, one that begins a group 14, and a popdown handle adds 11
    // more, so a group tab with a popdown gets 25.
    int32_t extra = (BeginGroup ? 14 : 11) + (PopdownHandle != 0 ? 11 : 0);
    int32_t left = kFirstTabLeft;
    // The new tab goes to the right of the cell with the highest index, whatever its style. After
    // a cell at 120 that is 765 wide, it starts at 120 + 765 + 60 = 945.
    if (const BottomCellRecord* last = BottomCellAt(bottom_.Count))
        left = last->Left + last->Width + kTabGap;
    BottomCellRecord c;
    c.Left = left;
    c.Top = 0;
    c.Width = TabWidthTwips(Text, extra);
    c.Height = rowHeight_;
    c.Text = Text;
    c.EditType = xEditLocked;
    c.HorzAlignment = xAlignCenter;
    c.Parameter = Parameter;
    c.Style = Style;
    c.TipText = TipText;
    c.PopdownHandle = PopdownHandle;
    c.BeginGroup = BeginGroup;
    bottom_.Cells.resize(static_cast<std::size_t>(bottom_.Count) + 1);
    bottom_.Cells.push_back(std::move(c));
    return ++bottom_.Count;
}

Variant SuperNodes::ClearBottomCells() {
    // One blank record stays behind as slot 0, which keeps the next cell added at index 1.
    bottom_.Cells.assign(1, BottomCellRecord{});
    bottom_.Count = 0;
    SetBottomAreaCellsRowsCount(1);
    return Variant{};
}

int32_t SuperNodes::GetBottomCellIndexByParameter(const Str& sParameter) const {
    // The comparison is exact, and among cells with equal parameters the lowest index wins; 0
    // means no match.
    for (int32_t i = 1; i <= bottom_.Count; ++i)
        if (bottom_.Cells[i].Parameter == sParameter)
            return i;
    return 0;
}

int32_t SuperNodes::SelectedBottomCellIndex() const {
    for (int32_t i = 1; i <= bottom_.Count; ++i)
        if (bottom_.Cells[i].Selected)
            return i;
    return 0;
}

// Rewrites the flag of every cell, so at most one is selected afterwards. A value outside 1 to
// Count, such as 0, clears the selection.
void SuperNodes::SetSelectedBottomCellIndex(int32_t value) {
    for (int32_t i = 1; i <= bottom_.Count; ++i)
        bottom_.Cells[i].Selected = i == value;
}

void SuperNodes::SetSelectedBottomCell(int32_t n) {
    // An invalid index leaves the present selection alone here, whereas SetSelectedBottomCellIndex
    // would clear it.
    if (!BottomCellAt(n))
        return;
    SetSelectedBottomCellIndex(n);
}

Str SuperNodes::SelectedBottomCellText() const {
    const BottomCellRecord* c = BottomCellAt(SelectedBottomCellIndex());
    return c ? c->Text : Str{};
}
// Does nothing without a selection. Only the text changes; Width and the places of later cells
// stay as they are until RecalcBottomCellsTabSize runs.
void SuperNodes::SetSelectedBottomCellText(const Str& value) {
    if (BottomCellRecord* c = BottomCellAt(SelectedBottomCellIndex()))
        c->Text = value;
}
Str SuperNodes::SelectedBottomCellParameter() const {
    const BottomCellRecord* c = BottomCellAt(SelectedBottomCellIndex());
    return c ? c->Parameter : Str{};
}
void SuperNodes::SetSelectedBottomCellParameter(const Str& value) {
    if (BottomCellRecord* c = BottomCellAt(SelectedBottomCellIndex()))
        c->Parameter = value;
}

void SuperNodes::DeleteAllBottomCellTabs() {
    // Starts with the placeholder for slot 0, so the kept cells are numbered from 1 again in their
    // old order.
    std::vector<BottomCellRecord> kept(1);
    for (int32_t i = 1; i <= bottom_.Count; ++i)
        if (bottom_.Cells[i].Style != xBottomCellTab)
            kept.push_back(std::move(bottom_.Cells[i]));
    int32_t left = kFirstTabLeft;
    // The remaining cells are packed from the left with their widths unchanged: widths of 300 and
    // 450 give Left values of 120 and 480.
    for (std::size_t i = 1; i < kept.size(); ++i) {
        kept[i].Left = left;
        left += kept[i].Width + kTabGap;
    }
    bottom_.Cells = std::move(kept);
    bottom_.Count = static_cast<int32_t>(bottom_.Cells.size()) - 1;
}

void SuperNodes::DeleteSelectedBottomCell() {
    int32_t n = SelectedBottomCellIndex();
    if (n == 0)
        return;
    bottom_.Cells.erase(bottom_.Cells.begin() + n);
    --bottom_.Count;
    // The cell that moved into the gap is selected, or the new last one: deleting 3 of 3 selects
    // 2. When the only cell goes, the minimum is 0 and nothing is selected. Count must already be
    // lowered, since it bounds both this minimum and the loop in the setter.
    SetSelectedBottomCellIndex(std::min(n, bottom_.Count));
    RecalcBottomCellsTabSize();
}

void SuperNodes::RecalcBottomCellsTabSize() {
    int32_t left = kFirstTabLeft;
    for (int32_t i = 1; i <= bottom_.Count; ++i) {
        BottomCellRecord& c = bottom_.Cells[i];
        // The margins here are 7 or 10 pixels plus 11 for a popdown, not the 11 or 14 of
        // AddBottomCellEx, so this pass sets widths of its own.
        int32_t extra = (c.BeginGroup ? 10 : 7) + (c.PopdownHandle != 0 ? 11 : 0);
        c.Left = left;
        c.Width = TabWidthTwips(c.Text, extra);
        left += c.Width + kTabGap;
    }
}

void SuperNodes::AutoFitBottomText() {
    int32_t rows;
    // Outside the text style the area is sized by its cell rows, with at least one row.
    if (BottomAreaStyle() != xBottomAreaStyleText) {
        rows = BottomAreaCellsRowsCount() > 0 ? BottomAreaCellsRowsCount() : 1;
    } else if (BottomAreaDescriptionText().empty()) {
        rows = 1;
    } else {
        float fx = 0, fy = 0;
        int32_t h = GetRowHeightPixels(fx, fy);
        int64_t w = static_cast<int64_t>(AllColsWidthAfterSplit()) + AllColsWidthBeforeSplit() +
                    GetVisibleTreeWidth() + GetVisibleFixedColWidth();
        int32_t t;
        // fx scales the summed column widths to pixels, and 14 pixels are added. This is the width
        // at which the description wraps.
        const int32_t width = base::CLng(static_cast<double>(fx) * static_cast<double>(w) + 14);
        if (auto control = Control()) {
            t = control->MeasureWrappedTextHeight(UiFont9(), BottomAreaDescriptionText(), width);
        } else {
            t = ScreenTextMeasurer(UiFont9()).WrappedHeight(BottomAreaDescriptionText(), width, h - 6);
        }
        // Rounds up to whole rows with 5 pixels to spare: a text of 36 pixels and rows of 20 give
        // floor(41 / 20) + 1 = 3. A row height of 0 or less falls back to one row and avoids the
        // division.
        rows = h > 0 ? static_cast<int32_t>(std::floor((t + 5.0) / h)) + 1 : 1;
    }
    if (rows != bottomRowsCount_)
        SetBottomRowsCount(rows);
}

} // namespace tavorin
