// The paste of a cell block into the price rows of the current unit.
//
// The grid hands the block over cell by cell; the session only takes each
// cell's cleaned text then. When the grid is done, the block is written as a
// whole: its rows go with their texts into a scratch table whose columns have
// the types of the pasted columns (so the engine itself gives every text the
// form its column stores), one query reads every price row of the block with
// those forms, each row is computed after each of its cells in memory (so the
// first cell whose row cannot be computed is found where the cells one by one
// would find it) and the parts of its grid row worked out from the pasted
// columns and the results refilled from those values, and one UPDATE stores
// the forms and the results of every price row, taking each row's values by
// its row id (a statement per row where the rows lie far apart). The grid
// rows are refilled, and the unit's totals summed from them (taking the
// stored differences of the rows written), on a second thread while that
// UPDATE runs; only the totals' storing is left for after it.
//
// When anything of that fails, the block's writes are undone and the cells are
// written again one by one, as a typed cell is, until one fails: that cell is
// the one the error box names. The paste as a whole is one transaction.
#include <algorithm>
#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/core/PriceCalc.h"
#include "app/core/PriceRowFiller.h"
#include "app/core/ProjectPaste.h"
#include "app/core/SessionSupport.h"
#include "app/core/mdlFunction.h"
#include "gridlib/nodes/SuperNodes.h"
#include "platform/base/ErrorInfo.h"
#include "platform/base/IgnoredFailure.h"
#include "platform/base/Numbers.h"
#include "platform/base/Text.h"
#include "platform/db/Callbacks.h"
#include "platform/db/DbErrors.h"
#include "platform/db/PreparedStatement.h"

namespace ferlan {

namespace {

using tavorin::SuperNodes;

using session::GridTextReadsBack;
using session::NoticeTitle;
using session::PriceRowFiller;
using session::Source;
using session::Trapped;
constexpr const char16_t* Ready = u"就绪";
// The scratch tables of a paste: its rows with their texts in columns of the
// pasted columns' types.
constexpr const char16_t* PastedRows = u"FerlanPastedRows";

// The error of a pasted cell, naming the cell.
base::ErrorInfo CellFailure(int32_t Node, std::u16string_view ColKey, int32_t number,
                            const std::u16string& description, std::u16string source) {
    return base::ErrorInfo(number,
                           description + u" (row " + base::CStr(static_cast<int64_t>(Node)) + u", column " +
                               std::u16string(ColKey) + u")",
                           std::move(source));
}

std::u16string Joined(const std::vector<std::u16string>& names) {
    std::u16string out;
    for (const std::u16string& name : names)
        out += (out.empty() ? u"" : u", ") + name;
    return out;
}

} // namespace

void ProjectSession::PastedCell(SuperNodes& NodesRegion, int32_t Node, std::u16string_view ColKey,
                                int32_t ColIndex, std::u16string& sText) {
    std::vector<std::u16string>& keys = pasting_->cellColumns;
    std::size_t column = keys.size();
    if (column > 0 && keys.back() == ColKey)
        --column;
    else {
        column = static_cast<std::size_t>(std::find(keys.begin(), keys.end(), ColKey) - keys.begin());
        if (column == keys.size())
            keys.emplace_back(ColKey);
    }
    Pasting::Cell cell{&NodesRegion, Node, column, ColIndex, sText, {}, -1};
    sText = mdlFunction::StripPunctuation(sText, false);
    cell.edit = MapCellText(ColKey, sText);
    pasting_->cells.push_back(std::move(cell));
}

namespace {

// An INSERT of `rows` rows of `width` values into `table`, for the values
// bound in row order.
db::PreparedStatement RowsInsert(db::Connection& conn, const std::u16string& table, std::size_t width,
                                 std::size_t rows) {
    std::u16string row = u"(?";
    for (std::size_t c = 1; c < width; ++c)
        row += u",?";
    row += u")";
    std::u16string sql = u"INSERT INTO " + table + u" VALUES " + row;
    for (std::size_t r = 1; r < rows; ++r)
        sql += u"," + row;
    return conn.PrepareStatement(sql);
}

// Inserts `count` rows of `width` values into `table`, many rows a
// statement (up to 64: a longer statement costs more to prepare than its
// runs save); `value(r, c)` is value c of row r.
template <class Value>
void InsertRows(db::Connection& conn, const std::u16string& table, std::size_t width, std::size_t count,
                const Value& value) {
    const std::size_t perStatement = std::max<std::size_t>(1, std::min<std::size_t>(64, 900 / width));
    std::optional<db::PreparedStatement> full;
    for (std::size_t at = 0; at < count; at += perStatement) {
        const std::size_t rows = std::min(perStatement, count - at);
        std::optional<db::PreparedStatement> part;
        db::PreparedStatement& insert =
            rows == perStatement ? (full ? *full : full.emplace(RowsInsert(conn, table, width, rows)))
                                 : part.emplace(RowsInsert(conn, table, width, rows));
        int p = 1;
        for (std::size_t r = 0; r < rows; ++r)
            for (std::size_t c = 0; c < width; ++c)
                insert.Bind(p++, value(at + r, c));
        insert.Execute();
    }
}

// The values of the price rows a paste writes, handed to the engine row by
// row id while one UPDATE writes them all: `FerlanPastedValue(rowid, k)` is
// value k of the row (null where it keeps its value), for k = -1 whether the
// row takes every value, for k = -2 whether the paste writes the row at all.
// Outside that UPDATE (no block being written on this thread) it is null.
struct BlockRows {
    std::vector<int64_t> ids; // ascending
    std::function<db::Value(std::size_t, std::size_t)> value;
    std::function<bool(std::size_t)> takesAll;
    std::size_t at = 0;
};
thread_local BlockRows* writing = nullptr;

class PastedValues final : public db::iFunction {
public:
    std::u16string DefinedNames() override { return u"FerlanPastedValue"; }
    void Callback(int, int ParamCount, db::UDF& udf) override {
        if (ParamCount != 2) {
            udf.SetResultError(u"FerlanPastedValue takes two values");
            return;
        }
        BlockRows* rows = writing;
        if (!rows)
            return;
        const std::vector<int64_t>& ids = rows->ids;
        std::size_t& at = rows->at;
        const int64_t id = udf.ArgLong(1);
        const int64_t k = udf.ArgLong(2);
        // The engine goes through the rows in id order: look on from the row found last.
        if (at >= ids.size() || ids[at] != id) {
            if (at + 1 < ids.size() && ids[at + 1] == id)
                ++at;
            else
                at = static_cast<std::size_t>(std::lower_bound(ids.begin(), ids.end(), id) - ids.begin());
        }
        const bool found = at < ids.size() && ids[at] == id;
        if (k == -2)
            udf.SetResultLong(found ? 1 : 0);
        else if (!found)
            return;
        else if (k == -1)
            udf.SetResultLong(rows->takesAll(at) ? 1 : 0);
        else if (k >= 0)
            udf.SetResultValue(rows->value(at, static_cast<std::size_t>(k)));
    }
};

// Writes every row of `written` (ascending row ids, none twice) by one
// UPDATE: column c of `columns` and then the four results take `bound(row,
// k)`, a null keeping the stored value unless `takesAll(row)`, as the
// statements row by row bind them. False, with nothing written, where the
// rows lie too far apart for one walk over their ids to pay.
template <class Written, class Bound, class TakesAll>
bool WriteInOneStatement(db::Connection& conn, const std::vector<std::u16string>& columns,
                         const std::vector<Written>& written, const Bound& bound, const TakesAll& takesAll) {
    const int64_t first = written.front().rowid, last = written.back().rowid;
    if (static_cast<uint64_t>(last - first) >= 2 * static_cast<uint64_t>(written.size()))
        return false;
    BlockRows rows;
    rows.ids.reserve(written.size());
    for (const Written& row : written)
        rows.ids.push_back(row.rowid);
    rows.value = [&](std::size_t i, std::size_t k) { return bound(written[i], k); };
    rows.takesAll = [&](std::size_t i) { return takesAll(written[i]); };
    struct Writing {
        explicit Writing(BlockRows& rows) { writing = &rows; }
        ~Writing() { writing = nullptr; }
        Writing(const Writing&) = delete;
        Writing& operator=(const Writing&) = delete;
    } during(rows);
    std::u16string set;
    std::size_t k = 0;
    const auto assign = [&](const std::u16string& column) {
        const std::u16string value =
            u"FerlanPastedValue(rowid, " + base::CStr(static_cast<int64_t>(k++)) + u")";
        set += (set.empty() ? u"" : u", ") + column + u"=COALESCE(" + value +
               u", CASE WHEN FerlanPastedValue(rowid, -1) THEN NULL ELSE " + column + u" END)";
    };
    for (const std::u16string& column : columns)
        assign(column);
    for (const char16_t* result : {u"Percent", u"CalcDelta", u"CtrlDelta", u"BillDelta"})
        assign(result);
    const int64_t changed =
        conn.PrepareStatement(u"UPDATE CCPrices SET " + set +
                              u" WHERE rowid BETWEEN ? AND ? AND FerlanPastedValue(rowid, -2)")
            .Execute({db::Value(static_cast<long long>(first)), db::Value(static_cast<long long>(last))});
    if (changed != static_cast<int64_t>(written.size()))
        throw base::ErrorInfo(base::Err::InvalidProcedureCall, u"The block's rows were not all written",
                              Source);
    return true;
}

} // namespace

void AddPasteFunctions(db::Connection& conn) {
    conn.AddUserFunctions(std::make_shared<PastedValues>());
}

void ProjectSession::Pasting::Write(ProjectSession& session) {
    db::Connection& conn = session.DataConn();
    // The rows of the block: runs of cells of one node, each taking a column
    // once (and no two with one key, checked before anything is written).
    struct Row {
        std::size_t first, end;
    };
    std::vector<Row> rows;
    std::vector<const Cell*> takenBy; // row by row, the cell of each column; null where none
    std::map<std::u16string, int> byKey;
    std::vector<int> fieldOf(cellColumns.size(), -1); // by grid column of the cells
    for (Cell& cell : cells) {
        if (cell.edit.Refused)
            continue;
        int& field = fieldOf[cell.column];
        if (field < 0) {
            const std::u16string& column = cellColumns[cell.column];
            auto it = byKey.find(base::UCase(column));
            if (it == byKey.end()) {
                it = byKey.emplace(base::UCase(column), static_cast<int>(columns.size())).first;
                columns.push_back(session.CheckedColumn(u"CCPrices", column));
                columnKeys.push_back(column);
            }
            field = it->second;
        }
        cell.field = field;
    }
    const std::size_t width = columns.size();
    for (std::size_t g = 0; g < cells.size();) {
        Row row{g, g + 1};
        while (row.end < cells.size() && cells[row.end].node == cells[g].node &&
               cells[row.end].region == cells[g].region)
            ++row.end;
        const std::size_t base = takenBy.size();
        takenBy.resize(base + width, nullptr);
        for (std::size_t k = row.first; k < row.end; ++k)
            if (cells[k].field >= 0) {
                const Cell*& taken = takenBy[base + static_cast<std::size_t>(cells[k].field)];
                if (taken)
                    throw base::ErrorInfo(base::Err::InvalidProcedureCall, u"A row takes a column twice",
                                          Source);
                taken = &cells[k];
            }
        rows.push_back(row);
        g = row.end;
    }

    // The block's rows with the texts they take, in columns of the pasted
    // columns' types: a text bound into one is stored as the price row's
    // column stores it.
    const std::u16string pasted = std::u16string(u"temp.") + PastedRows;
    conn.Execute(u"DROP TABLE IF EXISTS " + pasted);
    conn.Execute(u"CREATE TEMP TABLE " + std::u16string(PastedRows) + u" AS SELECT RecordKey AS FerlanKey" +
                 (width ? u", " + Joined(columns) : u"") + u" FROM CCPrices WHERE 0");
    InsertRows(conn, pasted, width + 1, rows.size(), [&](std::size_t r, std::size_t c) {
        if (c == 0)
            return db::Value(cells[rows[r].first].region->Node_Key(cells[rows[r].first].node));
        const Cell* cell = takenBy[r * width + c - 1];
        return cell ? db::Value(cell->edit.Text) : db::Value();
    });

    // The positions of the price row's fields, as a record set of the same
    // columns names them.
    const db::Recordset names = conn.OpenRecordset(u"SELECT rowid, * FROM CCPrices WHERE 0");
    const PriceFields f(names);
    std::vector<int> stored;
    for (const std::u16string& key : columnKeys)
        stored.push_back(names.Item(key).Index());
    const int computed[] = {f.Percent, f.CalcDelta, f.CtrlDelta, f.BillDelta};
    const std::size_t count = static_cast<std::size_t>(names.Fields().Count());

    // The fields a paste changes: those it takes texts for and the results.
    // Of each grid row only the parts worked out from them are filled again;
    // the rest shows the fields as they stay.
    std::vector<bool> changed(count, false);
    for (const int field : stored)
        changed[static_cast<std::size_t>(field)] = true;
    for (const int field : computed)
        changed[static_cast<std::size_t>(field)] = true;
    struct RegionFill {
        const SuperNodes* nodes;
        PriceRowFiller filler;
        PriceRowFiller::Dependents parts;
        std::vector<bool> filled; // by taken column: the filler sets its grid cell
    };
    std::vector<RegionFill> regions;
    // The fields read from the price rows: those the computation and the
    // refilled parts use (the results are computed, never read).
    std::vector<int> readFields = {f.Quantities, f.BudgetPrice, f.CurrentPrice};
    std::vector<int> fillFields; // those the refilled parts are worked out from
    for (const Row& row : rows) {
        const SuperNodes* nodes = cells[row.first].region;
        if (std::any_of(regions.begin(), regions.end(),
                        [&](const RegionFill& r) { return r.nodes == nodes; }))
            continue;
        PriceRowFiller filler(*nodes, names);
        PriceRowFiller::Dependents parts =
            filler.DependentsOf([&](int field) { return changed[static_cast<std::size_t>(field)]; });
        for (const int field : filler.FieldsOf(parts)) {
            readFields.push_back(field);
            fillFields.push_back(field);
        }
        // The grid columns the filler sets, listed in its query as quoted names.
        const std::vector<std::u16string> list = base::Split(PriceRowFiller::SelectList(*nodes), u", ");
        std::vector<bool> filled;
        for (const std::u16string& key : columnKeys)
            filled.push_back(std::find(list.begin(), list.end(), db::QuoteIdentifier(key)) != list.end());
        regions.push_back({nodes, std::move(filler), std::move(parts), std::move(filled)});
    }
    std::erase_if(readFields, [&](int field) {
        return std::find(std::begin(computed), std::end(computed), field) != std::end(computed);
    });
    std::sort(readFields.begin(), readFields.end());
    readFields.erase(std::unique(readFields.begin(), readFields.end()), readFields.end());
    std::sort(fillFields.begin(), fillFields.end());
    fillFields.erase(std::unique(fillFields.begin(), fillFields.end()), fillFields.end());
    std::vector<int> slotOf(count, -1); // by field: its place among a row's fill values
    for (std::size_t k = 0; k < fillFields.size(); ++k)
        slotOf[static_cast<std::size_t>(fillFields[k])] = static_cast<int>(k);

    // Every row of the block with its stored forms and the fields read, in
    // the block's order and, for a key that several rows have, in table order.
    const int offset = static_cast<int>(width) + 2;
    std::vector<int> columnOf(count, -1); // by field: its column in the read
    std::u16string select;
    for (const std::u16string& column : columns)
        select += u", p." + column;
    for (std::size_t k = 0; k < readFields.size(); ++k) {
        const int field = readFields[k];
        columnOf[static_cast<std::size_t>(field)] = offset + static_cast<int>(k);
        select += field == 0 ? std::u16string(u", c.rowid")
                             : u", c." + db::QuoteIdentifier(names.Item(field).Name());
    }
    db::PreparedStatement read = conn.PrepareStatement(
        u"SELECT p.rowid, c.rowid" + select + u" FROM " + pasted +
        u" AS p CROSS JOIN CCPrices AS c ON c.RecordKey = p.FerlanKey ORDER BY p.rowid, c.rowid");

    // What is written: per price row, the texts its block row takes and, for
    // the first row of a key, the results.
    struct Written {
        int64_t rowid;
        std::size_t row;
        std::optional<std::array<double, 4>> results;
    };
    std::vector<Written> written;
    // Row by row, the stored form of the text of each column it takes.
    std::vector<db::Value> forms(rows.size() * width);
    std::vector<db::Value> values(count);
    // The grid rows refilled once every row is computed, from the values
    // their parts are worked out from (fillFields, row by row).
    struct Refill {
        const RegionFill* region;
        SuperNodes* nodes;
        int32_t node;
    };
    std::vector<Refill> refills;
    refills.reserve(rows.size());
    std::vector<db::Value> fillValues;
    fillValues.reserve(rows.size() * fillFields.size());
    std::vector<std::size_t> taken(count, 0);
    const SuperNodes& mainNodes = session.grid_.MainNodes();
    bool current = read.Step();
    const RegionFill* region = nullptr;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (!current || read.Column(0).AsLong() != static_cast<int64_t>(r + 1))
            throw base::ErrorInfo(db::Err::NoCurrentRow, u"No price row has this key", u"CalcPriceRow");
        const Row& row = rows[r];
        SuperNodes& nodes = *cells[row.first].region;
        const int32_t node = cells[row.first].node;
        if (!region || region->nodes != &nodes)
            region = &*std::find_if(regions.begin(), regions.end(),
                                    [&](const RegionFill& fill) { return fill.nodes == &nodes; });
        // The fields of this row read so far: those stamped with its number.
        const std::size_t stamp = r + 1;
        const auto at = [&](int field) -> const db::Value& {
            const std::size_t i = static_cast<std::size_t>(field);
            if (taken[i] != stamp) {
                if (columnOf[i] < 0)
                    throw base::ErrorInfo(base::Err::InvalidProcedureCall, u"A field of the row was not read",
                                          Source);
                values[i] = read.Column(columnOf[i]);
                taken[i] = stamp;
            }
            return values[i];
        };
        // The row as each of its cells leaves it, computed after each.
        PriceResults results;
        for (std::size_t k = row.first; k < row.end; ++k) {
            const Cell& cell = cells[k];
            if (cell.field >= 0) {
                const std::size_t i = static_cast<std::size_t>(stored[static_cast<std::size_t>(cell.field)]);
                values[i] = forms[r * width + static_cast<std::size_t>(cell.field)] =
                    read.Column(cell.field + 2);
                taken[i] = stamp;
                // A cell the filler does not set keeps the taken text, as a typed one does.
                if (!region->filled[static_cast<std::size_t>(cell.field)])
                    nodes.SetSubItem_Text(node, cell.colIndex,
                                          cell.edit.Numeric ? mdlFunction::FormatFixedOrEmpty(
                                                                  mdlFunction::ToDouble(cell.edit.Text), -1)
                                                            : cell.edit.Text);
            }
            results = ComputePriceRow(
                {at(f.Quantities).AsDouble(), at(f.BudgetPrice).AsDouble(), at(f.CurrentPrice).AsDouble()},
                band);
        }
        const std::array<double, 4> stores = {
            AsStoredNumber(results.Percent), AsStoredNumber(results.CalcDelta),
            AsStoredNumber(results.CtrlDelta), AsStoredNumber(results.BillDelta)};
        for (int k = 0; k < 4; ++k) {
            values[static_cast<std::size_t>(computed[k])] = stores[static_cast<std::size_t>(k)];
            taken[static_cast<std::size_t>(computed[k])] = stamp;
        }
        for (const int field : fillFields)
            fillValues.push_back(at(field));
        refills.push_back({region, &nodes, node});
        if (&nodes == &mainNodes && node > 0 && GridTextReadsBack(stores[1]) &&
            GridTextReadsBack(stores[2]) && GridTextReadsBack(stores[3])) {
            if (differenceOf_.size() <= static_cast<std::size_t>(node))
                differenceOf_.resize(static_cast<std::size_t>(mainNodes.Count()) + 1, -1);
            differenceOf_[static_cast<std::size_t>(node)] = static_cast<int32_t>(differences_.size());
            differences_.push_back({stores[1], stores[2], stores[3]});
        }
        written.push_back({read.Column(1).AsLong(), r, stores});
        // Every other row with the key takes the texts, as an update by key would.
        while ((current = read.Step()) && read.Column(0).AsLong() == static_cast<int64_t>(r + 1))
            if (width)
                written.push_back({read.Column(1).AsLong(), r, std::nullopt});
    }
    read.Reset();

    // The grid rows are refilled on a second thread while the engine stores
    // the rows: the refill touches only the grid and these values, the
    // writing only the engine and the forms, and nothing else runs on the
    // grid until the refill is done (the destructor waits for it on every
    // way out).
    struct Refilling {
        std::exception_ptr failure;
        std::thread worker;
        ~Refilling() {
            if (worker.joinable())
                worker.join();
        }
        void Wait() {
            if (worker.joinable())
                worker.join();
            if (failure)
                std::rethrow_exception(failure);
        }
    } refilling;
    const double rowBand = band;
    refilling.worker =
        std::thread([this, &refills, &fillValues, &slotOf, &refilling, &fillFields, &mainNodes, rowBand] {
            try {
                const std::size_t width = fillFields.size();
                for (std::size_t r = 0; r < refills.size(); ++r) {
                    const Refill& refill = refills[r];
                    const db::Value* row = fillValues.data() + r * width;
                    refill.region->filler.FillDependents(
                        [&](int field) -> const db::Value& {
                            const int slot = slotOf[static_cast<std::size_t>(field)];
                            if (slot < 0)
                                throw base::ErrorInfo(base::Err::InvalidProcedureCall,
                                                      u"A field of the row was not read", Source);
                            return row[slot];
                        },
                        *refill.nodes, refill.node, rowBand, refill.region->parts);
                }
                // The sums of the main region, read only here until the refill is done.
                sums = SumCCTotals(mainNodes, [this](int32_t node, double(&results)[3]) {
                    return KnownDifferences(node, results);
                });
            } catch (...) {
                refilling.failure = std::current_exception();
            }
        });

    // Each price row is written in table order with the stored forms of its
    // texts and its results, by one statement prepared once; a row that takes
    // no text for a column, or no results, keeps their values.
    std::sort(written.begin(), written.end(),
              [](const Written& a, const Written& b) { return a.rowid < b.rowid; });
    // Rows are read before any is written, so no two rows of the block may
    // share a key (and with it the price rows they write).
    if (std::adjacent_find(written.begin(), written.end(), [](const Written& a, const Written& b) {
            return a.rowid == b.rowid;
        }) != written.end())
        throw base::ErrorInfo(base::Err::InvalidProcedureCall, u"Two rows of the block have one key", Source);
    std::u16string whole, keeping;
    for (std::size_t c = 0; c < width; ++c) {
        whole += columns[c] + u"=?, ";
        keeping += columns[c] + u"=COALESCE(?, " + columns[c] + u"), ";
    }
    for (const char16_t* result : {u"Percent", u"CalcDelta", u"CtrlDelta", u"BillDelta"}) {
        whole += std::u16string(result) + u"=?, ";
        keeping += std::u16string(result) + u"=COALESCE(?, " + result + u"), ";
    }
    // The value each price row takes for column k (the pasted columns, then
    // the results): the stored form, or null where the row keeps its value.
    const auto bound = [&](const Written& row, std::size_t k) -> db::Value {
        if (k < width)
            return takenBy[row.row * width + k] ? forms[row.row * width + k] : db::Value();
        return row.results ? db::Value((*row.results)[k - width]) : db::Value();
    };
    const auto takesAll = [&](const Written& row) {
        const Cell* const* taken = takenBy.data() + row.row * width;
        return row.results && std::all_of(taken, taken + width, [](const Cell* cell) { return cell; });
    };
    if (!written.empty() && WriteInOneStatement(conn, columns, written, bound, takesAll)) {
        conn.Execute(u"DROP TABLE " + pasted);
        refilling.Wait();
        return;
    }
    std::optional<db::PreparedStatement> writeWhole, writeKeeping;
    for (const Written& row : written) {
        const bool all = takesAll(row);
        std::optional<db::PreparedStatement>& update = all ? writeWhole : writeKeeping;
        if (!update) {
            const std::u16string& set = all ? whole : keeping;
            update.emplace(conn.PrepareStatement(u"UPDATE CCPrices SET " + set.substr(0, set.size() - 2) +
                                                 u" WHERE rowid=?"));
        }
        int p = 1;
        for (std::size_t k = 0; k < width + 4; ++k)
            update->Bind(p++, bound(row, k));
        update->Bind(p, db::Value(static_cast<long long>(row.rowid)));
        update->Execute();
    }
    conn.Execute(u"DROP TABLE " + pasted);
    refilling.Wait();
}

bool ProjectSession::Pasting::KnownDifferences(int32_t node, double (&results)[3]) const {
    if (node < 0 || static_cast<std::size_t>(node) >= differenceOf_.size() ||
        differenceOf_[static_cast<std::size_t>(node)] < 0)
        return false;
    const std::array<double, 3>& known =
        differences_[static_cast<std::size_t>(differenceOf_[static_cast<std::size_t>(node)])];
    std::copy(known.begin(), known.end(), results);
    return true;
}

void ProjectSession::Pasting::WriteOneByOne(ProjectSession& session) {
    for (const Cell& cell : cells) {
        std::u16string text = cell.text;
        try {
            session.WriteCell(*cell.region, cell.node, cellColumns[cell.column], cell.colIndex, text, band);
        } catch (const base::ErrorInfo& e) {
            throw CellFailure(cell.node, cellColumns[cell.column], e.Number(), e.Description(), e.Source());
        } catch (const std::bad_alloc&) {
            throw CellFailure(cell.node, cellColumns[cell.column], base::Err::OutOfMemory, u"Out of memory",
                              Source);
        } catch (const std::exception& e) {
            throw CellFailure(cell.node, cellColumns[cell.column], base::Err::InvalidProcedureCall,
                              base::Utf8ToUtf16(e.what()), Source);
        }
    }
}

void ProjectSession::PasteProc() {
    if (grid_.SelectedNodes().empty() || grid_.ActiveColIndex() < 0)
        return;
    const bool done = Trapped(messages_, u"frmMain PasteProc", [&] {
        if (grid_.ClipboardText().empty()) {
            messages_.ShowMessage(u"未发现可粘贴内容！", IconStyle::Information, ButtonStyle::Ok,
                                  NoticeTitle);
            return;
        }
        messages_.SetMousePointer(MousePointer::Busy);
        messages_.status(u"正在粘贴并进行计算, 请耐心等候...");
        struct Ended {
            ProjectSession& session;
            ~Ended() {
                session.pasting_.reset();
                session.messages_.status(Ready);
                session.messages_.SetMousePointer(MousePointer::Normal);
            }
        } ended{*this};
        db::Transaction transaction(DataConn());
        pasting_ = std::make_unique<Pasting>();
        pasting_->band = CurrentBand(GetCurrentCCKey());
        grid_.Paste();
        const std::unique_ptr<Pasting> block = std::move(pasting_);
        bool written = false;
        try {
            db::Transaction attempt(DataConn());
            block->Write(*this);
            attempt.Commit();
            written = true;
        } catch (const std::exception&) {
            // Undone; the cells one by one find the one that fails.
            base::TraceIgnoredFailure();
        }
        if (written)
            StoreCCTotals(block->sums.value());
        else {
            block->WriteOneByOne(*this);
            CalcCCTotals();
        }
        transaction.Commit();
        grid_.Refresh();
        isDirty_ = true;
    });
    if (!done)
        ReloadCurrentUnit();
}

} // namespace ferlan
