// Nodes keep their rarely set fields in records shared by the nodes alike in
// them: a write to one node must never show in another, whichever field it
// writes, whether it goes through a single field, a whole record or a whole
// row, and whether it makes the node alike to others again or not.
#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <vector>

#include "gridlib/nodes/SharedRecord.h"
#include "gridlib/nodes/SuperNodes.h"
#include "gridlib/nodes/tests/StoreInvariants.h"

namespace tavorin::testing {
namespace {

// Owners made in one step hold the record as many assignments would: what
// they held before goes, the record goes with its last owner, and a holder
// that is one of them keeps it.
TEST(SharedRecordOwners, MadeInOneStepHoldAsAssignmentsWould) {
    struct Probe {
        int* gone;
        explicit Probe(int* g) : gone(g) {}
        Probe(Probe&& o) noexcept : gone(std::exchange(o.gone, nullptr)) {}
        ~Probe() {
            if (gone)
                ++*gone;
        }
    };
    int firstGone = 0, secondGone = 0;
    {
        std::vector<SharedRecord<Probe>> owners(4);
        owners[1] = SharedRecord<Probe>::Make(Probe(&secondGone));
        SharedRecord<Probe> record = SharedRecord<Probe>::Make(Probe(&firstGone));
        record.AssignTo(3, [&](std::size_t k) -> SharedRecord<Probe>& { return owners[k]; });
        EXPECT_EQ(secondGone, 1) << "the record owners[1] held went with it";
        EXPECT_TRUE(owners[0] == record && owners[1] == record && owners[2] == record);
        EXPECT_FALSE(owners[3]);
        record.AssignTo(1, [&](std::size_t) -> SharedRecord<Probe>& { return record; });
        EXPECT_TRUE(record == owners[0]);
        record = nullptr;
        owners[0] = nullptr;
        owners[1] = nullptr;
        EXPECT_EQ(firstGone, 0) << "owners[2] still holds it";
        SharedRecord<Probe>().AssignTo(2, [&](std::size_t k) -> SharedRecord<Probe>& { return owners[2 + k]; });
        EXPECT_EQ(firstGone, 1) << "gone with its last owner";
        EXPECT_FALSE(owners[2]);
    }
    EXPECT_EQ(firstGone, 1);
    EXPECT_EQ(secondGone, 1);
}

class SharedNodes : public ::testing::Test {
protected:
    void SetUp() override { WriteBlankRecordDefaults(); }
    void TearDown() override { ResetBlankRecords(); }
};

TEST_F(SharedNodes, AWriteReachesOnlyItsNode) {
    SuperNodes s;
    s.Initialize(4, 2);
    for (int i = 0; i < 3; ++i)
        s.Add();
    s.SetNode_Note(2, u"n");
    s.SetNode_Bold(3, true);
    EXPECT_EQ(s.Node_Note(1), u"");
    EXPECT_EQ(s.Node_Note(2), u"n");
    EXPECT_EQ(s.Node_Note(3), u"");
    EXPECT_FALSE(s.Node_Bold(2));
    EXPECT_TRUE(s.Node_Bold(3));
    EXPECT_EQ(s.NodeRecordAt(2).Get<&NodeRecord::Note>(), u"n");
    // Back to the blank fields: alike to its neighbours again.
    s.SetNode_Note(2, u"");
    NodeRecord one = *s.NodeRecordAt(1), two = *s.NodeRecordAt(2);
    two.PreviousIndex = one.PreviousIndex;
    two.NextIndex = one.NextIndex;
    EXPECT_TRUE(one == two);
    s.SetNode_Note(1, u"m");
    EXPECT_EQ(s.Node_Note(2), u"");
    EXPECT_FALSE(s.NodeRecordAt(0) == nullptr);
    EXPECT_TRUE(s.NodeRecordAt(-1) == nullptr);
    EXPECT_FALSE(s.NodeRecordAt(s.NodeCapacity() + 1));
}

// Random adds at every place, removals, expands and collapses, writes of
// single fields, whole records, whole rows and the whole table, checked node
// by node against plain records and with the store's checker after every
// step. The tree fields are the checker's; the model takes them from the store.
TEST_F(SharedNodes, RandomWritesMatchPlainRecords) {
    constexpr int32_t Cols = 3;
    SuperNodes s;
    s.Initialize(8, Cols);
    std::vector<NodeRecord> model(1); // node 0 unused
    std::mt19937 rng(7373);
    auto pick = [&](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng); };
    const Str texts[] = {u"", u"a", u"12.5", u"a longer text than fits inline"};
    const Variant tags[] = {Variant{}, Variant{int16_t{3}}, Variant{Str(u"tag")}, Variant{2.5}};
    auto sameTree = [&](NodeRecord& want, const NodeRecord& got) {
        want.ParentIndex = got.ParentIndex;
        want.PreviousIndex = got.PreviousIndex;
        want.NextIndex = got.NextIndex;
        want.Children = got.Children;
        want.LevelBase1 = got.LevelBase1;
        want.Visible = got.Visible;
        want.Expanded = got.Expanded;
        want.Selected = got.Selected;
        want.CheckStatus = got.CheckStatus;
    };
    for (int step = 0; step < 2000; ++step) {
        const int32_t rows = s.Rows();
        // Adds while the tree is small, removals once it has grown.
        int32_t op = rows == 0 ? 0 : pick(0, 15);
        if (op <= 1 && rows >= 30)
            op = 2;
        const int32_t r = rows == 0 ? 0 : pick(1, rows);
        switch (op) {
        case 0:
        case 1: { // a new node at any place: the blank record with its key and text
            const int32_t relation = rows == 0 ? xRelationLast : pick(xRelationLast, xRelationChild);
            const Str key = u"k" + Str(1, static_cast<char16_t>(u'a' + step % 26)) + texts[pick(0, 2)];
            const Str& text = texts[pick(0, 3)];
            const int32_t at = s.Add(relation, relation >= xRelationPrevious ? r : 0, key, text);
            ASSERT_GE(at, 1) << "step " << step;
            NodeRecord added = BlankNodeRecord();
            added.Key = key;
            added.Text = text;
            added.ImageIndex = int16_t{0};
            added.MaxLength = 255;
            model.insert(model.begin() + at, added);
            break;
        }
        case 2:
            if (rows > 1) {
                s.Remove(r);
                model.erase(model.begin() + r, model.begin() + r + (rows - s.Rows()));
            }
            break;
        case 3:
            s.SetNode_Expanded(r, !s.Node_Expanded(r));
            break;
        case 4: {
            const Str& note = texts[pick(0, 3)];
            s.SetNode_Note(r, note);
            model[r].Note = note;
            break;
        }
        case 5: {
            const bool bold = pick(0, 1) != 0;
            s.SetNode_Bold(r, bold);
            model[r].Bold = bold;
            break;
        }
        case 6: {
            const Variant& tag = tags[pick(0, 3)];
            s.SetNode_Tag(r, tag);
            model[r].Tag = tag;
            break;
        }
        case 7: {
            const int32_t no = pick(0, 3);
            s.SetNode_OrderNo(r, no);
            model[r].OrderNo = no;
            break;
        }
        case 8: {
            const Str& text = texts[pick(0, 3)];
            s.SetNode_Text(r, text);
            model[r].Text = text;
            break;
        }
        case 9: {
            const float size = static_cast<float>(pick(0, 2)) + 0.5f;
            s.SetNodeSepFontSizeExact(r, size);
            model[r].SepFontSize = size;
            break;
        }
        case 10: { // a whole record copied from another node
            const int32_t from = pick(1, rows);
            NodeRecord record;
            s.GetNodeRecord(from, record);
            s.PutNodeRecord(record, r);
            NodeRecord want = model[from];
            want.SubNodesKeyIndex = model[r].SubNodesKeyIndex;
            want.SubNodesVisible = model[r].SubNodesVisible;
            want.SubNodesCoordinateX = model[r].SubNodesCoordinateX;
            want.FormattedRemarksText = model[r].FormattedRemarksText;
            want.FormattedRemarksRects = model[r].FormattedRemarksRects;
            model[r] = want;
            break;
        }
        case 11: { // the whole row
            const int32_t color = pick(-1, 1);
            s.SetNodeForeColor(r, color);
            model[r].ForeColor = color;
            break;
        }
        case 12: {
            s.SetNodeBottomComment(r, texts[pick(0, 3)], pick(0, 1) * 90);
            NodeRecord& m = model[r];
            m.VertAlignment = 0;
            m.Comment = s.Node_Comment(r);
            m.CommentUnderNodeText = true;
            m.TopMargin = s.Node_TopMargin(r);
            break;
        }
        case 13: {
            s.AddNodeFormattedRemark(r, texts[pick(1, 2)], 0, u"f");
            model[r].FormattedRemarksText = s.Node_FormattedRemarksText(r);
            break;
        }
        case 14: {
            const Str& mark = texts[pick(0, 2)];
            s.SetNode_Bookmark(r, mark);
            model[r].Bookmark = mark;
            break;
        }
        default: { // the whole table out and back (without bookmarks)
            std::vector<NodeRecord> table;
            s.GetNodeRecords(table, rows);
            s.PutNodeRecords(table, rows);
            for (NodeRecord& m : model)
                m.Bookmark.clear();
            break;
        }
        }
        ASSERT_EQ(s.Rows() + 1, static_cast<int32_t>(model.size())) << "step " << step;
        for (int32_t i = 1; i <= s.Rows(); ++i) {
            const NodeRecord got = *s.NodeRecordAt(i);
            sameTree(model[i], got);
            ASSERT_TRUE(got == model[i]) << "step " << step << " (op " << op << "), node " << i;
            ASSERT_EQ(s.NodeRecordAt(i).Get<&NodeRecord::Note>(), model[i].Note) << "step " << step;
            ASSERT_EQ(s.NodeRecordAt(i)->OrderNo, model[i].OrderNo) << "step " << step;
        }
        ASSERT_TRUE(CheckStore(s)) << "step " << step << " (op " << op << ")";
    }
}

} // namespace
} // namespace tavorin::testing
