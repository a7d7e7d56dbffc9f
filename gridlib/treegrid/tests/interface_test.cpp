// The tree-grid's interface reached by name: every member and event with its
// dispatch identifier, members called late-bound with their by-reference
// arguments read back, and events connected by name whose by-reference
// arguments the raiser reads back.
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "gridlib/treegrid/RamoraInterface.h"
#include "gridlib/treegrid/RamoraObjects.h"
#include "gridlib/treegrid/tests/TreeGridTestSupport.h"
#include "platform/container/Dispatch.h"

namespace tavorin::testing {
namespace {

using container::Variant;

// Calls a hosted grid through its dispatch table and by name, and in many checks compares the
// answer with what the same grid says through its C++ members. The fixture adds the grid first,
// then takes its table and fills the main store. From there a test looks up a name or identifier,
// invokes it with a list of Variants, or connects a handler that receives a span of them.
// By-reference values travel back in those same Variants, so a test reads them there after the
// call. The member and event tables supply the expected names and their order.
class Interface : public HostedGrid {
protected:
    void SetUp() override {
        AddGrid(&empty);
        table = grid->Members();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on to use a
        // null table.
        ASSERT_NE(table, nullptr);
        SuperNodes& main = *grid->MainNodes();
        main.Initialize(3, 2);
        main.SetCol(1, u"a", u"A", 1000);
        main.SetCol(2, u"b", u"B", 1000);
        // These two root rows become nodes 1 and 2, the indices the later tests select and nest
        // under.
        main.Add(xRelationLast, 0, u"k1", u"一");
        main.Add(xRelationLast, 0, u"k2", u"二");
        main.RecalcColsLayout();
    }
    container::PropertyBag empty;
    const container::DispatchTable* table = nullptr;
};

TEST_F(Interface, EveryMemberResolvesByNameToItsPlaceInTheInterface) {
    int32_t entries = 0;
    std::set<std::u16string> names;
    container::DISPID id = 0;
    // A member's identifier is its one-based place in this table: the first row must answer 1, the
    // second 2. Moving a row therefore changes the identifiers of the rows it passes.
    for (const RamoraMemberInfo& m : RamoraMemberTable) {
        ++id;
        EXPECT_EQ(table->IdOfName(m.Name), id)
            << std::string(m.Name, m.Name + std::char_traits<char16_t>::length(m.Name));
        EXPECT_EQ(table->NameOfId(id), m.Name);
        names.insert(m.Name);
        // A read-only property or a method counts as one entry, any other kind as two. With 249
        // rows and 377 entries, 128 rows count twice and 121 once.
        entries += m.Kind == RamoraMemberKind::PropertyRead || m.Kind == RamoraMemberKind::Method ? 1 : 2;
    }
    // Distinct names equal rows here, because a name standing in two rows could not resolve to
    // both places in the loop above.
    EXPECT_EQ(names.size(), 249u);
    EXPECT_EQ(entries, 377);
    // Names as the interface spells them, found without regard to case.
    for (const char16_t* name : {u"DeleteSeletedTab", u"BorderHeihtByTwips", u"GetLeftMaginClient",
                                 u"AttachOjb2RigthMargin", u"keyf3collapeallsupport", u"GetSubNodeses"})
        EXPECT_NE(table->IdOfName(name), container::DISPID_UNKNOWN);
}

// Reads each member that is not a method with made-up arguments. Error 438 is Visual Basic's
// "object doesn't support this property or method", so it would mean that the identifier leads to
// no readable property.
TEST_F(Interface, EveryPropertyAnswersByItsIdWithoutError438) {
    container::DISPID id = 0;
    for (const RamoraMemberInfo& m : RamoraMemberTable) {
        // Counted before methods are skipped, since they take up an identifier too; counting after
        // the skip would shift every later property.
        ++id;
        if (m.Kind == RamoraMemberKind::Method)
            continue; // methods act; their binding is checked when the table is built
        std::vector<Variant> args;
        // Pushes one argument for each comma-separated parameter name: "A,B" pushes, cuts to "B",
        // pushes again and ends with two. An empty list gives none.
        for (std::u16string_view p = m.Parameters; !p.empty();) {
            args.push_back(Variant(int32_t{1}));
            const std::size_t comma = p.find(u',');
            p = comma == p.npos ? std::u16string_view() : p.substr(comma + 1);
        }
        try {
            table->Invoke(*grid, id, container::VbGet, args);
        } catch (const base::ErrorInfo& e) {
            // Any other error number is accepted, because 1 need not be a fitting value for the
            // parameter.
            EXPECT_NE(e.Number(), 438) << std::string(m.Name, m.Name + std::char_traits<char16_t>::length(m.Name));
        }
    }
}

// Connects each event by its name and by its dispatch identifier, then one event by its place in
// the table.
TEST_F(Interface, EveryEventConnectsByNameIdAndPosition) {
    std::vector<std::u16string> names = table->EventNames();
    ASSERT_EQ(names.size(), 119u);
    std::set<int32_t> ids;
    int position = 0;
    for (const RamoraEventInfo& e : RamoraEventTable) {
        EXPECT_EQ(names[static_cast<std::size_t>(position++)], e.Name);
        ids.insert(e.DispatchId);
        container::Connection byName = table->ConnectEvent(*grid, e.Name, [](std::span<Variant>) {});
        container::Connection byId = table->ConnectEvent(*grid, e.DispatchId, [](std::span<Variant>) {});
        EXPECT_TRUE(byName.Connected());
        EXPECT_TRUE(byId.Connected());
    }
    EXPECT_EQ(ids.size(), 119u); // the identifiers are all different
    int calls = 0;
    // Places count from zero, so 1 is the second row of the event table. The call count of 1 after
    // NodeSelected is raised shows which event stands there.
    container::Connection first = table->ConnectEventAt(*grid, 1, [&](std::span<Variant>) { ++calls; });
    grid->NodeSelected(grid->MainNodes(), nullptr, 0, u"", false);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(std::u16string(RamoraEventTable[1].Parameters), u"NodesRegion,Node,ColIndex,ColKey,Cancel");
}

TEST_F(Interface, PropertiesAndMethodsAnswerByName) {
    EXPECT_TRUE(container::CallByName(*grid, u"KeyF3CollapeAllSupport", container::VbGet).ToBoolean());
    container::CallByName(*grid, u"KeyF3CollapeAllSupport", container::VbLet, {Variant(false)});
    EXPECT_FALSE(grid->KeyF3CollapeAllSupport());
    // The colour goes in as a signed 32-bit Variant and is compared with an unsigned value on the
    // C++ side.
    container::CallByName(*grid, u"BackColor", container::VbLet, {Variant(int32_t{0x00FF00})});
    EXPECT_EQ(grid->BackColor(), 0x00FF00u);
    // The factor turns twips into pixels: at 96 pixels to an inch of 1440 twips, one pixel is 15
    // twips.
    EXPECT_FLOAT_EQ(container::CallByName(*grid, u"GetFactorX", container::VbMethod).ToSingle(), 1.0f / 15);
    EXPECT_EQ(container::CallByName(*grid, u"WindowContainerRowsCount", container::VbGet).ToLong(),
              grid->WindowContainerRowsCount());
    Variant main = container::CallByName(*grid, u"MainNodes", container::VbGet);
    EXPECT_EQ(NodesObject::From(main), grid->MainNodes());
    EXPECT_EQ(main.TypeName(), u"SuperNodes");
    // Key index -1 stands for the bottom store, while the main store has 0.
    Variant bottom =
        container::CallByName(*grid, u"GetNodesByKeyIndex", container::VbMethod, {Variant(int32_t{-1})});
    EXPECT_EQ(NodesObject::From(bottom), grid->BottomNodes());
}

TEST_F(Interface, ByReferenceArgumentsOfMethodsAreWrittenBack) {
    // The region, 2 and 1 go in; the last four places receive the rectangle. The vector is a named
    // variable because the results are read from it after Invoke.
    std::vector<Variant> args{NodesObject::Of(grid->MainNodes()),
                              Variant(int32_t{2}),
                              Variant(int32_t{1}),
                              Variant(int32_t{-1}),
                              Variant(int32_t{-1}),
                              Variant(int32_t{-1}),
                              Variant(int32_t{-1})};
    table->Invoke(*grid, table->IdOfName(u"GetSubItemRect"), container::VbMethod, args);
    int32_t x1 = -1, y1 = -1, x2 = -1, y2 = -1;
    grid->GetSubItemRect(*grid->MainNodes(), 2, 1, x1, y1, x2, y2);
    EXPECT_EQ(args[3].ToLong(), x1);
    EXPECT_EQ(args[4].ToLong(), y1);
    EXPECT_EQ(args[5].ToLong(), x2);
    EXPECT_EQ(args[6].ToLong(), y2);
    // Both routes start their results at -1, so the equalities above would also hold if neither
    // wrote anything. This check rules that out.
    EXPECT_GT(x2, x1);
}

TEST_F(Interface, TheWindowTheSelectionAndTheNestedStoresAnswerByNameAndId) {
    EXPECT_EQ(container::WindowHandleOf(container::CallByName(*grid, u"hWnd", container::VbGet)), grid->hWnd());
    EXPECT_EQ(container::WindowHandleOf(table->Invoke(*grid, table->IdOfName(u"hWnd"), container::VbGet, {})),
              grid->hWnd());

    SuperNodes& main = *grid->MainNodes();
    ASSERT_NE(grid->AddSubNodes(1, 2, 2, 2), nullptr);
    // The Variant must stay in scope while the list is used, as the list is only a reference to
    // the object taken from it.
    Variant stores = container::CallByName(*grid, u"GetSubNodeses", container::VbMethod,
                                           {Variant(int32_t{1}), Variant(false)});
    container::Object& list = *stores.ToObject();
    ASSERT_EQ(container::CallByName(list, u"Count", container::VbGet).ToLong(), 1);
    // Item counts from 1, so the single nested store is item 1.
    EXPECT_EQ(NodesObject::From(container::CallByName(list, u"Item", container::VbGet, {Variant(int32_t{1})})),
              main.Node_SubNodes(1));

    grid->SetSelectedNode(main.Nodes(2));
    // The odd starting value shows the write-back: the last check passes only when the getter has
    // replaced -99 with the selected node's parent key index.
    std::vector<Variant> parentKey{Variant(int32_t{-99})};
    Variant selected = table->Invoke(*grid, table->IdOfName(u"SelectedNodes"), container::VbGet, parentKey);
    container::Object& nodes = *selected.ToObject();
    ASSERT_EQ(container::CallByName(nodes, u"Count", container::VbGet).ToLong(), 1);
    std::shared_ptr<SuperNode> node =
        NodeObject::From(container::CallByName(nodes, u"Item", container::VbGet, {Variant(int32_t{1})}));
    ASSERT_TRUE(node);
    EXPECT_EQ(node->Index(), 2);
    EXPECT_EQ(parentKey[0].ToLong(), main.Nodes(2)->ParentNodesKeyIndex()) << "written back";
}

// The grid reads the Cancel argument back after the handler returns. While it is true,
// NodeSelected is not raised and the active node index stays at RamoraNoIndex.
TEST_F(Interface, ACancelSetByAHandlerConnectedByNameStopsTheSelection) {
    int selected = 0;
    container::Connection before =
        container::ConnectEventByName(*grid, u"BeforeNodeSelected", [](std::span<Variant> a) {
            EXPECT_EQ(a[0].TypeName(), u"SuperNodes");
            a[4] = true; // Cancel
        });
    container::Connection after =
        container::ConnectEventByName(*grid, u"NodeSelected", [&](std::span<Variant>) { ++selected; });
    grid->MainNodes()->SetNode_Selected(2, true);
    EXPECT_EQ(selected, 0);
    EXPECT_EQ(grid->ActiveNodeIndex(), RamoraNoIndex);
    // With the cancelling handler gone, the same kind of selection goes through and the other
    // connection counts it.
    before.Disconnect();
    grid->MainNodes()->SetNode_Selected(1, true);
    EXPECT_EQ(selected, 1);
    ASSERT_TRUE(grid->SelectedNode());
    EXPECT_EQ(grid->SelectedNode()->Index(), 1);
    EXPECT_EQ(grid->ActiveNodesKeyIndex(), 0);
}

TEST_F(Interface, TheTextAHandlerLeavesInSubItemTextFormattingIsTheTextTheStoreGets) {
    // Stays null unless the handler runs, so the final comparison also proves that the event
    // arrived.
    SuperNodes* seen = nullptr;
    // 61 is the event's dispatch identifier, not its place in the event table; ConnectEventAt is
    // the call that takes a place.
    container::Connection c = table->ConnectEvent(*grid, 61, [&](std::span<Variant> a) {
        seen = NodesObject::From(a[0]);
        EXPECT_EQ(a[1].ToLong(), 2);
        EXPECT_EQ(a[2].ToString(), u"b");
        EXPECT_EQ(a[4].ToString(), u"12.5");
        a[4] = u"12.50 元";
    });
    std::u16string text = u"12.5";
    // The text is passed as a variable that the raiser overwrites with what the handler left in
    // the fifth argument: "12.5" goes in, "12.50 元" comes out.
    grid->RaiseSubItemTextFormatting(*grid->MainNodes(), 2, u"b", 2, text);
    EXPECT_EQ(text, u"12.50 元");
    EXPECT_EQ(seen, grid->MainNodes());
}

} // namespace
} // namespace tavorin::testing
