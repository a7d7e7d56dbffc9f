// The theme class's copies between node stores.
#include <gtest/gtest.h>

#include "gridlib/nodes/SuperNodes.h"
#include "gridlib/services/clsThemeColor.h"

namespace tavorin::testing {
namespace {

// The destination holds a parent and a child, so a copy onto either node shows whether its tree
// links survive.
class NodeCopies : public ::testing::Test {
protected:
    void SetUp() override {
        source.Initialize(4, 2);
        source.Add(xRelationLast, 0, u"s1", u"源");
        source.SetSubItem_Text(1, 2, u"12.5");
        dest.Initialize(4, 2);
        dest.Add(xRelationLast, 0, u"d1", u"父");
        dest.Add(xRelationChild, 1, u"d2", u"子");
    }
    SuperNodes source;
    SuperNodes dest;
    clsThemeColor host;
};

TEST_F(NodeCopies, CopyNodeTakesTheRecordAndKeepsTheDestinationsPlace) {
    // The source node is on the top level and the target on level 2 under node 1, so taking over
    // the source's place would show.
    host.CopyNode(source, 1, dest, 2);
    EXPECT_EQ(dest.Node_Text(2), u"源");
    EXPECT_EQ(dest.Node_Key(2), u"s1");
    EXPECT_EQ(dest.Node_ParentIndex(2), 1);
    EXPECT_EQ(dest.Node_LevelBase1(2), 2);
}

TEST_F(NodeCopies, AnEmptySourceNodeStillOverwritesTheDestination) {
    // Source index 0 is no node and reads as blank fields, which still replace the text and key.
    host.CopyNode(source, 0, dest, 1);
    EXPECT_EQ(dest.Node_Text(1), u"");
    EXPECT_EQ(dest.Node_Key(1), u"");
    EXPECT_EQ(dest.Node_Children(1), 1) << "the tree links stay";
}

TEST_F(NodeCopies, CopySubItemAndCloneSubNodes) {
    host.CopySubItem(source, 1, 2, dest, 2, 1);
    EXPECT_EQ(dest.SubItem_Text(2, 1), u"12.5");
    // Cloning replaces the content instead of appending: the destination's two nodes give way to
    // the source's single one.
    host.CloneSubNodes(source, dest);
    EXPECT_EQ(dest.Count(), 1);
    EXPECT_EQ(dest.Node_Text(1), u"源");
    EXPECT_EQ(dest.SubItem_Text(1, 2), u"12.5");
}

} // namespace
} // namespace tavorin::testing
