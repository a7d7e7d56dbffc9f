// Which nodes stand in the visible-row list: a node is shown exactly when its
// parent is shown and expanded, after moves, expansion of nodes that were
// expanded while hidden, copies and bringing nodes into view; and a long
// random sequence of every kind of change checked after each step, with the
// key lookup compared with a plain scan.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

#include "gridlib/nodes/SuperNodes.h"
#include "gridlib/nodes/mdlGrid.h"
#include "gridlib/nodes/tests/RecordingControl.h"
#include "gridlib/nodes/tests/StoreInvariants.h"
#include "platform/base/Numbers.h"
#include "platform/base/Text.h"

namespace tavorin::testing {
namespace {

// Walks the standing rows, which count from 1, and keeps those with region key 0; rows with
// another key belong to a nested region shown inline.
std::vector<std::u16string> ShownTexts(const SuperNodes& s) {
    std::vector<std::u16string> t;
    for (int32_t e = 1; e <= s.StandingRows(); ++e)
        if (s.GetStandingRowRegionKey(e) == 0)
            t.push_back(s.Node_Text(s.NodeIndexFromStandingIndex(e)));
    return t;
}

int32_t IndexOf(const SuperNodes& s, const std::u16string& text) {
    for (int32_t i = 1; i <= s.Rows(); ++i)
        if (s.Node_Text(i) == text)
            return i;
    return 0;
}

// A collapsed top-level node A whose child B was expanded while hidden and has
// a child C; D after A.
void HiddenExpandedChild(SuperNodes& s) {
    s.Initialize(8, 1);
    s.Add(xRelationLast, 0, u"A", u"A");
    s.Add(xRelationLast, 0, u"D", u"D");
    // As a child of node 1, B takes index 2 and pushes D to 3, so the 2 in the next two calls
    // means B.
    s.Add(xRelationChild, 1, u"B", u"B");
    s.Add(xRelationChild, 2, u"C", u"C");
    s.SetNode_Expanded(2, true); // hidden: only the flag
}

struct VisibilityCase {
    const char* name;
    std::function<void(RecordingControl&, SuperNodes&)> build;
    // Both functions return void, which the ASSERT macros need. A failing ASSERT leaves only the
    // lambda, so the test body still goes on to its own checks.
    std::function<void(RecordingControl&, SuperNodes&)> change;
    std::vector<std::u16string> shown; // texts of the own rows afterwards, in order
};

const VisibilityCase kVisibilityCases[] = {
    {"MoveLeftOutOfACollapsedParentThenAddBesideIt",
     [](RecordingControl&, SuperNodes& s) {
         s.Initialize(8, 1);
         s.Add(xRelationLast, 0, u"A", u"A");
         s.Add(xRelationLast, 0, u"B", u"B");
         s.Add(xRelationChild, 1, u"a1", u"a1");
         s.Add(xRelationChild, 1, u"a2", u"a2"); // A stays collapsed
     },
     [](RecordingControl&, SuperNodes& s) {
         // a1 becomes a top-level node after A while a2 stays hidden under A, so the visible row
         // of a1 can't be read off its node index. The returned index is where a1 stands now, and
         // n is placed beside that.
         int32_t at = s.MoveNodeLeft(IndexOf(s, u"a1"));
         ASSERT_TRUE(CheckStore(s));
         s.Add(xRelationNext, at, u"n", u"n");
     },
     {u"A", u"a1", u"n", u"B"}},
    {"MoveLeftToTheTopLevelShowsTheExpandedSubtree",
     [](RecordingControl&, SuperNodes& s) { HiddenExpandedChild(s); },
     [](RecordingControl&, SuperNodes& s) { s.MoveNodeLeft(IndexOf(s, u"B")); },
     {u"A", u"B", u"C", u"D"}},
    {"ExpandAllShowsBelowANodeExpandedWhileHidden",
     [](RecordingControl&, SuperNodes& s) { HiddenExpandedChild(s); },
     [](RecordingControl&, SuperNodes& s) { s.ExpandAll(); },
     {u"A", u"B", u"C", u"D"}},
    {"ExpandAllShowsBelowAnExpandedCopy",
     [](RecordingControl&, SuperNodes& s) {
         // t exists only while this function runs, so the texts x and x1 that the test reads later
         // must be s's own copies.
         SuperNodes t;
         t.Initialize(4, 1);
         t.Add(xRelationLast, 0, u"x", u"x");
         t.Add(xRelationChild, 1, u"x1", u"x1");
         // x keeps its open state under collapsed R, so ExpandAll must bring in x1 as well, not
         // just the children of R.
         t.SetNode_Expanded(1, true);
         s.Initialize(8, 1);
         s.Add(xRelationLast, 0, u"R", u"R");
         s.Add(xRelationLast, 0, u"S", u"S");
         s.Add(xRelationChild, 1, u"a", u"a");
         s.AddNodes(xRelationChild, 1, t); // R collapsed: x hidden but expanded
     },
     [](RecordingControl&, SuperNodes& s) { s.ExpandAll(); },
     {u"R", u"a", u"x", u"x1", u"S"}},
    {"EnsureNodeVisibleShowsTheGrandchild",
     [](RecordingControl&, SuperNodes& s) { HiddenExpandedChild(s); },
     [](RecordingControl&, SuperNodes& s) { s.EnsureNodeVisible(IndexOf(s, u"C"), false); },
     {u"A", u"B", u"C", u"D"}},
    {"TwoMoveRightsKeepShownNodesBelowShownParents",
     [](RecordingControl&, SuperNodes& s) { HiddenExpandedChild(s); },
     [](RecordingControl&, SuperNodes& s) {
         // D's previous sibling is A at first, and B once D is a child of A, so each call takes D
         // one level deeper.
         s.MoveNodeRight(IndexOf(s, u"D")); // under A, which expands
         ASSERT_TRUE(CheckStore(s));
         s.MoveNodeRight(IndexOf(s, u"D")); // under B
     },
     {u"A", u"B", u"C", u"D"}},
    {"MoveNodesLeftOutOfACollapsedParent",
     [](RecordingControl&, SuperNodes& s) {
         // Taking the run a2 to a3 out of collapsed A turns both into shown top-level nodes in
         // their old order, while a1 stays hidden.
         s.Initialize(8, 1);
         s.Add(xRelationLast, 0, u"A", u"A");
         for (const char16_t* t : {u"a1", u"a2", u"a3"})
             s.Add(xRelationChild, 1, t, t);
     },
     [](RecordingControl&, SuperNodes& s) { s.MoveNodesLeft(IndexOf(s, u"a2"), IndexOf(s, u"a3")); },
     {u"A", u"a2", u"a3"}},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// struct; without it a failing case would be printed as raw bytes.
void PrintTo(const VisibilityCase& c, std::ostream* os) {
    *os << c.name;
}

class Visibility : public ::testing::TestWithParam<VisibilityCase> {};

TEST_P(Visibility, ANodeIsShownExactlyWhenItsParentIsShownAndExpanded) {
    const VisibilityCase& c = GetParam();
    auto control = RecordingControl::Create();
    SuperNodes& s = control->Main();
    c.build(*control, s);
    // Stops here if the setup is already broken, so that it isn't blamed on the change. The check
    // after the change only records a failure, and the shown texts are still compared.
    ASSERT_TRUE(CheckStore(s, control.get()));
    c.change(*control, s);
    EXPECT_TRUE(CheckStore(s, control.get()));
    EXPECT_EQ(ShownTexts(s), c.shown);
}

// The generator makes the case names part of the test names, so they must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, Visibility, ::testing::ValuesIn(kVisibilityCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- a long random sequence ---------------------------------------------------------------

// The node GetNodeIndexByNodeKey must find, by a plain scan.
int32_t ScanForKey(const SuperNodes& s, const std::u16string& key, int32_t begin, bool up) {
    // Both sides are upper-cased, so the match ignores case. With duplicate keys the first one met
    // from begin wins: the lowest index at or after it going up, the highest at or before it going
    // down. A begin of 0 going up starts at 1, while 0 going down finds nothing and gives 0.
    const std::u16string want = base::UCase(key);
    if (up) {
        for (int32_t i = std::max(begin, 1); i <= s.Rows(); ++i)
            if (base::UCase(s.Node_Key(i)) == want)
                return i;
    } else {
        for (int32_t i = std::min(begin, s.Rows()); i >= 1; --i)
            if (base::UCase(s.Node_Key(i)) == want)
                return i;
    }
    return 0;
}

// The end of the run of siblings from a that have no descendants (the last
// may have some when `lastMayHaveChildren`), at most `length` long.
int32_t RunEnd(const SuperNodes& s, int32_t a, int32_t length, bool lastMayHaveChildren) {
    // Steps on only from a node without children. For siblings a and b without children and c with
    // some, a length of 4 ends at c: that is the result if the last may have children, otherwise
    // it is 0, meaning no usable run.
    int32_t e = a;
    for (int32_t k = 1; k < length; ++k) {
        int32_t next = s.Node_NextIndex(e);
        if (next <= 0 || s.Node_Children(e) > 0)
            break;
        e = next;
    }
    if (!lastMayHaveChildren && s.Node_Children(e) > 0)
        return 0;
    for (int32_t i = a; i != e; i = s.Node_NextIndex(i))
        if (s.Node_Children(i) > 0)
            return 0;
    return e;
}

TEST(RandomSequence, EveryKindOfChangeKeepsTheStoreWhole) {
    auto control = RecordingControl::Create();
    SuperNodes& s = control->Main();
    s.Initialize(16, 3);
    for (int32_t c = 1; c <= 3; ++c)
        s.SetCol(c, u"c" + base::CStr(static_cast<int64_t>(c)), u"C", 900, 0,
                 c == 2 ? xColCheckBox : xColTextStreamString);
    s.SetCheckBoxStyle(1);
    // The fixed seed repeats the same steps on each run of one build. The distribution's algorithm
    // and the order in which arguments such as key() and text() are evaluated are left to the
    // implementation, so another compiler may get other steps.
    std::mt19937 rng(271828);
    auto pick = [&](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng); };
    auto text = [&]() { return base::CStr(static_cast<int64_t>(pick(0, 30))); };
    auto key = [&]() {
        // Only 61 numbers are in play and about a quarter of the keys get a capital K, so
        // duplicates and keys that differ only in case turn up often and the search direction
        // matters.
        std::u16string k = u"k" + base::CStr(static_cast<int64_t>(pick(0, 60)));
        if (pick(0, 3) == 0)
            k = base::UCase(k);
        return k;
    };
    int kinds[16] = {};
    for (int step = 0; step < 5000; ++step) {
        const int32_t rows = s.Rows();
        // Below six rows the step is forced to be an add, so the other operations run with n a
        // real node and not 0.
        const int32_t n = rows > 0 ? pick(1, rows) : 0;
        // Grow while small, shrink while large.
        int op = rows < 6 ? 0 : pick(0, 15);
        // Above 120 rows a plain add becomes a removal. Operations 10 and 15 can still add, so 120
        // is a turning point and not an upper limit.
        if (rows > 120 && op == 0)
            op = 1;
        std::string what;
        switch (op) {
        case 0: { // add, every placement
            // With no rows there is no node to refer to, so only 0 and 1 are drawn.
            int32_t rel = n > 0 ? pick(0, 4) : pick(0, 1);
            what = "Add(" + std::to_string(rel) + "," + std::to_string(n) + ")";
            int32_t at = s.Add(rel, n, key(), text());
            if (at > 0)
                s.SetSubItem_Text(at, 1, text());
            break;
        }
        case 1:
            what = "Remove(" + std::to_string(n) + ")";
            s.Remove(n);
            break;
        case 2:
            what = "RemoveChildren(" + std::to_string(n) + ")";
            s.RemoveChildren(n);
            break;
        case 3: { // single moves
            int32_t dir = pick(0, 3);
            what = "MoveNode" +
                   std::string(dir == 0   ? "Up"
                               : dir == 1 ? "Down"
                               : dir == 2 ? "Left"
                                          : "Right") +
                   "(" + std::to_string(n) + ")";
            if (dir == 0)
                s.MoveNodeUp(n);
            else if (dir == 1)
                s.MoveNodeDown(n);
            else if (dir == 2)
                s.MoveNodeLeft(n);
            else
                s.MoveNodeRight(n);
            break;
        }
        case 4: { // runs of siblings
            int32_t dir = pick(0, 3);
            // Only the left move accepts a run whose last node has children; the other directions
            // ask for a run without them.
            int32_t e = RunEnd(s, n, pick(1, 4), dir == 2);
            what =
                "MoveNodes" + std::to_string(dir) + "(" + std::to_string(n) + "," + std::to_string(e) + ")";
            // 0 means no usable run starts at n; the step changes nothing but still counts for its
            // kind below.
            if (e == 0)
                break;
            if (dir == 0)
                s.MoveNodesUp(n, e);
            else if (dir == 1)
                s.MoveNodesDown(n, e);
            else if (dir == 2)
                s.MoveNodesLeft(n, e);
            else
                s.MoveNodesRight(n, e);
            break;
        }
        case 5: {
            int32_t col = pick(0, 2);
            what = "Sort(" + std::to_string(col) + ")";
            s.Sort(col, pick(0, 1) == 1, pick(0, 2), pick(0, 1) == 1);
            break;
        }
        case 6:
        case 7: { // expand or collapse any node, hidden ones too
            bool v = pick(0, 2) > 0;
            what = "Expanded(" + std::to_string(n) + "," + std::to_string(v) + ")";
            s.SetNode_Expanded(n, v);
            break;
        }
        case 8: {
            int32_t which = pick(0, 4);
            what = "Whole tree " + std::to_string(which);
            if (which == 0)
                s.ExpandAll();
            else if (which == 1)
                s.CollapseAll();
            else if (which == 2)
                s.ExpandAllFirstLevelNodes();
            else if (which == 3)
                s.Display(n);
            else
                s.EnsureNodeVisible(n, pick(0, 1) == 1);
            break;
        }
        case 9: { // nested regions: make, show, hide, resize, delete
            // A key index of 0 means the node has no region yet. Otherwise, if the region is
            // found, one step in four resizes it, possibly to 0 rows; of the rest one in five
            // deletes it, 3/20 in all, and the remaining 3/5 switch it between shown and hidden.
            int32_t k = s.Node_SubNodesKeyIndex(n);
            what = "Nested(" + std::to_string(n) + ")";
            if (k == 0) {
                if (SuperNodes* nested = control->AddNested(n, 4, 1, pick(2, 4)))
                    nested->Add();
            } else if (SuperNodes* nested = control->SubNodesRegion(k); nested && pick(0, 3) == 0) {
                nested->SetDisplayedRowsCount(pick(0, 6));
            } else if (pick(0, 4) == 0) {
                s.Node_DeleteSubNodes(n);
            } else {
                s.SetNode_SubNodesVisible(n, !s.Node_SubNodesVisible(n));
            }
            break;
        }
        case 10: { // copies of another store, at every placement
            SuperNodes t;
            t.Initialize(4, 2);
            // The first node has nothing to refer to and is placed with 0; later ones are placed
            // relative to a random node of t. t is destroyed before the check after the switch, so
            // s must stand without it.
            for (int32_t i = pick(1, 4); i > 0; --i) {
                int32_t m = t.Rows() > 0 ? pick(1, t.Rows()) : 0;
                t.Add(m > 0 ? pick(2, 4) : 0, m, key(), text());
            }
            for (int32_t i = 1; i <= t.Rows(); ++i)
                if (pick(0, 1) == 0)
                    t.SetNode_Expanded(i, true);
            int32_t rel = n > 0 ? pick(0, 4) : 0;
            what = "AddNodes(" + std::to_string(rel) + "," + std::to_string(n) + ")";
            s.AddNodes(rel, n, t);
            break;
        }
        case 11: {
            what = "Selected(" + std::to_string(n) + ")";
            s.SetNode_Selected(n, true);
            break;
        }
        case 12: {
            what = "Key(" + std::to_string(n) + ")";
            s.SetNode_Key(n, key());
            break;
        }
        case 13: {
            what = "CheckStatus(" + std::to_string(n) + ")";
            s.SetNode_CheckStatus(n, pick(0, 1));
            break;
        }
        case 14: { // the whole-store copy into a free store
            what = "CopySuperNodes";
            SuperNodes copy;
            // The copy has no control and ends with this case, so it is checked here; s gets its
            // usual check after the switch.
            mdlGrid::CopySuperNodes(s, copy);
            ASSERT_TRUE(CheckStore(copy)) << "step " << step << ": " << what;
            ASSERT_EQ(copy.Rows(), s.Rows());
            break;
        }
        default: { // add at the front and remove from the front
            what = pick(0, 1) ? "Add(first)" : "Remove(1)";
            if (what == "Remove(1)")
                s.Remove(1);
            else
                s.Add(xRelationFirst, 0, key(), text());
            break;
        }
        }
        ++kinds[op];
        ASSERT_TRUE(CheckStore(s, control.get())) << "step " << step << ": " << what;
        for (int probe = 0; probe < 3 && s.Rows() > 0; ++probe) {
            // The first probe takes a key that exists, the other two may miss. begin runs from 0
            // to Rows + 1, one beyond each end, to cover the limits of the search.
            const std::u16string k = probe == 0 ? s.Node_Key(pick(1, s.Rows())) : key();
            const int32_t begin = pick(0, s.Rows() + 1);
            const bool up = pick(0, 1) == 1;
            ASSERT_EQ(s.GetNodeIndexByNodeKey(k, begin, up), ScanForKey(s, k, begin, up))
                << "step " << step << ": " << what << ", key " << base::Utf16ToUtf8(k);
        }
    }
    // 5000 steps over 16 kinds give about 312 each; the floor of 50 catches a change to the growth
    // rules that starves a kind.
    for (int op = 0; op < 16; ++op)
        EXPECT_GT(kinds[op], 50) << "operation kind " << op << " ran too seldom";
}

} // namespace
} // namespace tavorin::testing
