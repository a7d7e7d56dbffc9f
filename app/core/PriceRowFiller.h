// How the grid's row of a price row is filled from a CCPrices record: the
// node's key, title, order number and ribbon, and every column the grid has
// that shows a field, in the texts and colours of the grid. Worked out once
// for a store and a record set's columns, then used for every row. Shared by
// the files of ProjectSession.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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

// A numeric cell: up to six decimals, empty for 0 and for no value; text that
// is no number is shown as it is stored.
inline std::u16string NumberCellText(const db::Value& v) {
    if (const std::optional<double> n = NumberOf(v))
        return mdlFunction::FormatFixedOrEmpty(*n, -1);
    return v.Type() == db::ValueType::Text ? v.AsText() : std::u16string();
}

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
        nodes.SetNode_Key(index, value(recordKey_).AsText());
        nodes.SetNode_Text(index, value(title_).AsText());
        nodes.SetNode_OrderNo(index, ToInt(NumberOf(value(sortedNo_)).value_or(0)));
        const double back = NumberOf(value(backColor_)).value_or(-1);
        nodes.SetNode_DrawRibbon(index, back >= 0);
        nodes.SetNode_RibbonBackColor(index, back >= 0 ? ToInt(back) : -1);

        const int32_t alert = mdlMain::Theme().AlertForeColor;
        for (const Cell& cell : cells_) {
            const db::Value v = value(cell.field);
            switch (cell.kind) {
            case Kind::Code:
                nodes.SetSubItem_Text(index, cell.col, NumberOf(v) == NoCodeDH ? u"-" : NumberCellText(v));
                break;
            case Kind::Text:
                nodes.SetSubItem_Text(index, cell.col, v.AsText());
                break;
            case Kind::CurrentPrice: {
                nodes.SetSubItem_Text(index, cell.col, NumberCellText(v));
                const double info = NumberOf(value(currentInfoPrice_)).value_or(0);
                nodes.SetSubItem_AlertMark(index, cell.col, NumberOf(v).value_or(0) != info);
                break;
            }
            case Kind::Percent: {
                std::u16string text;
                bool outside = false;
                if (const std::optional<double> p = NumberOf(v)) {
                    if (*p == PercentMinusInfinity) {
                        text = u"-∞";
                        outside = true;
                    } else if (*p == PercentPlusInfinity) {
                        text = u"+∞";
                        outside = true;
                    } else if (*p != 0) {
                        text = mdlFunction::FormatWithSign(*p);
                        outside = std::fabs(*p) > std::fabs(band);
                    }
                } else {
                    text = v.AsText();
                }
                nodes.SetSubItem_Text(index, cell.col, text);
                // The difference beside the percentage takes its colour.
                nodes.SetSubItem_ForeColor(index, cell.col, outside ? alert : -1);
                nodes.SetSubItem_ForeColor(index, cell.col + 1, outside ? alert : -1);
                break;
            }
            case Kind::Number:
                nodes.SetSubItem_Text(index, cell.col, NumberCellText(v));
                break;
            }
        }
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
    static int32_t ToInt(double v) {
        return std::isfinite(v) && std::fabs(v) < 2147483647.0 ? base::CLng(v) : 0;
    }

    int recordKey_, title_, sortedNo_, backColor_, currentInfoPrice_;
    std::vector<Cell> cells_;
};

} // namespace ferlan::session
