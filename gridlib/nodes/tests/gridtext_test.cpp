// Grid text: line readers and writers by column type, header lines with merged
// ranges, TAB and CR inside texts, the bulk reader; remark and bottom-element
// strings.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "gridlib/nodes/SuperNodes.h"
#include "gridlib/nodes/tests/RecordingControl.h"
#include "gridlib/nodes/tests/StoreInvariants.h"
#include "platform/base/Numbers.h"

namespace tavorin::testing {
namespace {

// Columns of a new store are hidden until SetCol lays them out.
void ShowCols(SuperNodes& s) {
    for (int32_t c = 1; c <= s.Cols(); ++c)
        s.SetCol(c, u"c" + base::CStr(static_cast<int64_t>(c)), u"", 900);
}

// One column type and its round trip: setUp puts a state into column 1 of the row, written is the
// field the line writer must give for it, and readField is then read into the same cell, over the
// state setUp left there.
struct TypeCase {
    const char* name;
    int32_t type;
    void (*setUp)(SuperNodes&, int32_t row);
    const char16_t* written;
    const char16_t* readField; // read back through TextArray
    // Compared for the types other than string and numeric; for those two the flag in the table
    // has no effect.
    bool checkedAfterRead;     // for the types that read Checked
    const char16_t* textAfterRead;
};

// These helpers share the signature of TypeCase::setUp, so the table can name them directly; all
// of them act on column 1.
void Check(SuperNodes& s, int32_t r) {
    s.SetSubItem_Checked(r, 1, true);
}
void Text(SuperNodes& s, int32_t r) {
    s.SetSubItem_Text(r, 1, u"12.5");
}
void Progress(SuperNodes& s, int32_t r) {
    s.SetSubItem_ProgressValueByPercent(r, 1, 12.5f);
}
// A progress of zero is written as an empty field, not as "0%".
void NoProgress(SuperNodes& s, int32_t r) {
    s.SetSubItem_ProgressValueByPercent(r, 1, 0);
}
void Colour(SuperNodes& s, int32_t r) {
    s.SetSubItem_BackColorBG(r, 1, 255);
}

// Read as a mark, "1", "-1", "2" and "TRUE" give true, while "0", "false" and words that are no
// boolean give false. OptionWord and Switch start out checked, so their false shows that an
// unreadable word clears the mark instead of leaving it. SuperLink and TextIndex keep the text
// "12.5", as their field goes to Checked alone.
const TypeCase kTypeCases[] = {
    {"String", xColTextStreamString, Text, u"12.5", u"x", false, u"x"},
    {"Numeric", xColTextStreamNumeric, Text, u"12.5", u"7", false, u"7"},
    {"CheckBox", xColCheckBox, Check, u"True", u"1", true, u""},
    {"OptionWord", xColOption, Check, u"True", u"maybe", false, u""},
    {"SuperLink", xColSuperLink, Text, u"12.5", u"false", false, u"12.5"},
    {"Progress", xColProgress, Progress, u"12.5%", u"TRUE", true, u""},
    {"ProgressZero", xColProgress, NoProgress, u"", u"0", false, u""},
    {"Color", xColColor, Colour, u"255", u"-1", true, u""},
    {"Icon", xColIcon, Check, u"True", u"False", false, u""},
    {"TextIndex", xColTextIndex, Text, u"1", u"2", true, u"12.5"},
    {"Switch", xColSwitch, Check, u"True", u"x", false, u""},
};

class ByColumnType : public ::testing::TestWithParam<TypeCase> {};

TEST_P(ByColumnType, WrittenAndReadBack) {
    const TypeCase& c = GetParam();
    auto control = RecordingControl::Create();
    SuperNodes& s = control->Main();
    s.Initialize(4, 1);
    s.SetCol(1, u"k", u"K", 1000, 0, c.type);
    s.Add(xRelationLast, 0, u"n", u"node");
    // The link case reads back "false"; starting from a checked cell makes the change visible.
    if (c.type == xColSuperLink)
        s.SetSubItem_Checked(1, 1, true);
    c.setUp(s, 1);
    // With no columns split off, the tree text comes first and column 1 after the TAB; a single
    // line has no CR LF at its end.
    EXPECT_EQ(s.GetNodesRegionTextArray(0, 0, false), Str(u"node\t") + c.written);

    s.SetTextArray(1, Str(u"t\t") + c.readField);
    EXPECT_EQ(s.Node_Text(1), u"t");
    // String and numeric columns take the field as their text. The others must show the right mark
    // and also the right text, to prove that the field did not end up there.
    if (c.type == xColTextStreamString || c.type == xColTextStreamNumeric) {
        EXPECT_EQ(s.SubItem_Text(1, 1), c.textAfterRead);
    } else {
        EXPECT_EQ(s.SubItem_Checked(1, 1), c.checkedAfterRead);
        EXPECT_EQ(s.SubItem_Text(1, 1), c.textAfterRead);
    }
}

// The name from the table becomes part of the test's name, so it must be unique and hold only
// letters and digits.
INSTANTIATE_TEST_SUITE_P(GridText, ByColumnType, ::testing::ValuesIn(kTypeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GridText, TextArrayAndTextArrayExFollowTheirOrders) {
    SuperNodes s;
    s.Initialize(4, 2);
    s.SetSplittedCols(1);
    ShowCols(s);
    s.SetCol(2, u"c", u"C", 900, 0, xColCheckBox);
    s.Add();
    // The Ex form follows the order on screen: with one split column, x goes to column 1, y to the
    // tree and z to column 2. SetTextArray further down puts the tree first and then the columns
    // by number.
    s.SetTextArrayEx(1, 0, u"x\ty\tz");
    EXPECT_EQ(s.SubItem_Text(1, 1), u"x");
    EXPECT_EQ(s.Node_Text(1), u"y");
    EXPECT_FALSE(s.SubItem_Checked(1, 2)); // "z" is no boolean and raises nothing
    s.SetTextArrayEx(1, 1, u"n\tTrue");    // begins at the tree position
    EXPECT_EQ(s.Node_Text(1), u"n");
    EXPECT_TRUE(s.SubItem_Checked(1, 2));
    // Position -1 is the fixed column, ahead of column 1 at position 0 and the tree at 1.
    s.SetTextArrayEx(1, -1, u"f");
    EXPECT_EQ(s.Node_FixedColText(1), u"f");
    s.SetTextArray(1, u"x\ty\t1");
    EXPECT_EQ(s.Node_Text(1), u"x");
    EXPECT_EQ(s.SubItem_Text(1, 1), u"y");
    EXPECT_TRUE(s.SubItem_Checked(1, 2));
    // Fields missing from the line are not skipped: they read as empty, which clears the texts and
    // also the check mark set just before.
    s.SetTextArray(1, u"");
    EXPECT_EQ(s.Node_Text(1), u"");
    EXPECT_EQ(s.SubItem_Text(1, 1), u"");
    EXPECT_FALSE(s.SubItem_Checked(1, 2));
}

TEST(GridText, ImportAddsOneTopLevelNodePerPieceIncludingTheLastEmptyOne) {
    SuperNodes s;
    s.Initialize(4, 1);
    // Empty input adds nothing, although a stream ending in CR LF does get a node for the empty
    // piece after it.
    EXPECT_EQ(s.ImportFromTextStream(u""), 0);
    // Splitting at CR LF gives "  a\tx", "b\ty" and "", hence three nodes. Leading blanks belong
    // to the text and are kept.
    EXPECT_EQ(s.ImportFromTextStream(u"  a\tx\r\nb\ty\r\n"), 3);
    EXPECT_EQ(s.Rows(), 3);
    EXPECT_EQ(s.Node_Text(1), u"  a");
    EXPECT_EQ(s.SubItem_Text(2, 1), u"y");
    EXPECT_EQ(s.Node_Text(3), u"");
    EXPECT_EQ(s.Node_LevelBase1(3), 1);
    EXPECT_TRUE(CheckStore(s));
    // AddItem splits its line as the import does and returns the index of the new node, here the
    // fourth.
    EXPECT_EQ(s.AddItem(u"c\tz", u"k"), 4);
    EXPECT_EQ(s.Node_Key(4), u"k");
    EXPECT_EQ(s.SubItem_Text(4, 1), u"z");
}

TEST(GridText, HeaderLinesWithAMergedRangeAndTheTreeTitle) {
    SuperNodes s;
    s.Initialize(4, 3);
    s.SetSplittedCols(1);
    ShowCols(s);
    s.SetTreeTitle(u"Tree");
    s.SetFixedColTitle(u"N\to");
    s.AddHeaderRow();
    s.SetHeaderCell_Text(1, 1, u"one");
    s.SetHeaderCell_Text(2, 1, u"1\r\n");
    s.MergeHeader(1, 2, 1, 3, u"merged\t");
    s.SetHeaderCell_Text(2, 2, u"b");
    s.SetHeaderCell_Text(2, 3, u"c");
    // In the first line the range's text stands at column 2 and column 3 gives an empty field, so
    // the TAB after "merged" is the separator and not the one typed into the text. The tree title
    // appears in the first line only; the second has an empty field in its place. The CR LF in
    // "1\r\n" is dropped, or it would end the line early.
    EXPECT_EQ(s.GetHeaderColsTextArray(), u"one\tTree\tmerged\t\r\n1\t\tb\tc");
    // A TAB in the fixed-column title would shift the line: it is removed too.
    EXPECT_EQ(s.GetHeaderColsTextArray(true), u"No\tone\tTree\tmerged\t\r\nNo\t1\t\tb\tc");
}

TEST(GridText, TabsAndCrInsideTextsDoNotShiftLaterColumns) {
    auto control = RecordingControl::Create();
    SuperNodes& s = control->Main();
    s.Initialize(4, 2);
    ShowCols(s);
    s.Add(xRelationLast, 0, u"", u"t\tree");
    s.SetSubItem_Text(1, 1, u"line1\r\nline2");
    s.SetSubItem_Text(1, 2, u"a\tb");
    s.SetNode_FixedColText(1, u"f\tx");
    // TAB and CR are taken out and a lone LF stays: "t\tree" becomes "tree" and "line1\r\nline2"
    // keeps its break as LF. A reader that splits at CR LF and TAB therefore still finds one line
    // of four fields.
    EXPECT_EQ(s.GetNodesRegionTextArray(0, 0, false, false, false, false, true),
              u"fx\ttree\tline1\nline2\tab");
    // One row and no columns keeps the CR LF inside the tree text.
    SuperNodes& side = control->SideStore(-1);
    side.Initialize(2, 0);
    side.Add(xRelationLast, 0, u"", u"a\r\nb");
    EXPECT_EQ(side.GetNodesRegionTextArray(0, 0, false), u"a\r\nb");
}

TEST(GridText, NodeLinesBySelectionFlagsAndFixedField) {
    auto control = RecordingControl::Create();
    SuperNodes& s = control->Main();
    s.Initialize(12, 1);
    ShowCols(s);
    for (int i = 0; i < 8; ++i)
        s.Add(xRelationLast, 0, u"", base::CStr(static_cast<int64_t>(i + 1)));
    // The child goes in as node 2, so from here on the node with text "2" is node 3, "3" is node
    // 4, and so on up to "8" at node 9.
    s.Add(xRelationChild, 1, u"", u"child"); // node 2, hidden
    s.SetNode_IsSep(4, true);
    s.SetAutoFillOrderNosAtFixedCol(3);
    // Node 7 (text "6") reads 3 whatever was skipped.
    Str all = s.GetNodesRegionTextArray(7, 7, false, false, true, false, true);
    EXPECT_EQ(all, u"3\t6\t");
    // The fifth flag leaves out hidden nodes: the range 1 to 3 covers the child at node 2, yet
    // only "1" and "2" are written.
    EXPECT_EQ(s.GetNodesRegionTextArray(1, 3, false, true, true, false), u"1\t\r\n2\t");
    // Node 1 has a hidden child: a bottom node among the visible ones.
    EXPECT_EQ(s.GetNodesRegionTextArray(1, 2, false, false, true, true), u"1\t");
    // With hidden nodes counted as well, node 1 has a child and is no bottom node, so the child is
    // written in its place.
    EXPECT_EQ(s.GetNodesRegionTextArray(1, 2, false, false, false, true), u"child\t");
    // The last argument set to false leaves out separators: of nodes 3 to 5, node 4 with text "3"
    // is missing.
    EXPECT_EQ(s.GetNodesRegionTextArray(3, 5, false, false, false, false, false, false), u"2\t\r\n4\t");
    // A header and no node line: the header followed by CR LF.
    s.SetHeaderCell_Text(1, 1, u"h");
    s.SetTreeTitle(u"T");
    EXPECT_EQ(s.GetNodesRegionTextArray(2, 2, true, false, true), u"T\th\r\n");
    // A free store writes no node lines.
    SuperNodes free;
    free.Initialize(2, 0);
    free.Add(xRelationLast, 0, u"", u"x");
    EXPECT_EQ(free.GetNodesRegionTextArray(0, 0, false), u"");
}

TEST(GridText, FormattedCellsAreOfferedToTheHostAndFormulasMayComeFirst) {
    auto control = RecordingControl::Create();
    SuperNodes& s = control->Main();
    s.Initialize(2, 1);
    s.SetCol(1, u"amount", u"A", 900);
    s.Add(xRelationLast, 0, u"", u"n");
    s.SetSubItem_Text(1, 1, u"5");
    s.SetSubItem_Formatted(1, 1, true);
    s.SetSubItem_Formula(1, 1, u"=2+3");
    control->OnSubItemTextFormatting = [](int32_t, std::u16string_view key, std::u16string& text) {
        if (key == u"amount")
            text = u"5.00";
    };
    // The handler is given the column's key and may replace the text; only the written line
    // carries "5.00".
    EXPECT_EQ(s.GetNodesRegionTextArray(0, 0, false), u"n\t5.00");
    // With the last argument set, the formula goes out ahead of both the cell's text and the
    // host's formatted one.
    EXPECT_EQ(s.GetNodesRegionTextArray(0, 0, false, false, false, false, false, true, true), u"n\t=2+3");
}

// A host that adds rows from its formatting handler (the node table grows and
// moves) still gets the line of the node as it was asked for.
TEST(GridText, AHostChangingTheStoreWhileFormattingIsSafe) {
    auto control = RecordingControl::Create();
    SuperNodes& s = control->Main();
    // Starting with room for one row makes the 200 added nodes force the table to grow while the
    // line is still being built. A reference to the node's record held across the handler call
    // would then dangle.
    s.Initialize(1, 2);
    s.SetCol(1, u"a", u"A", 900);
    s.SetCol(2, u"b", u"B", 900);
    s.SetSplittedCols(1); // column 1 is asked for before the tree text
    s.Add(xRelationLast, 0, u"", u"node");
    s.SetSubItem_Formatted(1, 1, true);
    bool once = false;
    // The flag limits the adding to the first call, should the handler be called again.
    control->OnSubItemTextFormatting = [&](int32_t, std::u16string_view, std::u16string& text) {
        if (once)
            return;
        once = true;
        for (int i = 0; i < 200; ++i)
            s.Add(xRelationLast, 0, u"", u"x");
        text = u"F";
    };
    // The tree text, read after the handler for column 1 has run, must still be that of node 1,
    // and the new rows stay out of the line.
    EXPECT_EQ(s.GetNodesRegionTextArray(1, 1, false), u"F\tnode\t");
}

TEST(GridText, AStaleFixedRangeIdReadsAsNoRange) {
    auto control = RecordingControl::Create();
    SuperNodes& s = control->Main();
    s.Initialize(2, 0);
    s.Add(xRelationLast, 0, u"", u"n");
    s.SetNode_FixedColText(1, u"own");
    s.SetNode_FixedColRangeID(1, 5); // no such range (as after a whole-store copy)
    // A range id that matches no range falls back to the node's own fixed text.
    EXPECT_EQ(s.GetNodesRegionTextArray(0, 0, false, false, false, false, true), u"own\tn");
}

TEST(Remarks, AppendedEntriesAndCaseSensitiveLookup) {
    SuperNodes s;
    s.Initialize(2, 3);
    s.Add();
    s.Add();
    s.AddNodeFormattedRemark(1, u"Preview", 0, u"pv");
    s.AddNodeFormattedRemark(1, u"Report", 1, u"rp", 0);
    // Entries are joined by "|" and their fields by "^": text, number, flag, and a last number
    // that is 1 unless given.
    EXPECT_EQ(s.Node_FormattedRemarksText(1), u"Preview^0^pv^1|Report^1^rp^0");
    // The lookup compares the third field and returns the first; a flag that is not found gives an
    // empty string.
    EXPECT_EQ(s.GetRemarkString(1, u"rp"), u"Report");
    EXPECT_EQ(s.GetRemarkString(1, u"RP"), u"");
    EXPECT_EQ(s.GetRemarkString(2, u"rp"), u"");
    s.SetNode_FormattedRemarksText(2, u"only|a^b^c^d|x^y");
    EXPECT_EQ(s.GetRemarkString(2, u"only"), u"only"); // a one-field entry is its own flag
    EXPECT_EQ(s.GetRemarkString(2, u"c"), u"a");
    EXPECT_EQ(s.GetRemarkString(2, u"x"), u"x");
    // A "^" inside a text shifts the fields as every reader sees them.
    s.SetNode_FormattedRemarksText(2, u"");
    s.AddNodeFormattedRemark(2, u"a^b", 0, u"f");
    // The entry reads "a^b^0^f^1", so its third field is now "0" and the flag "f" has moved to the
    // fourth; looking up "0" finds the text "a".
    EXPECT_EQ(s.GetRemarkString(2, u"0"), u"a");

    s.AddSubitemFormattedRemark(1, 2, u"Edit", u"{edit}");
    s.AddSubitemFormattedRemark(1, 2, u"More", u"{more}", 0);
    // Cell remarks have three fields and no flag, so a reader made for node remarks would take
    // their last number for one.
    EXPECT_EQ(s.SubItem_FormattedRemarksText(1, 2), u"Edit^{edit}^1|More^{more}^0");
}

TEST(Remarks, BottomElementsCommentAndRowStyles) {
    SuperNodes s;
    s.Initialize(2, 3);
    s.Add();
    s.Add();
    s.AddNodeBottomElement(1, 100, 0, u"desc", u"r^f^1", 2);
    s.AddNodeBottomElement(1, 2000, 500, u"d2", u"", 0);
    // Fields are joined by "!" and elements by "||", so a remark inside one can keep its own "^".
    // An empty remark still takes its place, seen as "!!", which keeps the last number in the
    // fifth field.
    EXPECT_EQ(s.Node_BottomElements(1), u"100!0!desc!r^f^1!2||2000!500!d2!!0");
    s.ClearNodeBottomElements(1);
    EXPECT_EQ(s.Node_BottomElements(1), u"");
    // Besides the text this sets the layout the comment needs: placed under the node text, a top
    // margin of 90 and vertical alignment 0.
    s.SetNodeBottomComment(1, u"note");
    EXPECT_EQ(s.Node_Comment(1), u"note");
    EXPECT_TRUE(s.Node_CommentUnderNodeText(1));
    EXPECT_EQ(s.Node_TopMargin(1), 90);
    EXPECT_EQ(s.Node_VertAlignment(1), 0);
    // Row styles are written into every cell of the node as well as the node itself, and the
    // neighbouring node stays as it was.
    s.SetNodeBold(1, true);
    s.SetNodeForeColor(1, 0x123456);
    for (int32_t c = 1; c <= 3; ++c) {
        EXPECT_TRUE(s.SubItem_Bold(1, c));
        EXPECT_FALSE(s.SubItem_Bold(2, c));
        EXPECT_EQ(s.SubItem_ForeColor(1, c), 0x123456);
    }
    EXPECT_TRUE(s.Node_Bold(1));
    EXPECT_FALSE(s.Node_Bold(2));
}

} // namespace
} // namespace tavorin::testing
