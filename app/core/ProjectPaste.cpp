// The paste of a cell block into the price rows of the current unit.
//
// The grid hands the block over cell by cell; the session only takes each
// cell's cleaned text then. When the grid is done, the block is written row by
// row: every row is read once, the cells of the row are applied to it in
// memory and the row computed after each of them (so that the first cell
// whose row cannot be computed is found where the cells one by one would find
// it), then the row's taken texts and its results are stored by one statement
// and the grid row is refilled from those values. The stored form of every
// taken text comes from the engine itself: the texts go through a scratch
// table whose columns have the types of the pasted ones, so a value is shown
// and computed exactly as the column stores it.
//
// When anything of that fails, the block's writes are undone and the cells are
// written again one by one, as a typed cell is, until one fails: that cell is
// the one the error box names. The paste as a whole is one transaction.
#include <algorithm>
#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/core/PriceCalc.h"
#include "app/core/PriceRowFiller.h"
#include "app/core/ProjectPaste.h"
#include "app/core/SessionSupport.h"
#include "app/core/mdlFunction.h"
#include "gridlib/nodes/SuperNodes.h"
#include "platform/base/ErrorInfo.h"
#include "platform/base/Numbers.h"
#include "platform/base/Text.h"
#include "platform/db/DbErrors.h"
#include "platform/db/PreparedStatement.h"

namespace ferlan {

namespace {

using tavorin::SuperNodes;

using session::NoticeTitle;
using session::PriceRowFiller;
using session::Source;
using session::Trapped;
constexpr const char16_t* Ready = u"就绪";
// The scratch table through which the engine gives the pasted texts their stored form.
constexpr const char16_t* StoredForms = u"FerlanPastedCells";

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
    Pasting::Cell cell{&NodesRegion, Node, std::u16string(ColKey), ColIndex, sText, {}, -1, {}};
    sText = mdlFunction::StripPunctuation(sText, false);
    cell.edit = MapCellText(ColKey, sText);
    pasting_->cells.push_back(std::move(cell));
}

void ProjectSession::Pasting::FindStoredForms(ProjectSession& session) {
    std::map<std::u16string, int> byKey;
    for (Cell& cell : cells) {
        if (cell.edit.Refused)
            continue;
        const std::u16string key = base::UCase(cell.column);
        auto it = byKey.find(key);
        if (it == byKey.end()) {
            it = byKey.emplace(key, static_cast<int>(columns.size())).first;
            columns.push_back(session.CheckedColumn(u"CCPrices", cell.column));
            columnKeys.push_back(cell.column);
        }
        cell.field = it->second;
    }
    if (columns.empty())
        return;
    db::Connection& conn = session.DataConn();
    const std::u16string table = std::u16string(u"temp.") + StoredForms;
    conn.Execute(u"DROP TABLE IF EXISTS " + table);
    // Columns of the pasted columns' types: a text bound into one is stored
    // as the price row's column would store it.
    conn.Execute(u"CREATE TEMP TABLE " + std::u16string(StoredForms) + u" AS SELECT " + Joined(columns) +
                 u" FROM CCPrices WHERE 0");
    {
        // Many rows a statement: the cell's text in its column, NULL in the others.
        std::vector<const Cell*> taken;
        for (const Cell& cell : cells)
            if (cell.field >= 0)
                taken.push_back(&cell);
        const std::size_t width = columns.size();
        const std::size_t perStatement = std::max<std::size_t>(1, 500 / width);
        std::u16string row = u"(?";
        for (std::size_t c = 1; c < width; ++c)
            row += u",?";
        row += u")";
        const auto insertOf = [&](std::size_t rows) {
            std::u16string sql = u"INSERT INTO " + table + u" (" + Joined(columns) + u") VALUES " + row;
            for (std::size_t r = 1; r < rows; ++r)
                sql += u"," + row;
            return conn.PrepareStatement(sql);
        };
        std::optional<db::PreparedStatement> full;
        for (std::size_t at = 0; at < taken.size(); at += perStatement) {
            const std::size_t rows = std::min(perStatement, taken.size() - at);
            std::optional<db::PreparedStatement> part;
            db::PreparedStatement& insert =
                rows == perStatement ? (full ? *full : full.emplace(insertOf(rows))) : part.emplace(insertOf(rows));
            int p = 1;
            for (std::size_t r = 0; r < rows; ++r)
                for (std::size_t c = 0; c < width; ++c, ++p) {
                    const Cell& cell = *taken[at + r];
                    insert.Bind(p, static_cast<std::size_t>(cell.field) == c ? db::Value(cell.edit.Text) : db::Value());
                }
            insert.Execute();
        }
        db::PreparedStatement back =
            conn.PrepareStatement(u"SELECT " + Joined(columns) + u" FROM " + table + u" ORDER BY rowid");
        auto cell = cells.begin();
        while (back.Step()) {
            while (cell->field < 0)
                ++cell;
            cell->stored = back.Column(cell->field);
            ++cell;
        }
    }
    conn.Execute(u"DROP TABLE " + table);
}

db::PreparedStatement& ProjectSession::Pasting::Writer(db::Connection& conn, const std::vector<int>& set,
                                                       bool results) {
    auto it = writers.find({set, results});
    if (it == writers.end()) {
        std::vector<std::u16string> assigned;
        for (int field : set)
            assigned.push_back(columns[static_cast<std::size_t>(field)] + u"=?");
        if (results)
            for (const char16_t* computed : {u"Percent", u"CalcDelta", u"CtrlDelta", u"BillDelta"})
                assigned.push_back(std::u16string(computed) + u"=?");
        it = writers
                 .emplace(std::pair{set, results},
                          conn.PrepareStatement(u"UPDATE CCPrices SET " + Joined(assigned) + u" WHERE rowid=?"))
                 .first;
    }
    return it->second;
}

void ProjectSession::Pasting::Write(ProjectSession& session) {
    FindStoredForms(session);
    db::Connection& conn = session.DataConn();
    db::PreparedStatement read =
        conn.PrepareStatement(u"SELECT rowid, * FROM CCPrices WHERE RecordKey=? ORDER BY rowid");
    // The positions of the fields, as a record set of the same query names them.
    const db::Recordset names = conn.OpenRecordset(u"SELECT rowid, * FROM CCPrices WHERE 0");
    const PriceFields f(names);
    std::vector<int> stored;
    for (const std::u16string& key : columnKeys)
        stored.push_back(names.Item(key).Index());
    const int computed[] = {f.Percent, f.CalcDelta, f.CtrlDelta, f.BillDelta};
    const std::size_t count = static_cast<std::size_t>(names.Fields().Count());
    std::optional<PriceRowFiller> filler;
    const SuperNodes* fillerRegion = nullptr;
    std::vector<std::u16string> filled;

    std::vector<db::Value> values;
    std::vector<bool> taken;
    std::vector<int64_t> others;
    std::vector<int> set;             // the row's taken columns
    std::vector<const Cell*> setCell; // the last cell of the row for each of them
    for (std::size_t g = 0; g < cells.size();) {
        std::size_t end = g + 1;
        while (end < cells.size() && cells[end].node == cells[g].node && cells[end].region == cells[g].region)
            ++end;
        SuperNodes& nodes = *cells[g].region;
        const int32_t node = cells[g].node;
        if (fillerRegion != &nodes) {
            filler.emplace(nodes, names);
            fillerRegion = &nodes;
            // The grid columns the filler sets, listed in its query as quoted names.
            const std::u16string list = PriceRowFiller::SelectList(nodes);
            const std::vector<std::u16string> read = base::Split(list, u", ");
            filled.assign(read.begin(), read.end());
        }
        read.Reset();
        read.Bind(1, db::Value(nodes.Node_Key(node)));
        if (!read.Step())
            throw base::ErrorInfo(db::Err::NoCurrentRow, u"No price row has this key", u"CalcPriceRow");
        const int64_t first = read.Column(0).AsLong();
        values.assign(count, db::Value());
        taken.assign(count, false);
        const auto at = [&](int field) -> const db::Value& {
            const std::size_t i = static_cast<std::size_t>(field);
            if (!taken[i]) {
                values[i] = read.Column(field);
                taken[i] = true;
            }
            return values[i];
        };
        // The row as each of its cells leaves it, computed after each.
        set.clear();
        setCell.clear();
        PriceResults r;
        for (std::size_t k = g; k < end; ++k) {
            const Cell& cell = cells[k];
            if (!cell.edit.Refused) {
                const std::size_t i = static_cast<std::size_t>(stored[static_cast<std::size_t>(cell.field)]);
                values[i] = cell.stored;
                taken[i] = true;
                std::size_t s = 0;
                while (s < set.size() && set[s] != cell.field)
                    ++s;
                if (s == set.size()) {
                    set.push_back(cell.field);
                    setCell.push_back(&cell);
                } else {
                    setCell[s] = &cell;
                }
                // A cell the filler does not set keeps the taken text, as a typed one does.
                if (std::find(filled.begin(), filled.end(), db::QuoteIdentifier(cell.column)) == filled.end())
                    nodes.SetSubItem_Text(
                        node, cell.colIndex,
                        cell.edit.Numeric ? mdlFunction::FormatFixedOrEmpty(mdlFunction::ToDouble(cell.edit.Text), -1)
                                          : cell.edit.Text);
            }
            r = ComputePriceRow({at(f.Quantities).AsDouble(), at(f.BudgetPrice).AsDouble(),
                                 at(f.CurrentPrice).AsDouble()},
                                band);
        }
        const double results[] = {AsStoredNumber(r.Percent), AsStoredNumber(r.CalcDelta),
                                  AsStoredNumber(r.CtrlDelta), AsStoredNumber(r.BillDelta)};
        for (int k = 0; k < 4; ++k) {
            values[static_cast<std::size_t>(computed[k])] = results[k];
            taken[static_cast<std::size_t>(computed[k])] = true;
        }
        // The grid is filled while the row is still current, then the row is written.
        filler->FillWith(at, nodes, node, band);
        others.clear();
        while (read.Step())
            others.push_back(read.Column(0).AsLong());
        read.Reset();

        db::PreparedStatement& write = Writer(conn, set, true);
        int p = 1;
        for (const Cell* cell : setCell)
            write.Bind(p++, db::Value(cell->edit.Text));
        for (double result : results)
            write.Bind(p++, result);
        write.Bind(p, static_cast<long long>(first));
        write.Execute();
        if (!set.empty() && !others.empty()) {
            // Every row with the key takes the texts, as an update by key would.
            db::PreparedStatement& rest = Writer(conn, set, false);
            p = 1;
            for (const Cell* cell : setCell)
                rest.Bind(p++, db::Value(cell->edit.Text));
            for (int64_t rowid : others) {
                rest.Bind(p, static_cast<long long>(rowid));
                rest.Execute();
            }
        }
        g = end;
    }
}

void ProjectSession::Pasting::WriteOneByOne(ProjectSession& session) {
    for (const Cell& cell : cells) {
        std::u16string text = cell.text;
        try {
            session.WriteCell(*cell.region, cell.node, cell.column, cell.colIndex, text, band);
        } catch (const base::ErrorInfo& e) {
            throw CellFailure(cell.node, cell.column, e.Number(), e.Description(), e.Source());
        } catch (const std::bad_alloc&) {
            throw CellFailure(cell.node, cell.column, base::Err::OutOfMemory, u"Out of memory", Source);
        } catch (const std::exception& e) {
            throw CellFailure(cell.node, cell.column, base::Err::InvalidProcedureCall, base::Utf8ToUtf16(e.what()),
                              Source);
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
        }
        if (!written)
            block->WriteOneByOne(*this);
        CalcCCTotals();
        transaction.Commit();
        grid_.Refresh();
        isDirty_ = true;
    });
    if (!done)
        ReloadCurrentUnit();
}

} // namespace ferlan
