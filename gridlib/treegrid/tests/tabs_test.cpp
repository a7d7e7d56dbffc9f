// The sheet tabs as one table (also written late-bound by index), the tab
// members before the bars exist, the border and margin sizes, the relays of
// the main bars (scroll, the arrow to the end, the splitter) and the region
// methods (selected nodes, growing a block by audit levels, collapsing every
// region, deleting all nested regions).
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gridlib/services/cText.h"
#include "gridlib/treegrid/tests/TreeGridTestSupport.h"
#include "platform/base/ErrorInfo.h"
#include "platform/base/Text.h"
#include "platform/container/Dispatch.h"
#include "platform/container/Screen.h"
#include "testing/RecordingObject.h"

namespace tavorin::testing {
namespace {

using container::Variant;

template <class F>
int32_t ErrorOf(F&& f) {
    try {
        f();
    } catch (const base::ErrorInfo& e) {
        return e.Number();
    }
    return 0;
}

// 40 rows of a .. under the tree column, three text columns of 3000 twips
// (wider than the grid, so it scrolls both ways).
class Bars : public HostedGrid {
protected:
    void SetUp() override {
        AddGrid(&empty);
        main = grid->MainNodes();
        main->Initialize(40, 3);
        for (int32_t c = 1; c <= 3; ++c)
            main->SetCol(c, u"c" + base::CStr(int64_t{c}), u"C", 3000, 0, xColTextStreamString, xAlignLeft,
                         xEditText);
        main->SetTreeWidth(2000);
        for (int32_t i = 1; i <= 40; ++i)
            main->Add(xRelationLast, 0, u"k" + base::CStr(int64_t{i}), u"node " + base::CStr(int64_t{i}));
        main->RecalcColsLayout();
        grid->Refresh();
        headless.Pump();
    }
    std::vector<std::u16string> Keys() {
        std::vector<std::u16string> keys;
        for (int32_t i = 1; i <= grid->TabsCount(); ++i)
            keys.push_back(grid->TabKey(i));
        return keys;
    }
    container::PropertyBag empty;
    SuperNodes* main = nullptr;
};

TEST_F(Bars, TabsAreAddedInsertedDeletedAndReadOnlyInsideTheirRange) {
    EXPECT_EQ(grid->AddTab(u"A", u"Alpha"), 1);
    EXPECT_EQ(grid->AddTab(u"C", u"Gamma"), 2);
    EXPECT_EQ(grid->InsertTab(u"B", u"Beta", 2), 2);
    EXPECT_EQ(Keys(), (std::vector<std::u16string>{u"A", u"B", u"C"}));
    EXPECT_EQ(grid->TabTitle(2), u"Beta");
    EXPECT_EQ(grid->GetTabIndexByTabKey(u"C"), 3);
    EXPECT_EQ(grid->GetTabIndexByTabKey(u"none"), 0);
    // Insert before a tab outside 1 .. TabsCount + 1: an error, nothing added.
    for (int32_t before : {0, 5, -1})
        EXPECT_EQ(ErrorOf([&] { grid->InsertTab(u"X", u"x", before); }), 9) << before;
    EXPECT_EQ(grid->TabsCount(), 3);
    // Outside 1 .. TabsCount reads give "", 0 and writes change nothing.
    for (int32_t outside : {0, 4, -3}) {
        EXPECT_EQ(grid->TabKey(outside), u"") << outside;
        EXPECT_EQ(grid->TabTagLong(outside), 0) << outside;
        grid->SetTabKey(outside, u"X");
        grid->SetTabTagLong(outside, 7);
        grid->DeleteTab(outside);
    }
    EXPECT_EQ(Keys(), (std::vector<std::u16string>{u"A", u"B", u"C"}));
    grid->SetTabTagLong(1, 7);
    EXPECT_EQ(grid->TabTagLong(1), 7);
    EXPECT_EQ(grid->TabTagLong(2), 0); // never set
    grid->DeleteTab(2);
    grid->DeleteTabByTabKey(u"C");
    EXPECT_EQ(Keys(), (std::vector<std::u16string>{u"A"}));
    grid->DeleteAllTabs();
    EXPECT_EQ(grid->TabsCount(), 0);
    EXPECT_EQ(grid->SelectedTabTitle(), u"");
}

// The method raises TabSelect with the selected index, also unchanged for an
// unknown key; the property with the same key raises nothing.
TEST_F(Bars, SelectingATabByKeyRaisesTabSelectOnlyThroughTheMethod) {
    grid->AddTab(u"A", u"Alpha");
    grid->AddTab(u"B", u"Beta");
    grid->AddTab(u"C", u"Gamma");
    grid->SetSelectedTabIndex(1);
    std::vector<int32_t> events;
    grid->TabSelect = [&](int32_t i) { events.push_back(i); };
    struct Case {
        bool method;
        std::u16string key;
        int32_t selected;
        std::vector<int32_t> events;
    } cases[] = {
        {true, u"B", 2, {2}},
        {true, u"unknown", 2, {2}},
        {false, u"C", 3, {}},
        {false, u"unknown", 3, {}},
    };
    for (const Case& c : cases) {
        events.clear();
        if (c.method)
            container::CallByName(*grid, u"SetSelectedTabKey", container::VbMethod, {Variant(c.key)});
        else
            container::CallByName(*grid, u"SelectedTabKey", container::VbLet, {Variant(c.key)});
        EXPECT_EQ(grid->SelectedTabIndex(), c.selected) << c.method;
        EXPECT_EQ(events, c.events) << c.method;
    }
    EXPECT_EQ(grid->SelectedTabTitle(), u"Gamma");
}

TEST_F(Bars, ATabKeyIsWrittenAndReadLateBoundByItsIndex) {
    grid->AddTab(u"A", u"Alpha");
    grid->AddTab(u"X", u"Beta");
    container::CallByName(*grid, u"TabKey", container::VbLet, {Variant(int32_t{2}), Variant(u"B")});
    EXPECT_EQ(grid->TabKey(2), u"B");
    EXPECT_EQ(container::CallByName(*grid, u"TabKey", container::VbGet, {Variant(int32_t{2})}).ToString(), u"B");
    container::CallByName(*grid, u"TabTagLong", container::VbLet, {Variant(int32_t{1}), Variant(int32_t{42})});
    EXPECT_EQ(grid->TabTagLong(1), 42);
    // Outside the range: nothing written, "" read.
    container::CallByName(*grid, u"TabTitle", container::VbLet, {Variant(int32_t{3}), Variant(u"C")});
    EXPECT_EQ(grid->TabsCount(), 2);
    EXPECT_EQ(container::CallByName(*grid, u"TabTitle", container::VbGet, {Variant(int32_t{3})}).ToString(), u"");
}

// The bar clamps the tab area; the splitter dragged with the left button
// stores, repaints and tells the clamped length; hovering only sets the cursor.
TEST_F(Bars, TheSplitterSetsTheClampedTabAreaAndTellsIt) {
    SuperScrollBar& bar = *grid->MainHorzScrollBar();
    const int32_t w = bar.Width();
    ASSERT_GT(w, 200);
    std::vector<int32_t> told;
    grid->TabsAreaLengthChange = [&](int32_t l) { told.push_back(l); };
    int16_t left = 1, none = 0;
    float x = 50.4f;
    bar.MouseOnSplitter(true, none, x);
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(container::Screen.MousePointer(), 9);
    bar.MouseOnSplitter(true, left, x);
    EXPECT_EQ(told, (std::vector<int32_t>{w * 3 / 4}));
    EXPECT_EQ(grid->TabsAreaLength(), w * 3 / 4);
    grid->SetTabsAreaLength(w);
    EXPECT_EQ(grid->TabsAreaLength(), w - 90);
    x = 120.6f;
    bar.MouseOnSplitter(true, left, x);
    EXPECT_EQ(told.back(), 121);
    bar.MouseOnSplitter(false, none, x);
    EXPECT_EQ(container::Screen.MousePointer(), 0);
}

// Two tabs on the bar: "Alpha" fits, the second is cut to the largest width.
class TabTips : public Bars {
protected:
    void SetUp() override {
        Bars::SetUp();
        grid->SetTabStyle(true);
        grid->AddTab(u"a", u"Alpha");
        grid->AddTab(u"b", u"Cement, sand and gravel for the piers");
        grid->SetTabMaxWidth(100);
        grid->Refresh();
        headless.Pump();
        grid->MouseHoveOnTab = [this](std::u16string key, int32_t index, int32_t& x, int32_t& y, bool& take) {
            hovered.push_back(std::string(key.begin(), key.end()) + " " + std::to_string(index));
            x -= 5;
            y -= 5;
            take = hostTakesTheTip;
        };
    }
    // The bar's hover over tab n, at the middle of its caption.
    void Hover(int32_t n) {
        SuperScrollBar& bar = *grid->MainHorzScrollBar();
        int32_t l = 0, t = 0, r = 0, b = 0;
        bar.GetTabRect(n, l, t, r, b);
        bar.MouseHoverOnTab(n, (l + r) / 2, (t + b) / 2);
    }
    std::vector<std::string> hovered;
    bool hostTakesTheTip = false;
};

TEST_F(TabTips, ATabWithTipTextShowsItAtOnceUnderItsTitle) {
    ASSERT_TRUE(grid->MainHorzScrollBar()->TabTitleFits(1));
    grid->SetTabToolTipText(1, u"unit one");
    Hover(1);
    ASSERT_TRUE(grid->ToolTipShowing());
    EXPECT_EQ(grid->ToolTipsWindow()->Title(), u"Alpha");
    EXPECT_EQ(grid->ToolTipsWindow()->Description(), u"unit one");
    EXPECT_TRUE(hovered.empty()) << "the host is not asked";
}

TEST_F(TabTips, ACutOffTitleShowsInATipUnlessTheHostTakesItOver) {
    ASSERT_FALSE(grid->MainHorzScrollBar()->TabTitleFits(2));
    Hover(2);
    EXPECT_EQ(hovered, std::vector<std::string>{"b 2"});
    ASSERT_TRUE(grid->ToolTipShowing());
    EXPECT_EQ(grid->ToolTipsWindow()->Title(), u"");
    EXPECT_EQ(grid->ToolTipsWindow()->Description(), u"Cement, sand and gravel for the piers");
    grid->DestroyToolTipsWindow();
    hostTakesTheTip = true;
    Hover(2);
    EXPECT_FALSE(grid->ToolTipShowing());
}

TEST_F(TabTips, AFittingTitleWithoutTipTextShowsNoTip) {
    Hover(1);
    EXPECT_EQ(hovered, std::vector<std::string>{"a 1"});
    EXPECT_FALSE(grid->ToolTipShowing());
    grid->SetTabStyle(false);
    Hover(2);
    EXPECT_FALSE(grid->ToolTipShowing()) << "no sheet tabs, no tab tips";
}

class BarKeys : public HostedGrid {};

// A grid whose key handling records what reaches it.
class KeyProbeGrid : public Ramora {
public:
    std::vector<std::string> keys;

protected:
    void UserControl_KeyDown(int16_t& KeyCode, int16_t&) override { keys.push_back("down " + std::to_string(KeyCode)); }
    void UserControl_KeyPress(int16_t& KeyAscii) override { keys.push_back("press " + std::to_string(KeyAscii)); }
    void UserControl_KeyUp(int16_t& KeyCode, int16_t&) override { keys.push_back("up " + std::to_string(KeyCode)); }
};

// Arrows and F3, F4, F7, F8 go to the key-down handling; every other key to
// the key-press handling with its key code as the character (Delete as 46).
TEST_F(BarKeys, KeysTypedOnABarReachTheGridsKeyHandling) {
    host->SetUserMode(true);
    container::PropertyBag empty;
    auto& probe = host->Controls().Add<KeyProbeGrid>(u"probe", {150, 150, 6000, 4500}, &empty);
    host->Show();
    headless.Pump();
    ASSERT_NE(probe.MainScrollBars(), nullptr);
    for (int16_t code : {40, 65, 46, 114, 119, 120}) {
        EFSScrollBarConstants eBar = efsVertical;
        int16_t key = code, shift = 0;
        probe.MainScrollBars()->KeyDown(eBar, key, shift);
    }
    EFSScrollBarConstants eBar = efsHorizontal;
    int16_t key = 65, shift = 0;
    probe.MainScrollBars()->KeyUp(eBar, key, shift);
    EXPECT_EQ(probe.keys, (std::vector<std::string>{"down 40", "press 65", "press 46", "down 114", "down 119",
                                                    "press 120", "up 65"}));
}

TEST_F(Bars, AVerticalScrollTo2Point6ShowsRow3AndMovesTheOpenEditorUp) {
    ASSERT_TRUE(grid->StartEditEx(main, 8, 1, u"", false, false, 0));
    cText& box = grid->cTxt();
    ASSERT_TRUE(box.Visible());
    const double topBefore = box.Top();
    std::vector<int32_t> vert, horz;
    grid->ScrollVert = [&](SuperNodes* r, int32_t v) {
        EXPECT_EQ(r, main);
        vert.push_back(v);
    };
    grid->ScrollHorz = [&](SuperNodes*, int32_t v) { horz.push_back(v); };
    EFSScrollBarConstants eBar = efsVertical;
    float value = 2.6f;
    grid->MainScrollBars()->Scroll(eBar, value);
    EXPECT_EQ(main->ScrollY(), 3);
    EXPECT_EQ(vert, (std::vector<int32_t>{3}));
    EXPECT_TRUE(horz.empty());
    EXPECT_EQ(box.Top(), topBefore - 3 * grid->RowHeight());
    // A thumb drag sideways scrolls the columns.
    eBar = efsHorizontal;
    value = 40;
    grid->MainScrollBars()->ThumbMove(eBar, value);
    EXPECT_EQ(main->ScrollX(), 40);
    EXPECT_EQ(horz, (std::vector<int32_t>{40}));
}

// A handler of the Before event that turns the vertical bar into the
// horizontal one makes the click scroll the columns to their end.
TEST_F(Bars, ABeforeScrollMaxArrowClickHandlerChoosesTheBar) {
    ASSERT_GT(main->ScrollMaxX(), 0);
    grid->BeforeScrollMaxArrowClick = [](EFSScrollBarConstants& eBar) { eBar = efsHorizontal; };
    std::vector<int32_t> vert, horz;
    grid->ScrollVert = [&](SuperNodes*, int32_t v) { vert.push_back(v); };
    grid->ScrollHorz = [&](SuperNodes*, int32_t v) { horz.push_back(v); };
    EFSScrollBarConstants eBar = efsVertical;
    grid->MainScrollBars()->ScrollMaxArrowClick(eBar);
    EXPECT_EQ(main->ScrollX(), main->ScrollMaxX());
    EXPECT_EQ(main->ScrollY(), 0);
    EXPECT_EQ(horz, (std::vector<int32_t>{main->ScrollMaxX()}));
    EXPECT_TRUE(vert.empty());
    EXPECT_EQ(grid->MainScrollBars()->Value(efsHorizontal), static_cast<float>(main->ScrollMaxX()));
    // The arrow to the start of the vertical bar.
    main->SetScrollY(5);
    eBar = efsVertical;
    grid->MainScrollBars()->ScrollMinArrowClick(eBar);
    EXPECT_EQ(main->ScrollY(), 0);
    EXPECT_EQ(vert, (std::vector<int32_t>{0}));
}

TEST_F(Bars, BorderAndMarginRectanglesFollowTheBorderAndTheBars) {
    // 96 dpi: 15 twips a pixel; the bars are 17 pixels thick without tabs.
    EXPECT_EQ(grid->BorderWidthByTwips(), 30);
    EXPECT_EQ(grid->BorderHeihtByTwips(), 30);
    EXPECT_EQ(grid->HorzScrollHeightByTwips(), 255);
    EXPECT_EQ(grid->VertScrollWidthByTwips(), 255);
    const int32_t W = static_cast<int32_t>(grid->ScaleWidth()), H = static_cast<int32_t>(grid->ScaleHeight());
    struct Case {
        bool border, maximized;
        int32_t left, top, width, height;
    } cases[] = {
        {true, false, 30, 30, 570, H - 60 - 255},
        {true, true, 15, 15, 585, H - 30 - 255},
        {false, false, 0, 0, 600, H - 255},
    };
    grid->SetLeftMargin(600);
    grid->SetBottomMargin(450);
    for (const Case& c : cases) {
        grid->SetDrawBorder(c.border);
        grid->SetMaximizedToParent(c.maximized);
        int32_t l = -1, t = -1, w = -1, h = -1;
        grid->GetLeftMaginClient(l, t, w, h);
        EXPECT_EQ(std::vector<int32_t>({l, t, w, h}), std::vector<int32_t>({c.left, c.top, c.width, c.height}))
            << c.border << c.maximized;
        grid->GetBottomMaginClientEx(l, t, w, h);
        EXPECT_EQ(std::vector<int32_t>({l, t, w, h}),
                  std::vector<int32_t>({c.left, H - 450, W - 2 * c.left, 450 - c.top}));
    }
    grid->SetMaximizedToParent(false);
    // A margin of 0 leaves the caller's values.
    grid->SetLeftMargin(0);
    int32_t l = -1, t = -2, w = -3, h = -4;
    grid->GetLeftMaginClient(l, t, w, h);
    EXPECT_EQ(std::vector<int32_t>({l, t, w, h}), std::vector<int32_t>({-1, -2, -3, -4}));
    // Late bound, the four values come back through the arguments.
    grid->SetDrawBorder(true);
    std::vector<Variant> args{Variant(int32_t{0}), Variant(int32_t{0}), Variant(int32_t{0}), Variant(int32_t{0})};
    const container::DispatchTable& table = *grid->Members();
    table.Invoke(*grid, table.IdOfName(u"GetBottomMaginClient"), container::VbMethod, args);
    EXPECT_EQ(args[2].ToLong(), W - 60 - 255);
    EXPECT_EQ(args[3].ToLong(), 420);
}

// The bars take 21 pixels with tabs and 17 without, and only on a change.
TEST_F(Bars, TheTabStyleResizesTheBarsOnlyWhenItChanges) {
    grid->SetTabStyle(true);
    EXPECT_EQ(grid->HorzScrollHeightByTwips(), 21 * 15);
    grid->MainScrollBars()->SetScrollSize(25);
    grid->SetTabStyle(true);
    EXPECT_EQ(grid->MainScrollBars()->GetScrollSize(), 25);
    grid->SetTabStyle(false);
    EXPECT_EQ(grid->VertScrollWidthByTwips(), 17 * 15);
}

// A host object goes into a margin once; one without Move is left alone.
TEST_F(Bars, AHostObjectIsMovedIntoAMarginOrOverTheInnerArea) {
    const int32_t W = static_cast<int32_t>(grid->ScaleWidth()), H = static_cast<int32_t>(grid->ScaleHeight());
    grid->SetBottomMargin(450);
    testsupport::RecordingObject obj;
    grid->AttachOjb2BottomMarginEx(obj);
    grid->AttachOjb(obj);
    grid->AttachOjb2LeftMargin(obj); // no left margin: zeros
    const std::u16string ex = u"Move 30," + base::CStr(int64_t{H - 450}) + u"," + base::CStr(int64_t{W - 60}) + u",420";
    const std::u16string all =
        u"Move 30,30," + base::CStr(int64_t{W - 60}) + u"," + base::CStr(int64_t{H - 60});
    EXPECT_EQ(obj.calls, (std::vector<std::u16string>{ex, u"ZOrder 1", all, u"Move 0,0,0,0"}));
    struct Unmovable : container::Object {
        std::u16string TypeName() const override { return u"Unmovable"; }
    } unmovable;
    grid->AttachOjb2BottomMargin(unmovable);
}

// --- region methods -------------------------------------------------------------------------------------

TEST_F(Bars, AfterDeletingAllNestedRegionsTheNextOneIsNumberedOneAgain) {
    ASSERT_NE(grid->AddSubNodes(1, 2, 1, 2), nullptr);
    SuperNodes* second = grid->AddSubNodes(2, 2, 1, 2);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->KeyIndex(), 2);
    main->SetNode_SubNodesVisible(2, true);
    grid->DeleteAllSubNodes();
    EXPECT_EQ(grid->SubNodesRegionsCount(), 0);
    EXPECT_EQ(main->Node_SubNodesKeyIndex(2), 0);
    EXPECT_EQ(main->GetStandingRowRegionKey(3), 0); // the region's rows left the list
    SuperNodes* again = grid->AddSubNodes(3, 2, 1, 2);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->KeyIndex(), 1);
}

// Left: the owner's coordinate brings the region to the grid's left edge;
// centre: 0; right: to the columns' left edge; other values change nothing.
TEST_F(Bars, NestedRegionsAreAlignedToTheGridOrTheColumns) {
    SuperNodes* a = grid->AddSubNodes(1, 2, 1, 2);
    SuperNodes* b = grid->AddSubNodes(3, 2, 1, 2);
    ASSERT_TRUE(a && b);
    grid->AlignAllSubNodes(xAlignLeft);
    for (SuperNodes* r : {a, b}) {
        EXPECT_GT(r->RegionColsLeftX(), r->RegionGridLeftX());
        EXPECT_EQ(main->Node_SubNodesCoordinateX(r->ParentNodeIndex()),
                  (r->RegionGridLeftX() - r->RegionAnchorX() + 1) * 15);
    }
    grid->AlignSubNodes(*b, xAlignRight);
    EXPECT_EQ(main->Node_SubNodesCoordinateX(3), (b->RegionColsLeftX() - b->RegionAnchorX()) * 15);
    EXPECT_EQ(main->Node_SubNodesCoordinateX(1), (a->RegionGridLeftX() - a->RegionAnchorX() + 1) * 15);
    grid->AlignAllSubNodes(xAlignCenter);
    EXPECT_EQ(main->Node_SubNodesCoordinateX(1), 0);
    main->SetNode_SubNodesCoordinateX(1, 77);
    grid->AlignAllSubNodes(7);
    EXPECT_EQ(main->Node_SubNodesCoordinateX(1), 77);
}

// Once from the main store, twice from each nested store that holds nodes.
TEST_F(Bars, CollapsingEveryRegionRaisesCollapseAllFiveTimesForTwoNestedRegions) {
    for (int32_t owner : {1, 2}) {
        SuperNodes* nested = grid->AddSubNodes(owner, 2, 1, 2);
        ASSERT_NE(nested, nullptr);
        nested->Add(xRelationLast, 0, u"n1", u"x");
        nested->Add(xRelationChild, 1, u"n2", u"y");
    }
    std::vector<int32_t> regions;
    grid->Events().CollapseAll = [&](SuperNodes* r) { regions.push_back(r->KeyIndex()); };
    grid->CollapseAll(-1);
    EXPECT_EQ(regions, (std::vector<int32_t>{0, 1, 1, 2, 2}));
    regions.clear();
    grid->CollapseAll(2);
    EXPECT_EQ(regions, (std::vector<int32_t>{2}));
    grid->CollapseAll(7); // no such region
    EXPECT_EQ(regions.size(), 1u);
}

TEST_F(Bars, WithoutASelectedNodeTheSelectionIsEmptyEvenWithABlock) {
    grid->SetMultiSelectedArea(*main, 2, 4);
    int32_t key = 5;
    EXPECT_TRUE(grid->SelectedNodes(key).empty());
    EXPECT_EQ(key, -8);
    main->SetNode_Selected(3, true);
    grid->SetMultiSelectedArea(*main, 2, 4); // the selection dropped it
    const auto nodes = grid->SelectedNodes(key);
    ASSERT_EQ(nodes.size(), 3u);
    EXPECT_EQ(nodes.front()->Index(), 2);
    EXPECT_EQ(key, 0);
}

// Collapsed rows and an open nested region between the block's rows make
// standing rows and node numbers differ: the block grows over the nodes.
TEST_F(Bars, GrowingABlockByAuditLevelsWalksTheNodesNotTheRows) {
    main->Clear();
    main->Initialize(9, 3);
    // 1 (0), 2 (1), 3 (1) collapsed over 4 (2) and 5 (2), 6 (2) with an open
    // nested region, 7 (2), 8 (3), 9 (1).
    main->Add(xRelationLast, 0, u"n1", u"1");
    main->Add(xRelationLast, 0, u"n2", u"2");
    main->Add(xRelationLast, 0, u"n3", u"3");
    main->Add(xRelationChild, 3, u"n4", u"4");
    main->Add(xRelationChild, 3, u"n5", u"5");
    main->Add(xRelationLast, 0, u"n6", u"6");
    main->Add(xRelationLast, 0, u"n7", u"7");
    main->Add(xRelationLast, 0, u"n8", u"8");
    main->Add(xRelationLast, 0, u"n9", u"9");
    const int16_t audit[] = {0, 1, 1, 2, 2, 2, 2, 3, 1};
    for (int32_t i = 1; i <= 9; ++i)
        main->SetNode_AuditNo(i, audit[i - 1]);
    main->SetNode_Expanded(3, false);
    ASSERT_NE(grid->AddSubNodes(6, 2, 1, 2), nullptr);
    main->SetNode_SubNodesVisible(6, true);
    main->RecalcColsLayout();
    ASSERT_EQ(main->GetStandingIndexByNodeIndex(4), 0);
    const int32_t row7 = main->GetStandingIndexByNodeIndex(7);
    ASSERT_GT(row7, 7); // the nested rows stand before it
    main->SetNode_Selected(7, true);
    grid->SetMultiSelectedArea(*main, 7, 7);
    grid->ExpandSelectedNodesByAudit(3);
    EXPECT_EQ(grid->MultiSelectedFromStandingIndex(), main->GetStandingIndexByNodeIndex(1));
    EXPECT_EQ(grid->MultiSelectedToStandingIndex(), main->GetStandingIndexByNodeIndex(8));
    int32_t key = 0;
    const auto nodes = grid->SelectedNodes(key);
    ASSERT_EQ(nodes.size(), 8u);
    EXPECT_EQ(nodes.back()->Index(), 8);
    // Removing the block takes the subtrees 1 .. 8 and leaves node 9.
    int before = 0;
    grid->BeforeRemoveSelectedNodes = [&](int32_t k) {
        EXPECT_EQ(k, 0);
        ++before;
    };
    grid->RemoveSelectedNodes();
    EXPECT_EQ(before, 1);
    ASSERT_EQ(main->Count(), 1);
    EXPECT_EQ(main->Node_Key(1), u"n9");
}

// --- before the bars exist ----------------------------------------------------------------------------

class NoBars : public HostedGrid {};

TEST_F(NoBars, AtDesignTimeTheTabsAreEmptyAndAddTabFails) {
    container::PropertyBag empty;
    AddGrid(&empty, false);
    ASSERT_EQ(grid->MainHorzScrollBar(), nullptr);
    EXPECT_EQ(grid->TabsCount(), 0);
    EXPECT_EQ(grid->TabKey(1), u"");
    EXPECT_EQ(grid->SelectedTabIndex(), 0);
    EXPECT_EQ(grid->TabsAreaLength(), 0);
    grid->SetSelectedTabKeyAndNotify(u"A"); // guarded: nothing
    EXPECT_EQ(ErrorOf([&] { grid->AddTab(u"A", u"Alpha"); }), 91);
    EXPECT_EQ(ErrorOf([&] { grid->DeleteAllTabs(); }), 91);
    EXPECT_EQ(ErrorOf([&] {
                  container::CallByName(*grid, u"AddTab", container::VbMethod, {Variant(u"k"), Variant(u"t")});
              }),
              91);
}

} // namespace
} // namespace tavorin::testing
