// The tree column of one row: the dotted tree lines, the expand box, the
// check or option box, the image, the node text with its alert mark, the
// bottom elements and the comment; at the right end of the column the node
// button, the remark elements and the exclamation, question and accept marks.
// The row background and the row's lines are the nodes painter's.
#include "gridlib/nodes/Variant.h"
#include "gridlib/services/mdlThemeColor.h"
#include "gridlib/treegrid/RamoraPainter.h"
#include "gridlib/treegrid/RamoraPainterDetail.h"
#include "platform/base/Numbers.h"

namespace tavorin {

using namespace paintdetail;

namespace {

// The picture of a node's expand box; false when it gets none.
bool ExpandBoxPicture(Ramora& g, const SuperNodes& nodes, int32_t node, GridPicture& picture) {
    // picture is written only on the paths that return true. In simplified mode a node with a
    // nested region is treated like one without, so the box then tells only about its children.
    const bool simplified = g.SimplifiedSubNodesMode() != 0;
    const bool rootOut = nodes.Node_RootIndentOut(node) && nodes.RootIndentOut();
    const int32_t level = nodes.Node_LevelBase1(node);
    const bool children = nodes.Node_ChildIndex(node) >= 1;
    const bool expanded = nodes.Node_Expanded(node);
    if (nodes.Node_SubNodesKeyIndex(node) < 1 || simplified) {
        // A first-level node gets a box only if both the node and its region indent the root;
        // deeper nodes pass in any case.
        if (!(rootOut || level > 1))
            return false;
        // Comes before the plain boxes, so in the main region a node that can add a nested region
        // gets its box even without children.
        if (nodes.KeyIndex() == MainNodesKeyIndex && g.AutoAddSubNodes() && nodes.Node_AutoAddSubNodes(node) &&
            !simplified) {
            picture = !children  ? GridPicture::AddSubNodes
                      : expanded ? GridPicture::MinusAddSubNodes
                                 : GridPicture::PlusAddSubNodes;
            return true;
        }
        if (children) {
            const bool flat = mdlThemeColor::GlobalFlatMode || g.FlatMode();
            picture = flat ? (expanded ? GridPicture::ExpandedNodes : GridPicture::CollapsedNodes)
                           : (expanded ? GridPicture::Minus : GridPicture::Plus);
            return true;
        }
        // A first-level node reaching this point has no children and has its root indented, as the
        // test above let it through.
        if (level == 1 && nodes.DrawPlusMarkWhenFirstLevelIndent()) {
            picture = GridPicture::Plus;
            return true;
        }
        return false;
    }
    if (!(rootOut || level != 1))
        return false;
    // With children and a nested region the picture joins two states: plus or minus for the
    // children, expanded or collapsed for the region. Open children with a hidden region give
    // MinusCollapsed.
    const bool shown = nodes.Node_SubNodesVisible(node);
    if (children)
        picture = expanded ? (shown ? GridPicture::MinusExpanded : GridPicture::MinusCollapsed)
                           : (shown ? GridPicture::PlusExpanded : GridPicture::PlusCollapsed);
    else
        picture = shown ? GridPicture::SubNodesExpanded : GridPicture::SubNodesCollapsed;
    return true;
}

// Style 1 is a check box with three states, where a status other than 1 or 2 counts as unchecked.
// Other styles are option boxes, which have two.
GridPicture CheckPicture(int32_t style, int32_t status, bool disabled) {
    if (style == 1) {
        if (disabled)
            return status == 1 ? GridPicture::Check1Disable
                   : status == 2 ? GridPicture::Check2Disable
                                 : GridPicture::Check0Disable;
        return status == 1 ? GridPicture::Check1Enable
               : status == 2 ? GridPicture::Check2Enable
                             : GridPicture::Check0Enable;
    }
    if (disabled)
        return status == 0 ? GridPicture::Option0Disable : GridPicture::Option1Disable;
    // An enabled option box whose status is neither 0 nor 1 takes the disabled picture of the set
    // option.
    return status == 0 ? GridPicture::Option0Enable
           : status == 1 ? GridPicture::Option1Enable
                         : GridPicture::Option1Disable;
}

} // namespace

// The geometry object gives the span of each element, and an element that would pass treeRight is
// left out rather than clipped. Node_DontDrawText drops everything from the expand box to the
// comment, but not the tree lines or what stands at the right end. That last group is laid out
// from the column's right edge leftwards.
void RamoraPainter::DrawTreeColumn(const RowPaintContext& row, int32_t treeRight, int32_t bottomArea,
                                   int32_t rightMargin) {
    using namespace mdlThemeColor;
    SuperNodes& nodes = *row.Nodes;
    const int32_t node = row.NodeIndex;
    const RECT& R0 = row.Row;
    const int32_t mid = (R0.top + R0.bottom) / 2;
    const int32_t level = nodes.Node_LevelBase1(node);

    // Tree lines.
    if (nodes.DrawTreeLines() && !nodes.OmitAnyTreeIndent() && (level != 1 || nodes.RootIndentOut())) {
        int32_t x0 = 0, x1 = 0;
        geo_.GetExpandBoxLeftRight(nodes, node, x0, x1);
        const int32_t colour = g_.TreeLineColor();
        // The vertical line runs on below only if a sibling follows, and starts at the middle for
        // node 1, which has nothing above it. In a row from 100 to 120 a last child gets 100 to
        // 110, and its branch to the right lies at 109.
        if (x0 + 5 < treeRight) {
            if (nodes.Node_NextIndex(node) > 0)
                DrawDottedVertLine(colour, x0 + 4, node == 1 ? mid : R0.top, R0.bottom);
            else if (node != 1)
                DrawDottedVertLine(colour, x0 + 4, R0.top, mid);
            DrawDottedHorzLine(colour, mid - 1, x0 + 5, x0 + 13);
        }
        // Each ancestor with a later sibling has a line passing through this row, 18 pixels
        // further left per level. With x0 at 58 the parent's line is at 44 and the grandparent's
        // at 26. The loop header counts d, so a skipped ancestor still takes up its level.
        int32_t d = 1;
        for (int32_t a = nodes.Node_ParentIndex(node); a > 0; a = nodes.Node_ParentIndex(a), ++d) {
            const int32_t x = x0 - 18 * d;
            if (nodes.Node_IsSep(a) || nodes.Node_NextIndex(a) <= 0 || x + 5 >= treeRight)
                continue;
            // Without a root indent the first level has no room of its own for a line.
            if (nodes.Node_LevelBase1(a) == 1 && !nodes.RootIndentOut())
                continue;
            DrawDottedVertLine(colour, x + 4, R0.top, R0.bottom);
        }
    }

    if (!nodes.Node_DontDrawText(node)) {
        // Expand box.
        int32_t x0 = 0, x1 = 0;
        geo_.GetExpandBoxLeftRight(nodes, node, x0, x1);
        GridPicture picture{};
        // The picture is chosen only once the box is known to fit the column and to lie in the
        // part being painted.
        if (x1 <= treeRight && Visible(x0, R0.top, x1, R0.bottom) && ExpandBoxPicture(g_, nodes, node, picture))
            DrawPicture(picture, x0, base::CLng((R0.top + R0.bottom - 10) / 2.0), 12, 12);

        // Check or option box.
        const int32_t ownStyle = nodes.Node_CheckBoxStyle(node);
        // A node style of 0 switches the box off, -1 takes the region's style, and a positive one
        // stands for itself even if the region has none.
        if ((ownStyle > 0 || nodes.CheckBoxStyle() > 0) && ownStyle != 0) {
            geo_.GetNodeCheckBoxLeftRight(nodes, node, x0, x1);
            const int32_t status = nodes.Node_CheckStatus(node);
            // The box may end one pixel past the column. A status other than 1 is drawn only if
            // the region asks for unchecked icons.
            if (x1 <= treeRight + 1 && Visible(x0, R0.top, x1, R0.bottom) &&
                (status == 1 || nodes.AlwaysDrawMainNodeUncheckedIcon())) {
                const int32_t style = ownStyle == -1 ? nodes.CheckBoxStyle() : ownStyle;
                const GridPicture box = CheckPicture(style, status, nodes.Node_Disabled(node));
                const int32_t y = base::CLng((R0.top + R0.bottom - 14) / 2.0);
                if (style == 1)
                    DrawPicture(box, x0, y, 14, 14);
                else
                    DrawPicture(box, x0, y);
            }
        }

        // Image: a picture of the control's list, or the icon of a file type.
        const Variant image = nodes.Node_ImageIndex(node);
        const std::u16string* extension = std::get_if<std::u16string>(&image);
        // A text that reads as a number, such as "12", counts as a list index; other non-empty
        // text is taken as a file extension.
        const bool numeric = IsNumericVariant(image) || (extension && base::IsNumeric(*extension));
        if (numeric || (extension && !extension->empty())) {
            geo_.GetNodeIconLeftRight(nodes, node, x0, x1);
            if (x1 <= treeRight && Visible(x0, R0.top, x1, R0.bottom)) {
                const int32_t y = base::CLng((R0.top + R0.bottom - 16) / 2.0);
                // The index must lie above 0 and within 32767, the most an int16_t holds; a 0, as
                // number or as text, draws nothing.
                if (!numeric)
                    Pictures().DrawFileTypeIcon(dc_, x0 + 1, y, *extension);
                else if (const double v = extension ? base::Val(*extension) : VariantToDouble(image);
                         v > 0 && v <= 32767)
                    DrawListImage(x0 + 1, y, static_cast<int16_t>(base::CLng(v)));
            }
        }

        // Text with its alert mark, then the bottom elements.
        int32_t tl = 0, tr = 0;
        // tl and tr are used again below for the alert mark, the bottom elements and a comment
        // under the text.
        geo_.GetNodeTextLeftRight(nodes, node, false, tl, tr);
        // If the text span does not fit the column, the alert mark and the bottom elements are
        // dropped along with the text.
        if (tr <= treeRight + 1) {
            RECT T{tl, R0.top, tr - rightMargin, R0.bottom - bottomArea};
            if (Visible(T)) {
                ScopedFont font(dc_, Styled(g_.paint_.LogFont, nodes.Node_Bold(node), nodes.Node_Italic(node),
                                            nodes.Node_Underline(node)));
                int32_t colour = nodes.Node_ForeColor(node);
                if (nodes.Node_Disabled(node))
                    colour = Grey168;
                else if (colour < 0) {
                    // The order is: grey for a disabled node, then its own colour, with a negative
                    // one meaning none. What is left is black in a dark theme for a
                    // separator-styled node without a back colour of its own, else the highlight's
                    // or the theme's colour.
                    const bool plainBack = nodes.Node_SepBackColor(node) != 0 || !nodes.Node_SepStyle(node);
                    if (!plainBack && Theme().dark)
                        colour = 0;
                    else
                        colour = row.Highlighted ? row.HighlightForeColor : GlobalForeColor;
                }
                SetTextColor(dc_, static_cast<COLORREF>(colour));
                T.left += 1;
                T.right -= 1;
                // Joined in the same order as in the overflow tests of the tool tips, which have
                // to measure the text drawn here.
                const std::u16string text =
                    Cut600(nodes.Node_Note(node) + nodes.Node_Text(node) + nodes.Node_PostNote(node));
                const int16_t wordBreak = nodes.Node_WordBreak(node);
                // -1 leaves the choice to the region, where both 1 and 2 wrap; any other value
                // than 1 at the node itself means one line.
                const bool wraps =
                    wordBreak == 1 || (wordBreak == -1 && (nodes.WordBreak() == 1 || nodes.WordBreak() == 2));
                int32_t alignment = nodes.Node_Alignment(node);
                if (alignment == -1)
                    alignment = nodes.MainNodeAlignment();
                const int16_t vAlign = nodes.Node_VertAlignment(node);
                if (wraps) {
                    DrawFittedText(text, T, row.LineHeight, alignment, vAlign, nodes.Node_TopMargin(node));
                } else {
                    // Here the margin is scaled and added to the top: 4 at factor 1.5 moves it by
                    // 6. The wrapping branch hands the margin over unscaled instead.
                    T.top += base::CLng(g_.GetFactorY() * nodes.Node_TopMargin(node));
                    // DT_SINGLELINE is also what makes the vertical flags below take effect.
                    // DT_PATH_ELLIPSIS shortens a long text in its middle.
                    UINT format = DT_SINGLELINE | DT_NOPREFIX | DT_PATH_ELLIPSIS;
                    if (alignment == 1)
                        format |= DT_CENTER;
                    else if (alignment != 0)
                        format |= DT_RIGHT;
                    if (vAlign == 1)
                        format |= DT_VCENTER;
                    else if (vAlign != 0)
                        format |= DT_BOTTOM;
                    Text(dc_, text, T, format);
                }
                // A tip text can call for the mark too, if the region wants that. The mark goes to
                // tl, as T has been moved inwards by now.
                if (nodes.Node_AlertMark(node) ||
                    (!nodes.Node_TipText(node).empty() && nodes.DrawMainNodeAlertMarkOnTipTexts()))
                    DrawAlertMarkTopLeft(g_.AlertMarkColor(), tl, R0.top);
            }
            // Outside the test of T on purpose of layout: the bottom strip was taken out of T, so
            // it may need painting when T does not.
            const bool show =
                nodes.Node_Selected(node) || !g_.DrawBottomElementsRemarkLinkOnlyOnHighLight() || row.HoverNode;
            DrawNodeBottomElements(nodes, node, tl, treeRight - 2, R0.bottom, bottomArea, show,
                                   nodes.Node_BottomElementsVertAlign(node), row.Highlighted);
        }

        // Comment: under the text, or in the indent in front of the node.
        const std::u16string comment = nodes.Node_Comment(node);
        if (!comment.empty()) {
            RECT C{};
            UINT format = DT_SINGLELINE;
            // Under the text the comment sits 6 pixels above the bottom area. In the indent no
            // vertical flag is set, so it stands at the top of the row.
            if (nodes.Node_CommentUnderNodeText(node)) {
                C = RECT{tl + 1, R0.top, tr - 1, R0.bottom - bottomArea - 6};
                format |= DT_BOTTOM;
            } else {
                geo_.GetNodeCommentLeftRight(nodes, node, x0, x1);
                C = RECT{x0 + 1, R0.top, x1 - 1, R0.bottom - bottomArea};
            }
            if (Visible(C)) {
                // A plain font, so that the node's bold, italic or underline does not pass to its
                // comment.
                ScopedFont font(dc_, Styled(g_.paint_.LogFont, false, false, false));
                SetTextColor(dc_, static_cast<COLORREF>(Grey168));
                Text(dc_, comment, C, format);
            }
        }
    }

    // Node button, remarks and marks at the right end of the column.
    int32_t cl = 0, cr = 0;
    geo_.GetTreeColLeftRight(nodes, cl, cr);
    // The running edge: each element drawn from here on moves it left, and the next one ends
    // there.
    int32_t right = cr;
    bool buttonShown = false;
    const bool selected = nodes.Node_Selected(node);
    // Only a selected, unlocked node gets the button; a disabled button is still drawn and still
    // takes its room. With cr at 200 it spans 185 to 199 and the edge moves to 184.
    if (nodes.DrawMainNodeButton() && selected && !nodes.Node_Locked(node) && !nodes.Node_ButtonInvisible(node)) {
        DrawEllipsisButton(cr - 15, R0.top + 1, cr - 1, R0.bottom - 1, !nodes.Node_ButtonDisabled(node));
        right = cr - 16;
        buttonShown = true;
    }
    // Remarks marked as always displayed ignore the highlight setting; others may have to wait for
    // selection or the pointer. The returned edge is where the marks below begin.
    if (!nodes.Node_FormattedRemarksText(node).empty() &&
        (nodes.Node_FormattedRemarksAlwaysDisplayed(node) || !g_.DrawMainNodeRemarkTextsOnlyOnHighLight() ||
         selected || row.HoverNode))
        right = DrawNodeRemarks(nodes, node, nodes.Node_FormattedRemarksTextVertAlign(node), right, R0.top,
                                R0.bottom, nodes.Node_DrawRemarksTextBackColor(node), selected, buttonShown,
                                nodes.Node_DrawRemarksSplitterLine(node));
    // The marks follow each other leftwards, and one that is not shown leaves no gap. From an edge
    // of 184 the exclamation mark is at 179, the question mark at 173 and the accept mark at 163.
    if (nodes.DrawNodesExcalmatoryMark() && nodes.Node_ExcalmatoryMark(node)) {
        DrawPicture(GridPicture::Excalmatory, right - 5, R0.top + 1, 4, 9);
        right -= 5;
    }
    if (nodes.DrawNodesQuestionMark() && nodes.Node_QuestionMark(node)) {
        DrawPicture(GridPicture::Question, right - 6, R0.top + 1, 5, 9);
        right -= 6;
    }
    if (nodes.DrawNodesAcceptMark() && nodes.Node_AcceptMark(node))
        DrawPicture(GridPicture::Accept, right - 10, R0.top + 1, 9, 8);
}

} // namespace tavorin
