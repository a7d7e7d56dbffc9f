// Test support: a new project with two units and a few price rows, shown
// through a project session over a UnitGrid, with message boxes answered
// from a queue (the stand-in window of the core's tests serves as the
// message service only).
#pragma once

#include <memory>
#include <string>

#include "app/core/ProjectSession.h"
#include "app/core/ProjectStore.h"
#include "app/core/tests/SessionFixture.h"
#include "app/ui/UnitGrid.h"
#include "platform/base/Numbers.h"

namespace ferlan::test {

class SampleProject {
public:
    // Unit "U1" ("一标", band 3) with rows U1a, U1b; the project's own unit
    // (band 5, tax rate 9) with rows A, B, C bought by the contractor, supplied
    // by the owner and without a supply method. U1 is the current unit.
    explicit SampleProject(UnitGrid& grid) : model_(DatabaseFromSql("model.sql")) {
        store_ = std::make_unique<ProjectStore>(model_, u"qaph5827");
        store_->CreateNew();
        session_ = std::make_unique<ProjectSession>(*store_, grid, grid, messages);
        unit = Conn().ExecuteScalar(u"SELECT CCKey FROM CCMain").AsText();
        Conn().Execute(u"UPDATE CCMain SET CCPercent=5, CCTaxRate=9, SortedNo=2");
        Conn().Execute(u"INSERT INTO CCMain (CCKey, CCName, SortedNo, CCPercent) VALUES ('U1', '一标', 1, 3)");
        Add(unit, u"A", 10.0, 100.0, u"自购", 1001);
        Add(unit, u"B", 10.0, 100.0, u"甲供", 1002);
        Add(unit, u"C", 1.0, 50.0, u"", 1003);
        Add(u"U1", u"U1a", 1.0, 1.0, u"", 2001);
        Add(u"U1", u"U1b", 1.0, 1.0, u"", 2002);
        Conn().Execute(u"UPDATE CCInfos SET CurrentCCKey='U1'");
        grid.Connect(*session_);
    }
    // Shows the project as the main window's load does.
    void Show() {
        session_->LoadCCTabs();
        session_->BuildMainGridColumns(session_->GetCurrentCCKey());
        session_->LoadPriceRows();
        session_->SetValueProc();
    }
    // Appends `n` rows U1r1 .. to unit U1 (before Show).
    void AddManyRows(int n) {
        for (int i = 1; i <= n; ++i)
            Add(u"U1", u"U1r" + base::CStr(int64_t{i}), 1.0, 1.0, u"", 3000 + i);
    }
    db::Connection& Conn() { return store_->DataConn(); }
    ProjectSession& Session() { return *session_; }
    db::Value Unit(const std::u16string& column) {
        return Conn().ExecuteScalar(u"SELECT " + column + u" FROM CCMain WHERE CCKey=?", {unit});
    }

    FakeWindow messages;
    std::u16string unit;

private:
    void Add(const std::u16string& cc, const std::u16string& key, double quantities, double price,
             const std::u16string& method, int64_t dh) {
        Conn().Execute(u"INSERT INTO CCPrices (CCKey, RecordKey, SortedNo, Title, DH, ProvideMethod, Quantities, "
                       u"BudgetPrice, CurrentPrice) VALUES (?, ?, (SELECT IFNULL(MAX(SortedNo), 0) + 1 FROM "
                       u"CCPrices), '', ?, ?, ?, ?, ?)",
                       {cc, key, db::Value(dh), method, db::Value(quantities), db::Value(price), db::Value(price)});
    }
    db::Connection model_;
    std::unique_ptr<ProjectStore> store_;
    std::unique_ptr<ProjectSession> session_;
};

} // namespace ferlan::test
