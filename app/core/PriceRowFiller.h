// How the grid's row of a price row is filled from a CCPrices record: the
// node's key, title, order number and ribbon, and every column the grid has
// that shows a field, in the texts and colours of the grid. Worked out once
// for a store and a record set's columns, then used for every row. Shared by
// the files of ProjectSession.
#pragma once

#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/core/BatchReader.h"
#include "app/core/PriceCalc.h"
#include "app/core/SessionSupport.h"
#include "app/core/mdlFunction.h"
#include "app/core/mdlMain.h"
#include "gridlib/nodes/SuperNodes.h"
#include "platform/base/Numbers.h"
#include "platform/base/Text.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

namespace ferlan::session {

// The grid's text of a number (mdlFunction::FormatFixedOrEmpty(n, -1): up to
// six decimals, trailing zeros dropped, empty for what rounds to zero at eight
// decimals), written straight from the value scaled by 10^6 where that is
// sure to give the same digits: between 1E-8 and 1E9 the scaled value lies
// within 1.5 units in its last place of the shortest text's, so away from 8
// such units of a half both round to the same integer. Ties, zeros and values
// outside that range take the general way.
inline std::u16string GridNumberText(double n) {
    const double magnitude = std::fabs(n);
    if (magnitude > 1e-8 && magnitude < 1e9) {
        const double scaled = magnitude * 1e6;
        const double floor = std::floor(scaled);
        const double fraction = scaled - floor;
        const double margin = 8 * scaled * std::numeric_limits<double>::epsilon();
        if (std::fabs(fraction - 0.5) > margin) {
            const uint64_t m = static_cast<uint64_t>(fraction < 0.5 ? floor : floor + 1);
            if (m != 0) {
                char16_t text[32];
                char16_t* end = text + std::size(text);
                char16_t* at = end;
                uint64_t whole = m / 1000000, part = m % 1000000;
                int decimals = 6;
                while (decimals > 0 && part % 10 == 0) {
                    part /= 10;
                    --decimals;
                }
                for (int i = 0; i < decimals; ++i, part /= 10)
                    *--at = static_cast<char16_t>(u'0' + part % 10);
                if (decimals > 0)
                    *--at = u'.';
                do {
                    *--at = static_cast<char16_t>(u'0' + whole % 10);
                    whole /= 10;
                } while (whole > 0);
                if (n < 0)
                    *--at = u'-';
                return std::u16string(at, end);
            }
        }
    }
    return mdlFunction::FormatFixedOrEmpty(n, -1);
}

// The grid's text of a percentage (mdlFunction::FormatWithSign: its number
// text, up to six decimals and empty for what rounds to zero, with a plus sign
// before a positive one), by way of GridNumberText.
inline std::u16string SignedGridNumberText(double n) {
    std::u16string text = GridNumberText(n);
    if (!text.empty() && n > 0)
        text.insert(text.begin(), u'+');
    return text;
}

// Whether the grid's text of `n` reads back (mdlFunction::ToDouble) as `n`
// itself, for sure: a money value (the double nearest to k / 100) below 1E8 in
// magnitude, which GridNumberText writes the short way, with the exact digits
// of k / 100 (its scaled value lies within 0.03 of an integer there, far from
// the margin of a half), and 0, written as an empty text that reads as 0.
inline bool GridTextReadsBack(double n) {
    if (n == 0)
        return !std::signbit(n);
    if (!(std::fabs(n) >= 0.01 && std::fabs(n) < 1e8))
        return false;
    return std::nearbyint(n * 100) / 100 == n;
}

// A numeric cell: up to six decimals, empty for 0 and for no value; text that
// is no number is shown as it is stored.
inline std::u16string NumberCellText(const db::Value& v) {
    switch (v.Type()) {
    case db::ValueType::Integer:
    case db::ValueType::Real:
        return GridNumberText(v.AsDouble());
    default:
        if (const std::optional<double> n = NumberOf(v))
            return mdlFunction::FormatFixedOrEmpty(*n, -1);
        return v.Type() == db::ValueType::Text ? v.AsText() : std::u16string();
    }
}

// A row's node fields and cell texts as a filler works them out, before they
// are written into a store (PriceRowFiller::Texts, PriceRowFiller::Write).
struct FilledPriceRow {
    std::u16string key, title;
    int32_t orderNo = 0;
    bool drawRibbon = false;
    int32_t ribbonBackColor = -1;
    struct Cell {
        std::u16string text;
        int32_t foreColor = -1; // Percent cells: of the cell and the one right of it
        bool alertMark = false; // CurrentPrice cells
    };
    std::vector<Cell> cells; // in the filler's order of cells
};

// Price rows worked out on a worker, taken in their order to be written.
using PriceRowReader = BatchReader<FilledPriceRow>;

// How each grid column is filled from a CCPrices record, worked out once for
// a store and a record set and then used for every row.
class PriceRowFiller {
public:
    PriceRowFiller(const tavorin::SuperNodes& nodes, const db::Recordset& rs)
        : recordKey_(rs.Item(u"RecordKey").Index()), title_(rs.Item(u"Title").Index()),
          sortedNo_(rs.Item(u"SortedNo").Index()), backColor_(rs.Item(u"BackcolorBK").Index()),
          currentInfoPrice_(rs.Item(u"CurrentInfoPrice").Index()) {
        for (int32_t i = 1; i <= nodes.Cols(); ++i)
            if (const std::optional<Kind> kind = KindOf(nodes.HeaderCol_Key(i)))
                cells_.push_back({i, *kind, rs.Item(nodes.HeaderCol_Key(i)).Index()});
        for (const Cell& cell : cells_)
            cellCols_.push_back(cell.col);
    }

    // The filler of rows whose fields are the columns of `SelectList(nodes)`,
    // in that order.
    struct SelectedColumns {};
    PriceRowFiller(const tavorin::SuperNodes& nodes, SelectedColumns)
        : recordKey_(0), title_(1), sortedNo_(2), backColor_(3), currentInfoPrice_(4) {
        int field = 5;
        for (int32_t i = 1; i <= nodes.Cols(); ++i)
            if (const std::optional<Kind> kind = KindOf(nodes.HeaderCol_Key(i)))
                cells_.push_back({i, *kind, field++});
        for (const Cell& cell : cells_)
            cellCols_.push_back(cell.col);
    }

    // The CCPrices columns a filler for these nodes reads, quoted and comma
    // separated: what a query of rows to fill needs to select.
    static std::u16string SelectList(const tavorin::SuperNodes& nodes) {
        std::u16string list = u"RecordKey, Title, SortedNo, BackcolorBK, CurrentInfoPrice";
        for (int32_t i = 1; i <= nodes.Cols(); ++i)
            if (KindOf(nodes.HeaderCol_Key(i)))
                list += u", " + db::QuoteIdentifier(nodes.HeaderCol_Key(i));
        return list;
    }

    void Fill(const db::Recordset& rs, tavorin::SuperNodes& nodes, int32_t index, double band) const {
        FillWith([&](int field) { return rs.Item(field).Value(); }, nodes, index, band);
    }
    // The same from a row that `value` gives field by field.
    template <class Get>
    void FillWith(const Get& value, tavorin::SuperNodes& nodes, int32_t index, double band) const {
        Write(Texts(value, band, mdlMain::Theme().AlertForeColor), nodes, index);
    }

    // The parts of a row that depend on some of its fields: the node's own
    // fields (key, title, order number, ribbon) and the cells, in the filler's
    // order, whose text, colour or mark is worked out from one of them.
    struct Dependents {
        bool node = false;
        std::vector<std::size_t> cells;
    };
    // Those that depend on a field for which `changed(field)` holds.
    template <class Changed>
    Dependents DependentsOf(const Changed& changed) const {
        Dependents parts;
        parts.node = changed(recordKey_) || changed(title_) || changed(sortedNo_) || changed(backColor_);
        for (std::size_t c = 0; c < cells_.size(); ++c)
            if (changed(cells_[c].field) || (cells_[c].kind == Kind::CurrentPrice && changed(currentInfoPrice_)))
                parts.cells.push_back(c);
        return parts;
    }
    // The fields those parts are worked out from.
    std::vector<int> FieldsOf(const Dependents& parts) const {
        std::vector<int> fields;
        if (parts.node)
            fields.insert(fields.end(), {recordKey_, title_, sortedNo_, backColor_});
        for (const std::size_t c : parts.cells) {
            fields.push_back(cells_[c].field);
            if (cells_[c].kind == Kind::CurrentPrice)
                fields.push_back(currentInfoPrice_);
        }
        return fields;
    }
    // Refills only those parts of node `index`, as FillWith would set them:
    // the rest of the row keeps what it shows, which is what FillWith would
    // write again when none of the fields it comes from has changed.
    template <class Get>
    void FillDependents(const Get& value, tavorin::SuperNodes& nodes, int32_t index, double band,
                        const Dependents& parts) const {
        const int32_t alert = mdlMain::Theme().AlertForeColor;
        if (parts.node) {
            FilledPriceRow row;
            NodeTexts(value, row);
            WriteNode(row, nodes, index);
        }
        for (const std::size_t c : parts.cells)
            WriteCell(cells_[c], CellTexts(cells_[c], value, band, alert), nodes, index);
    }

    // What FillWith writes, worked out without the store (so that it may run
    // apart from the store's thread): `alert` is the theme's alert colour.
    template <class Get>
    FilledPriceRow Texts(const Get& value, double band, int32_t alert) const {
        FilledPriceRow row;
        NodeTexts(value, row);
        row.cells.resize(cells_.size());
        for (std::size_t c = 0; c < cells_.size(); ++c)
            row.cells[c] = CellTexts(cells_[c], value, band, alert);
        return row;
    }

    // Writes a row worked out by Texts into node `index`: the node's fields,
    // the cells' texts in one step, then their colours and marks.
    void Write(FilledPriceRow&& row, tavorin::SuperNodes& nodes, int32_t index) const {
        WriteNode(row, nodes, index);
        const std::size_t n = std::min(cells_.size(), row.cells.size());
        nodes.SetSubItemTexts(index, std::span<const int32_t>(cellCols_).first(n),
                              [&row](std::size_t c) -> tavorin::Str&& { return std::move(row.cells[c].text); });
        for (std::size_t c = 0; c < n; ++c)
            WriteMarks(cells_[c], row.cells[c], nodes, index);
    }

private:
    enum class Kind { Code, Text, CurrentPrice, Percent, Number };
    // How a grid column is filled; none for a column that is not set.
    static std::optional<Kind> KindOf(std::u16string_view columnKey) {
        const std::u16string key = base::UCase(columnKey);
        if (key == u"DH")
            return Kind::Code;
        if (key == u"UNIT" || key == u"DHCLASS" || key == u"PROVIDEMETHOD")
            return Kind::Text;
        if (key == u"CURRENTPRICE")
            return Kind::CurrentPrice;
        if (key == u"PERCENT")
            return Kind::Percent;
        if (key == u"ALLQUANTITIES" || key == u"QUANTITIES" || key == u"BUDGETPRICE" ||
            key == u"CURRENTINFOPRICE" || key == u"CALCDELTA" || key == u"CTRLDELTA" || key == u"BILLDELTA")
            return Kind::Number;
        return std::nullopt;
    }
    struct Cell {
        int32_t col;
        Kind kind;
        int field;
    };
    // The node's own fields of a row.
    template <class Get>
    void NodeTexts(const Get& value, FilledPriceRow& row) const {
        row.key = value(recordKey_).AsText();
        row.title = value(title_).AsText();
        row.orderNo = ToInt(NumberOf(value(sortedNo_)).value_or(0));
        const double back = NumberOf(value(backColor_)).value_or(-1);
        row.drawRibbon = back >= 0;
        row.ribbonBackColor = back >= 0 ? ToInt(back) : -1;
    }
    // Writes the node's own fields of a row (moved out of it) into node `index`.
    static void WriteNode(FilledPriceRow& row, tavorin::SuperNodes& nodes, int32_t index) {
        nodes.SetNode_Key(index, std::move(row.key));
        nodes.SetNode_Text(index, std::move(row.title));
        nodes.SetNode_OrderNo(index, row.orderNo);
        nodes.SetNode_DrawRibbon(index, row.drawRibbon);
        nodes.SetNode_RibbonBackColor(index, row.ribbonBackColor);
    }
    // A cell's text, colour and mark, worked out from its field (and, for the
    // price, the information price).
    template <class Get>
    FilledPriceRow::Cell CellTexts(const Cell& cell, const Get& value, double band, int32_t alert) const {
        FilledPriceRow::Cell out;
        const db::Value& v = value(cell.field);
        switch (cell.kind) {
        case Kind::Code:
            out.text = NumberOf(v) == NoCodeDH ? u"-" : NumberCellText(v);
            break;
        case Kind::Text:
            out.text = v.AsText();
            break;
        case Kind::CurrentPrice: {
            out.text = NumberCellText(v);
            const double info = NumberOf(value(currentInfoPrice_)).value_or(0);
            out.alertMark = NumberOf(v).value_or(0) != info;
            break;
        }
        case Kind::Percent: {
            bool outside = false;
            if (const std::optional<double> p = NumberOf(v)) {
                if (*p == PercentMinusInfinity) {
                    out.text = u"-∞";
                    outside = true;
                } else if (*p == PercentPlusInfinity) {
                    out.text = u"+∞";
                    outside = true;
                } else if (*p != 0) {
                    out.text = SignedGridNumberText(*p);
                    outside = std::fabs(*p) > std::fabs(band);
                }
            } else {
                out.text = v.AsText();
            }
            out.foreColor = outside ? alert : -1;
            break;
        }
        case Kind::Number:
            out.text = NumberCellText(v);
            break;
        }
        return out;
    }
    // Writes a cell worked out by CellTexts into node `index`.
    static void WriteCell(const Cell& cell, FilledPriceRow::Cell&& in, tavorin::SuperNodes& nodes, int32_t index) {
        nodes.SetSubItem_Text(index, cell.col, std::move(in.text));
        WriteMarks(cell, in, nodes, index);
    }
    // Its colour and mark, those of its kind.
    static void WriteMarks(const Cell& cell, const FilledPriceRow::Cell& in, tavorin::SuperNodes& nodes,
                           int32_t index) {
        switch (cell.kind) {
        case Kind::CurrentPrice:
            nodes.SetSubItem_AlertMark(index, cell.col, in.alertMark);
            break;
        case Kind::Percent:
            // The difference beside the percentage takes its colour.
            nodes.SetSubItem_ForeColor(index, cell.col, in.foreColor);
            nodes.SetSubItem_ForeColor(index, cell.col + 1, in.foreColor);
            break;
        default:
            break;
        }
    }
    static int32_t ToInt(double v) {
        return std::isfinite(v) && std::fabs(v) < 2147483647.0 ? base::CLng(v) : 0;
    }

    int recordKey_, title_, sortedNo_, backColor_, currentInfoPrice_;
    std::vector<Cell> cells_;
    std::vector<int32_t> cellCols_; // the columns of cells_, in its order
};

} // namespace ferlan::session
