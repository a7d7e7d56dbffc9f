// The information-price and import commands of a project session.
#include <algorithm>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/core/BatchReader.h"
#include "app/core/ImportText.h"
#include "app/core/PriceCalc.h"
#include "app/core/PriceRowFiller.h"
#include "app/core/ProjectSession.h"
#include "app/core/SessionSupport.h"
#include "app/core/mdlFunction.h"
#include "gridlib/nodes/SuperNodes.h"
#include "platform/base/ErrorInfo.h"
#include "platform/db/DbErrors.h"
#include "platform/db/PreparedStatement.h"
#include "platform/db/Recordset.h"

namespace ferlan {

namespace {

using session::AppendNodes;
using session::NoticeTitle;
using session::NumberOf;
using session::PriceRowFiller;
using session::Source;
using session::Trapped;

// The price of a code is the mean of its lowest and highest price, rounded to
// three decimals by the database. `Area IN (?, '')` takes the area's prices
// and those valid in every area, through the index on Period, Area and DH.
constexpr const char16_t* AreaPricesSql =
    u"SELECT DH, ROUND((MinPrice+MaxPrice)/2,3) AS Price FROM Prices WHERE Period=? AND Area IN (?, '') "
    u"ORDER BY LENGTH(Area)>0";
constexpr const char16_t* CodePriceSql =
    u"SELECT ROUND((MinPrice+MaxPrice)/2,3) AS Price FROM Prices WHERE Period=? AND Area IN (?, '') AND DH=? "
    u"ORDER BY LENGTH(Area)=0 LIMIT 1";

// Looks up the prices of single codes for one period and area with one
// prepared statement; every code costs 0 when the period or the area is empty.
class CodePrices {
public:
    CodePrices(db::Connection& conn, std::u16string_view period, std::u16string_view area) {
        if (period.empty() || area.empty())
            return;
        statement_.emplace(conn.PrepareStatement(CodePriceSql));
        statement_->Bind(1, db::Value(period));
        statement_->Bind(2, db::Value(area));
    }
    double Price(int32_t code) {
        if (!statement_)
            return 0;
        // An import names the same codes again and again.
        if (const auto known = known_.find(code); known != known_.end())
            return known->second;
        statement_->Reset();
        statement_->Bind(3, db::Value(code));
        const double price = statement_->Step() ? NumberOf(statement_->Column(0)).value_or(0) : 0;
        statement_->Reset();
        known_.emplace(code, price);
        return price;
    }

private:
    std::optional<db::PreparedStatement> statement_;
    std::unordered_map<int32_t, double> known_;
};

// Writes the rows of an import into CCPrices, many rows a statement: every
// run of a statement costs the engine something of its own (its cursors on
// the table and its indexes opened, the run reset), so the rows go in groups
// of `RowsPerInsert` and the rest at the end in one shorter statement. The
// values that are the same in every row are bound once per statement.
class RowInserts {
public:
    // `fixed` names the fields that are the same in every row with their
    // values, `varying` the fields each row gives; `rows` is the number of
    // rows that will be added.
    RowInserts(db::Connection& conn, const db::Recordset& rs,
               std::vector<std::pair<std::size_t, db::Value>> fixed, const std::vector<std::size_t>& varying,
               std::size_t rows)
        : conn_(conn), fixed_(std::move(fixed)), varying_(varying.size()), left_(rows) {
        for (const auto& [field, value] : fixed_)
            names_ += (names_.empty() ? u"" : u", ") + rs.Item(static_cast<int>(field)).Name();
        for (std::size_t field : varying)
            names_ += (names_.empty() ? u"" : u", ") + rs.Item(static_cast<int>(field)).Name();
    }

    // Binds a row's values (of the varying fields, in their order) into the
    // current statement and runs it when its groups are full; true when it ran.
    bool Add(const db::Value* row) {
        if (group_ == 0) {
            const std::size_t groups = std::min(left_, RowsPerInsert);
            if (groups != groups_) {
                statement_ = conn_.PrepareStatement(Sql(groups));
                groups_ = groups;
                for (std::size_t g = 0; g < groups_; ++g)
                    for (std::size_t i = 0; i < fixed_.size(); ++i)
                        statement_.Bind(Place(g, i), fixed_[i].second);
            }
        }
        for (std::size_t i = 0; i < varying_; ++i)
            statement_.Bind(Place(group_, fixed_.size() + i), row[i]);
        --left_;
        if (++group_ < groups_)
            return false;
        statement_.Execute();
        group_ = 0;
        return true;
    }

    // 50 rows of the import's 19 values stay below the engine's limit of 999
    // placeholders a statement.
    static constexpr std::size_t RowsPerInsert = 50;

private:
    int Place(std::size_t group, std::size_t column) const {
        return static_cast<int>(group * (fixed_.size() + varying_) + column + 1);
    }
    std::u16string Sql(std::size_t groups) const {
        std::u16string marks = u"(?";
        for (std::size_t i = 1; i < fixed_.size() + varying_; ++i)
            marks += u", ?";
        marks += u")";
        std::u16string sql = u"INSERT INTO CCPrices (" + names_ + u") VALUES " + marks;
        for (std::size_t g = 1; g < groups; ++g)
            sql += u", " + marks;
        return sql;
    }

    db::Connection& conn_;
    const std::vector<std::pair<std::size_t, db::Value>> fixed_;
    const std::size_t varying_;
    std::u16string names_;
    std::size_t left_;
    db::PreparedStatement statement_;
    std::size_t groups_ = 0, group_ = 0;
};

// One imported row's own values, in the order of Names; the other fields of
// CCPrices are the same in every row.
struct ImportedRow {
    enum Field {
        RecordKey,
        SortedNo,
        DH,
        Title,
        Unit,
        ProvideMethod,
        AllQuantities,
        Quantities,
        BudgetPrice,
        StdInfoPrice,
        CurrentInfoPrice,
        CurrentPrice,
        Percent,
        CalcDelta,
        CtrlDelta,
        BillDelta,
        Count
    };
    static constexpr const char16_t* Names[Count] = {
        u"RecordKey",        u"SortedNo",      u"DH",         u"Title",       u"Unit",
        u"ProvideMethod",    u"AllQuantities", u"Quantities", u"BudgetPrice", u"StdInfoPrice",
        u"CurrentInfoPrice", u"CurrentPrice",  u"Percent",    u"CalcDelta",   u"CtrlDelta",
        u"BillDelta"};
    db::Value values[Count];
};

// The rows an import reads, writes and shows a batch at a time: whole
// statements of RowInserts, so that a batch is stored once it is written.
constexpr std::size_t RowsPerBatch = 400;
static_assert(RowsPerBatch % RowInserts::RowsPerInsert == 0);

db::Connection& Opened(db::Connection& conn) {
    if (!conn.IsOpen())
        throw base::ErrorInfo(db::Err::NotOpen, u"No information-price database is open", Source);
    return conn;
}

} // namespace

double ProjectSession::GetInfoPrice(std::u16string_view period, std::u16string_view area, int32_t code) {
    if (period.empty() || area.empty())
        return 0;
    return CodePrices(Opened(infoPrices_), period, area).Price(code);
}

void ProjectSession::ApplyInfoPrices(std::u16string_view period, std::u16string_view area) {
    // Rows without area come first, so that the area's price of a code
    // overwrites the one valid everywhere.
    std::unordered_map<double, double> prices;
    {
        db::PreparedStatement query = Opened(infoPrices_).PrepareStatement(AreaPricesSql);
        query.Bind({db::Value(period), db::Value(area)});
        while (query.Step()) {
            const std::optional<double> code = NumberOf(query.Column(0));
            const std::optional<double> price = NumberOf(query.Column(1));
            if (code && price)
                prices[*code] = *price;
        }
    }
    db::Connection& conn = DataConn();
    db::PreparedStatement set = conn.PrepareStatement(
        u"UPDATE CCPrices SET StdInfoPrice=?, CurrentInfoPrice=?, CurrentPrice=? WHERE rowid=?");
    db::PreparedStatement clear =
        conn.PrepareStatement(u"UPDATE CCPrices SET StdInfoPrice=0, CurrentInfoPrice=0 WHERE rowid=?");
    db::PreparedStatement rows = conn.PrepareStatement(u"SELECT rowid, DH FROM CCPrices WHERE CCKey=?");
    rows.Bind(1, db::Value(GetCurrentCCKey()));
    std::vector<std::pair<db::Value, std::optional<double>>> found;
    while (rows.Step()) {
        const db::Value dh = rows.Column(1);
        if (dh.IsNull())
            continue; // a row whose code was never set is neither priced nor cleared
        const std::optional<double> code = NumberOf(dh);
        const auto it = code ? prices.find(*code) : prices.end();
        found.emplace_back(rows.Column(0), it != prices.end() ? std::optional<double>(it->second) : std::nullopt);
    }
    rows.Reset();
    for (const auto& [rowid, price] : found) {
        if (price)
            set.Execute({*price, *price, *price, rowid});
        else if (!prices.empty())
            clear.Execute({rowid});
    }
}

void ProjectSession::SetInfoPriceProc() {
    messages_.SetMousePointer(MousePointer::Busy);
    const bool done = Trapped(messages_, u"frmMain SetInfoPriceProc", [&] {
        if (!priceDialogs_)
            throw base::ErrorInfo(db::Err::NotOpen, u"The information-price dialog is not available", Source);
        const std::u16string key = GetCurrentCCKey();
        std::u16string period = GetCCValue(key, u"CCInfoPricePeriod").AsText();
        std::u16string area = GetCCValue(key, u"CCInfoPriceArea").AsText();
        const bool submitted = priceDialogs_->AskInfoPrice(Opened(infoPrices_), period, area);
        messages_.SetMousePointer(MousePointer::Normal);
        if (!submitted)
            return;
        messages_.SetMousePointer(MousePointer::Busy);
        db::Transaction transaction(DataConn());
        SetCCValue(key, u"CCInfoPricePeriod", period);
        SetCCValue(key, u"CCInfoPriceArea", area);
        ApplyInfoPrices(period, area);
        RefreshProc(false);
        CalcCCTotals(); // shows the status values again
        transaction.Commit();
        isDirty_ = true;
        messages_.SetMousePointer(MousePointer::Normal);
    });
    if (!done)
        ReloadCurrentUnit();
}

void ProjectSession::ImportProc() {
    messages_.SetMousePointer(MousePointer::Busy);
    bool wrote = false;
    const bool done = Trapped(messages_, u"frmMain ImportProc", [&] {
        if (!priceDialogs_)
            throw base::ErrorInfo(db::Err::NotOpen, u"The import dialog is not available", Source);
        std::u16string text;
        const bool submitted = priceDialogs_->AskImport(text);
        messages_.SetMousePointer(MousePointer::Normal);
        if (!submitted)
            return;
        if (text.empty()) {
            messages_.ShowMessage(u"未能在电子表格剪贴板上发现有效内容！", IconStyle::Information,
                                  ButtonStyle::Ok, NoticeTitle);
            return;
        }
        ImportTextReader reader(text);
        const std::size_t rows = reader.Rows();
        if (rows == 0)
            return;
        messages_.SetMousePointer(MousePointer::Busy);
        const std::u16string key = GetCurrentCCKey();
        int32_t sortedNo = MaxPriceSortedNo();
        const double band = CurrentBand(key);
        const std::u16string period = GetCCValue(key, u"CCInfoPricePeriod").AsText();
        const std::u16string area = GetCCValue(key, u"CCInfoPriceArea").AsText();
        CodePrices prices(period.empty() || area.empty() ? infoPrices_ : Opened(infoPrices_), period, area);

        // The rows are made in memory from the table's defaults and written
        // in one transaction, many rows a statement. Nothing else uses the
        // working database or the price database while the workers below run.
        db::Connection& conn = DataConn();
        db::Transaction transaction(conn);
        db::Recordset rs = conn.OpenRecordset(u"SELECT * FROM CCPrices WHERE 1=0");
        tavorin::SuperNodes& nodes = grid_.MainNodes();
        const PriceRowFiller filler(nodes, rs);
        const auto at = [&](const char16_t* name) { return static_cast<std::size_t>(rs.Item(name).Index()); };
        std::vector<db::Value> defaults(static_cast<std::size_t>(rs.Fields().Count()));
        rs.AddNew();
        for (std::size_t i = 0; i < defaults.size(); ++i)
            defaults[i] = rs.Item(static_cast<int>(i)).Value();
        rs.CancelUpdate();
        // The same in every row, bound once; then what each row sets, in the
        // order of ImportedRow's values.
        defaults[at(u"CCKey")] = key;
        defaults[at(u"CCInfoPricePeriod")] = period;
        defaults[at(u"CCInfoPriceArea")] = area;
        std::vector<std::size_t> varying;
        for (const char16_t* name : ImportedRow::Names)
            varying.push_back(at(name));
        // A field's place among a row's values, -1 for the fields every row takes from the defaults.
        std::vector<int> slotOf(defaults.size(), -1);
        for (std::size_t i = 0; i < varying.size(); ++i)
            slotOf[varying[i]] = static_cast<int>(i);
        RowInserts insert(conn, rs,
                          {{at(u"CCKey"), defaults[at(u"CCKey")]},
                           {at(u"CCInfoPricePeriod"), defaults[at(u"CCInfoPricePeriod")]},
                           {at(u"CCInfoPriceArea"), defaults[at(u"CCInfoPriceArea")]}},
                          varying, rows);
        const int32_t alert = mdlMain::Theme().AlertForeColor;
        wrote = true; // from here on the grid holds rows that are not stored yet
        int32_t first = 0, firstLine = -1;
        {
            // One worker reads the text and makes the rows, a second one
            // writes them, a batch of whole statements at a time, and this
            // thread shows the rows of each batch once it is written.
            session::BatchReader<ImportedRow> made([&](std::vector<ImportedRow>& batch) {
                std::vector<ImportRow> lines;
                lines.reserve(RowsPerBatch);
                const bool more = reader.Read(lines, RowsPerBatch);
                if (firstLine < 0 && !lines.empty())
                    firstLine = lines.front().Line;
                for (ImportRow& line : lines) {
                    db::Value* v = batch.emplace_back().values;
                    using F = ImportedRow;
                    v[F::RecordKey] = mdlFunction::NewRecordKey();
                    v[F::SortedNo] = ++sortedNo;
                    v[F::DH] = line.DH;
                    v[F::Title] = std::move(line.Title);
                    v[F::Unit] = std::move(line.Unit);
                    v[F::ProvideMethod] = std::move(line.ProvideMethod);
                    v[F::AllQuantities] = line.AllQuantities;
                    v[F::Quantities] = line.Quantities;
                    v[F::BudgetPrice] = line.BudgetPrice;
                    v[F::StdInfoPrice] = prices.Price(line.DH);
                    v[F::CurrentInfoPrice] = line.CurrentInfoPrice;
                    v[F::CurrentPrice] = line.CurrentPrice;
                    const PriceResults r =
                        ComputePriceRow({line.Quantities, line.BudgetPrice, line.CurrentPrice}, band);
                    v[F::Percent] = r.Percent;
                    v[F::CalcDelta] = r.CalcDelta;
                    v[F::CtrlDelta] = r.CtrlDelta;
                    v[F::BillDelta] = r.BillDelta;
                }
                return more;
            });
            session::BatchReader<ImportedRow> written([&](std::vector<ImportedRow>& batch) {
                if (!made.Next(batch))
                    return false;
                for (const ImportedRow& row : batch)
                    insert.Add(row.values);
                return true;
            });
            first = AppendNodes(nodes, static_cast<int32_t>(rows));
            int32_t index = first;
            std::vector<ImportedRow> batch;
            while (written.Next(batch)) {
                for (const ImportedRow& row : batch) {
                    const auto value = [&](int field) -> const db::Value& {
                        const int slot = slotOf[static_cast<std::size_t>(field)];
                        return slot >= 0 ? row.values[slot] : defaults[static_cast<std::size_t>(field)];
                    };
                    filler.Write(filler.Texts(value, band, alert), nodes, index++);
                }
            }
        }
        if (firstLine == 0)
            nodes.EnsureNodeVisible(first, false);
        CalcCCTotals(); // shows the status values again
        transaction.Commit();
        grid_.Refresh();
        isDirty_ = true;
        messages_.SetMousePointer(MousePointer::Normal);
    });
    // The grid shows what is stored: a failure after rows were added to it
    // takes them away again.
    if (!done && wrote)
        ReloadCurrentUnit();
}

} // namespace ferlan
