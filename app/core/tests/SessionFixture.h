// Test support: a project session on a new project, with a stand-in main
// window that implements the grid, the unit tabs and the message service.
//
// The stand-in's grid is a free node store with a selection and an active
// column set by the test; its Paste spreads the clipboard text over the cells
// from the first selected row and the active column on, by column index, and
// raises the session's cell events as the tree-grid does. Message boxes take
// their answers from a queue and are recorded with their titles.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/ProjectSession.h"
#include "app/core/ProjectStore.h"
#include "app/core/tests/CoreFixture.h"
#include "gridlib/nodes/SuperNodes.h"
#include "platform/base/Text.h"

namespace ferlan::test {

class FakeWindow : public MainGrid, public UnitTabs, public MessageService, public ProjectDialogs {
public:
    // --- grid ---
    tavorin::SuperNodes nodes;
    std::vector<int32_t> selection;
    int32_t activeCol = -1;
    std::u16string clipboard;
    int refreshes = 0;
    int flexibleWidths = 0;
    ProjectSession* session = nullptr; // receives the paste's cell events
    // The transaction depth of the working database at each pasted cell.
    std::vector<int> depthsDuringPaste;

    tavorin::SuperNodes& MainNodes() override { return nodes; }
    void Refresh() override { ++refreshes; }
    std::vector<int32_t> SelectedNodes() override { return selection; }
    int32_t ActiveColIndex() override { return activeCol; }
    std::u16string ClipboardText() override { return clipboard; }
    bool Paste() override {
        if (selection.empty() || activeCol < 1)
            return false;
        std::vector<std::u16string> lines = base::Split(clipboard, u"\r\n");
        if (!lines.empty() && lines.back().empty())
            lines.pop_back();
        int32_t row = selection.front();
        for (const std::u16string& line : lines) {
            if (row > nodes.Count())
                break; // the paste stops at the last row
            int32_t col = activeCol;
            for (const std::u16string& cell : base::Split(line, u"\t")) {
                if (col > nodes.Cols())
                    break;
                bool cancel = false;
                std::u16string prefix;
                const std::u16string key = nodes.HeaderCol_Key(col);
                session->BeforeSubItemEditted(nodes, row, key, col, cancel, prefix);
                if (!cancel) {
                    depthsDuringPaste.push_back(session->DataConn().TransactionDepth());
                    std::u16string text = cell;
                    session->SubItemTextChange(nodes, row, key, col, text, cancel);
                    if (!cancel)
                        nodes.SetSubItem_Text(row, col, text);
                }
                ++col;
            }
            ++row;
        }
        return true;
    }
    // A row title committed in the grid's editor: the grid keeps the handed
    // back text unless the handler cancelled. Returns whether it cancelled.
    bool CommitTitle(int32_t row, std::u16string text) {
        bool cancel = false;
        session->NodeTextChange(nodes, row, text, cancel);
        if (!cancel)
            nodes.SetNode_Text(row, text);
        return cancel;
    }
    void RemoveSelectedNodes() override {
        for (auto it = selection.rbegin(); it != selection.rend(); ++it)
            nodes.Remove(*it);
        selection.clear();
    }
    void SetMainNodesFlexibleColWidth() override { ++flexibleWidths; }

    // --- tabs ---
    struct Tab {
        std::u16string key, title;
    };
    std::vector<Tab> tabs;
    int32_t selectedTab = 0;
    int32_t tabsAreaLength = -1;

    int32_t TabsCount() override { return static_cast<int32_t>(tabs.size()); }
    int32_t AddTab(std::u16string_view key, std::u16string_view title) override {
        tabs.push_back({std::u16string(key), std::u16string(title)});
        return TabsCount();
    }
    void DeleteAllTabs() override {
        tabs.clear();
        selectedTab = 0;
    }
    std::u16string TabKey(int32_t i) override {
        return i >= 1 && i <= TabsCount() ? tabs[static_cast<std::size_t>(i - 1)].key : std::u16string();
    }
    int32_t SelectedTabIndex() override { return selectedTab; }
    void SetSelectedTabIndex(int32_t i) override { selectedTab = std::min(i, TabsCount()); }
    std::u16string SelectedTabKey() override { return TabKey(selectedTab); }
    void SetSelectedTabKey(std::u16string_view key) override {
        for (int32_t i = 1; i <= TabsCount(); ++i)
            if (base::EqualsNoCase(TabKey(i), key)) {
                selectedTab = i;
                return;
            }
    }
    int32_t InsertTab(int32_t i, std::u16string_view key, std::u16string_view title) override {
        i = std::clamp(i, 1, TabsCount() + 1);
        tabs.insert(tabs.begin() + (i - 1), {std::u16string(key), std::u16string(title)});
        if (selectedTab >= i)
            ++selectedTab;
        return i;
    }
    void DeleteSeletedTab() override {
        if (selectedTab < 1)
            return;
        tabs.erase(tabs.begin() + (selectedTab - 1));
        selectedTab = std::min(selectedTab, TabsCount());
    }
    std::u16string SelectedTabTitle() override {
        return selectedTab >= 1 ? tabs[static_cast<std::size_t>(selectedTab - 1)].title : std::u16string();
    }
    void SetTabTitle(int32_t i, std::u16string_view title) override {
        if (i >= 1 && i <= TabsCount())
            tabs[static_cast<std::size_t>(i - 1)].title = title;
    }
    std::vector<std::u16string> TabKeys() const {
        std::vector<std::u16string> out;
        for (const Tab& t : tabs)
            out.push_back(t.key);
        return out;
    }
    void SetTabsAreaLength(int32_t length) override { tabsAreaLength = length; }
    void EnsureTabVisible(int32_t) override {}
    void RecalcMainScrollBarLayout() override {}
    // A click on tab i as the user makes it.
    void ClickTab(int32_t i) {
        selectedTab = i;
        session->TabSelect(i);
    }

    // --- messages ---
    struct Shown {
        std::u16string prompt, title;
        IconStyle icon;
        ButtonStyle buttons;
    };
    std::vector<Shown> shown;
    std::deque<int16_t> answers;  // MessageResult::Cancel when empty
    std::optional<double> number; // the number dialog's answer; none cancels
    MousePointer pointer = MousePointer::Normal;
    std::vector<std::u16string> statusTexts;
    StatusValues values;
    std::vector<ContextMenu> menus;

    int16_t ShowMessage(std::u16string_view prompt, IconStyle icon, ButtonStyle buttons,
                        std::u16string_view title) override {
        shown.push_back({std::u16string(prompt), std::u16string(title), icon, buttons});
        if (answers.empty())
            return MessageResult::Cancel;
        const int16_t a = answers.front();
        answers.pop_front();
        return a;
    }
    bool AskNumber(std::u16string_view, double, double& result) override {
        if (!number)
            return false;
        result = *number;
        return true;
    }
    void SetMousePointer(MousePointer p) override { pointer = p; }
    void status(std::u16string_view text) override { statusTexts.emplace_back(text); }
    void ShowStatusValues(const StatusValues& v) override { values = v; }
    void ShowContextMenu(ContextMenu menu) override { menus.push_back(menu); }
    // --- dialogs ---
    std::deque<std::optional<std::u16string>> unitNames; // none cancels; empty queue cancels
    std::vector<std::u16string> namePresets;
    // The unit manager: what it does to the database, and its retChanged.
    std::function<bool(db::Connection&)> manager;
    std::u16string managerCurrent;
    std::optional<std::pair<double, int32_t>> ratio; // none cancels
    bool propertyChanged = false, styleChanged = false;
    std::vector<std::u16string> opened; // "Sum:<key>", "Property", "Reports:<key>", "ReportStyle"

    bool AskUnitName(std::u16string& retName) override {
        namePresets.push_back(retName);
        if (unitNames.empty() || !unitNames.front()) {
            if (!unitNames.empty())
                unitNames.pop_front();
            return false;
        }
        retName = *unitNames.front();
        unitNames.pop_front();
        return true;
    }
    bool ManageUnits(db::Connection& conn, std::u16string_view current) override {
        managerCurrent = current;
        return manager ? manager(conn) : false;
    }
    bool AskQuantityRatio(double& biLi, int32_t& pointLength) override {
        if (!ratio)
            return false;
        biLi = ratio->first;
        pointLength = ratio->second;
        return true;
    }
    bool ShowProperty(db::Connection&) override {
        opened.push_back(u"Property");
        return propertyChanged;
    }
    void ShowSum(db::Connection&, std::u16string_view key) override {
        opened.push_back(u"Sum:" + std::u16string(key));
    }
    void ShowReportView(db::Connection&, std::u16string_view key) override {
        opened.push_back(u"Reports:" + std::u16string(key));
    }
    bool ShowReportStyle(db::Connection&) override {
        opened.push_back(u"ReportStyle");
        return styleChanged;
    }

    // The titles of the error boxes shown.
    std::vector<std::u16string> ErrorTitles() const {
        std::vector<std::u16string> out;
        for (const Shown& s : shown)
            if (s.title.starts_with(u"Error["))
                out.push_back(s.title);
        return out;
    }
};

// A price row as the tests write it; NULL for a value not given.
struct PriceRow {
    std::u16string key;
    db::Value Quantities, BudgetPrice, CurrentPrice;
    std::u16string ProvideMethod;
    db::Value DH = db::Value();
    std::u16string Title = u"";
};

class SessionTest : public FolderTest {
protected:
    void SetUp() override {
        FolderTest::SetUp();
        model_ = DatabaseFromSql("model.sql");
        store_ = std::make_unique<ProjectStore>(model_, u"qaph5827");
        store_->CreateNew();
        session_ = std::make_unique<ProjectSession>(*store_, window_, window_, window_);
        window_.session = session_.get();
        session_->SetDialogs(&window_);
        unit_ = Conn().ExecuteScalar(u"SELECT CCKey FROM CCMain").AsText();
    }
    db::Connection& Conn() { return store_->DataConn(); }
    ProjectSession& Session() { return *session_; }
    tavorin::SuperNodes& Nodes() { return window_.nodes; }

    // Appends rows to the unit with SortedNo following the last.
    void AddRows(const std::vector<PriceRow>& rows, const std::u16string& unit = {}) {
        for (const PriceRow& r : rows)
            Conn().Execute(
                u"INSERT INTO CCPrices (CCKey, RecordKey, SortedNo, Title, DH, ProvideMethod, Quantities, "
                u"BudgetPrice, CurrentPrice) VALUES (?, ?, (SELECT IFNULL(MAX(SortedNo), 0) + 1 FROM "
                u"CCPrices), ?, ?, ?, ?, ?, ?)",
                {unit.empty() ? unit_ : unit, r.key, r.Title, r.DH, r.ProvideMethod, r.Quantities,
                 r.BudgetPrice, r.CurrentPrice});
    }
    // Shows the project as the main window's load does.
    void Show() {
        Session().LoadCCTabs();
        Session().BuildMainGridColumns(Session().GetCurrentCCKey());
        Session().LoadPriceRows();
        Session().SetValueProc();
    }
    int32_t Col(const std::u16string& key) { return Nodes().GetColIndexByColKey(key, 1); }
    std::u16string Cell(int32_t row, const std::u16string& key) {
        return Nodes().SubItem_Text(row, Col(key));
    }
    int32_t Row(const std::u16string& recordKey) { return Nodes().GetNodeIndexByNodeKey(recordKey, 1, true); }
    db::Value Stored(const std::u16string& recordKey, const std::u16string& column) {
        return Conn().ExecuteScalar(u"SELECT " + column + u" FROM CCPrices WHERE RecordKey=?", {recordKey});
    }
    db::Value Unit(const std::u16string& column) {
        return Conn().ExecuteScalar(u"SELECT " + column + u" FROM CCMain WHERE CCKey=?", {unit_});
    }
    // Types a text into a cell as the grid's editor commits it.
    std::u16string Type(const std::u16string& recordKey, const std::u16string& key, std::u16string text) {
        bool cancel = false;
        Session().SubItemTextChange(Nodes(), Row(recordKey), key, Col(key), text, cancel);
        EXPECT_TRUE(cancel);
        return text;
    }

    FakeWindow window_;
    db::Connection model_;
    std::unique_ptr<ProjectStore> store_;
    std::unique_ptr<ProjectSession> session_;
    std::u16string unit_;
};

} // namespace ferlan::test
