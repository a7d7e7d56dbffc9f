/*
 * Drives one open project: it keeps the database tables (CCMain for units, CCPrices for rows,
 * CCLayouts for a unit's own column settings) and the main grid in step. Showing a unit runs in a
 * fixed order: save its key, build the columns, load the rows, show the status values, because
 * loading takes its fields from the columns already built. An edit goes the other way: the text is
 * cleaned, stored and recalculated, then the row is refilled from the database and the unit's
 * totals are summed from the grid. Commands that change rows run inside Trapped, and when one
 * fails the grid is restored from what the database holds. The unit in view is whatever tab is
 * selected; the session keeps no copy of its key.
 */
#include "app/core/ProjectSession.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <utility>
#include <vector>

#include "app/core/PriceCalc.h"
#include "app/core/PriceRowFiller.h"
#include "app/core/ProjectPaste.h"
#include "app/core/ProjectStore.h"
#include "app/core/SessionSupport.h"
#include "app/core/mdlFunction.h"
#include "app/core/mdlMain.h"
#include "gridlib/nodes/SuperNodes.h"
#include "platform/base/ErrorInfo.h"
#include "platform/base/Numbers.h"
#include "platform/base/Text.h"
#include "platform/db/DbErrors.h"
#include "platform/db/PreparedStatement.h"

namespace ferlan {

namespace {

using tavorin::SuperNodes;

using session::AppendNodes;
using session::FilledPriceRow;
using session::NoticeTitle;
using session::NumberOf;
using session::PriceRowFiller;
using session::PriceRowReader;
using session::Source;
using session::ToLongOrZero;
using session::Trapped;

// These columns are results, so BeforeSubItemEditted stops their editing and MapCellText refuses
// text for them. A column added here becomes read-only in both places.
bool IsComputedColumn(std::u16string_view key) {
    for (const char16_t* computed : {u"Percent", u"CalcDelta", u"CtrlDelta", u"BillDelta"})
        if (base::EqualsNoCase(key, computed))
            return true;
    return false;
}

// The list of a column edited in a combo cell: the values its cleaning keeps
// (MapCellText); empty for the other columns.
std::u16string_view ColumnValues(std::u16string_view key) {
    // The bar-separated entries must match the words MapCellText lets through or falls back to; an
    // entry added only here would be turned into the fallback word when the cell is stored.
    if (base::EqualsNoCase(key, u"DHClass"))
        return u"设备|材料|运杂费";
    if (base::EqualsNoCase(key, u"ProvideMethod"))
        return u"自购|甲供";
    return {};
}

// A plain signed decimal number with an optional exponent: what the column's
// numeric type takes as a number when the text is stored as typed.
bool IsPlainNumber(std::u16string_view text) {
    // The character check comes before IsNumeric so that spaces, currency signs or digit group
    // separators are turned down whatever IsNumeric makes of them.
    for (char16_t c : text)
        if (!((c >= u'0' && c <= u'9') || c == u'.' || c == u'+' || c == u'-' || c == u'e' || c == u'E'))
            return false;
    return base::IsNumeric(text);
}

// A plain number that the code column and the grid give back as typed: at
// most 15 significant digits, which the program's numbers (and the column's
// integers and reals) hold and show exactly. A longer code would be stored or
// shown rounded.
bool IsExactCode(std::u16string_view text) {
    if (!IsPlainNumber(text))
        return false;
    // Collects the digits before any exponent, without sign or point, so that "-12.50e3" gives
    // "1250".
    std::u16string significant;
    for (char16_t c : text.substr(0, text.find_first_of(u"eE")))
        if (c >= u'0' && c <= u'9')
            significant += c;
    // Leading zeros carry no precision and are not counted; a text of zeros alone has nothing to
    // round and passes.
    const std::size_t first = significant.find_first_not_of(u'0');
    if (first == std::u16string::npos)
        return true;
    // "1200" is whole, so its zeros count and it has 4 digits; in "0.00120" the collected digits
    // are "000120", first is 3 and last is 4, which makes 2. A whole code of 16 digits is refused
    // even when it ends in zeros.
    const bool whole = text.find_first_of(u".eE") == std::u16string_view::npos;
    // Trailing zeros of a whole number are digits of the code.
    const std::size_t last = whole ? significant.size() - 1 : significant.find_last_not_of(u'0');
    return last - first + 1 <= 15;
}

// The statement of a unit's rows in their order (rows alike in both keys in
// the order they were stored, as the unit's index gives them), with only the
// columns a filler of these nodes reads (PriceRowFiller::SelectedColumns).
std::u16string UnitRowsQuery(const SuperNodes& nodes) {
    // The closing rowid makes the order total. The slices rely on this: each reader sorts for
    // itself, and if ties could fall differently between readers, a row might be read twice or
    // skipped at a slice border.
    return u"SELECT " + PriceRowFiller::SelectList(nodes) +
           u" FROM CCPrices WHERE CCKey=? ORDER BY SortedNo, OrderNo, rowid";
}

// A unit's rows, read row by row through one statement rather than held whole.
db::PreparedStatement UnitRows(db::Connection& conn, const SuperNodes& nodes, std::u16string_view CCKey) {
    db::PreparedStatement rows = conn.PrepareStatement(UnitRowsQuery(nodes));
    rows.Bind(1, db::Value(CCKey));
    return rows;
}

// A unit of fewer rows is read through one statement: a few thousand rows
// take less than starting the slices' threads gains.
constexpr int64_t FewestRowsToSlice = 4096;

// How many slices a large unit's rows are read in (two workers each).
constexpr int RowSlices = 4;

// A unit's rows as statements whose rows follow one another in the unit's
// order: one on the project's database, or, while the project is still what
// its file holds (just opened), consecutive slices of them, each on a reader
// of the file's pages of its own, so that they are read side by side.
std::vector<db::PreparedStatement> UnitRowSlices(ProjectStore& store, const SuperNodes& nodes,
                                                 std::u16string_view CCKey) {
    // With one reader or none there is nothing to share out: rows stays 0, falls under the
    // threshold, and the unit is read through the project's own connection.
    std::vector<db::Connection> readers = store.ReadersOfOpenedFile(RowSlices);
    // The unit's rows, near enough to share them out: for a project of one
    // unit the table's count (which the engine takes without reading a row),
    // else the unit's own.
    int64_t rows = 0;
    // The count only decides whether to slice and how evenly. Which rows are read does not depend
    // on it, since the slices join up without gaps and the last one has no limit.
    if (readers.size() > 1) {
        db::Connection& conn = store.DataConn();
        rows = conn.ExecuteScalar(u"SELECT COUNT(*) FROM CCMain").AsLong() == 1
                   ? conn.ExecuteScalar(u"SELECT COUNT(*) FROM CCPrices").AsLong()
                   : conn.ExecuteScalar(u"SELECT COUNT(*) FROM CCPrices WHERE CCKey=?", {db::Value(CCKey)})
                         .AsLong();
    }
    std::vector<db::PreparedStatement> parts;
    if (rows < FewestRowsToSlice) {
        parts.push_back(UnitRows(store.DataConn(), nodes, CCKey));
        return parts;
    }
    const int64_t count = static_cast<int64_t>(readers.size());
    // Rounded up so that the last slice is not the longest when the count is right. With 10001
    // rows and 4 readers each is 2501, the offsets are 0, 2501, 5002 and 7503, and the last slice
    // reads 2498 rows.
    const int64_t each = (rows + count - 1) / count;
    const std::u16string query = UnitRowsQuery(nodes) + u" LIMIT ? OFFSET ?";
    for (int64_t k = 0; k < count; ++k) {
        db::PreparedStatement part = readers[static_cast<std::size_t>(k)].PrepareStatement(query);
        part.Bind(1, db::Value(CCKey));
        // A LIMIT of -1 means no limit, so rows beyond the counted number still arrive with the
        // last slice.
        part.Bind(2, db::Value(k + 1 < count ? each : int64_t{-1})); // the last takes whatever follows
        part.Bind(3, db::Value(k * each));
        parts.push_back(std::move(part));
    }
    return parts;
}

// The rows of one statement passed on in their order, in two steps side by
// side: a worker steps the statement and keeps each row's fields, a second
// one works out the rows' texts.
class PriceRowPipeline {
public:
    PriceRowPipeline(db::PreparedStatement statement, const PriceRowFiller& filler, double band,
                     int32_t alert)
        : rows_(std::move(statement)), read_([this](std::vector<db::RowBuffer>& batch) {
              const bool more =
                  rows_.StepInto(batch.emplace_back(), session::BatchReader<db::RowBuffer>::BatchRows);
              // A step that yields no rows leaves no empty buffer behind, so the text stage gets
              // only buffers with rows in them.
              if (batch.back().Rows() == 0)
                  batch.pop_back();
              return more;
          }),
          texts_([this, &filler, band, alert](std::vector<FilledPriceRow>& batch) {
              std::vector<db::RowBuffer> fields;
              // The text stage ends when the reading stage has handed over its last batch, which
              // is how the end of the statement reaches Next.
              if (!read_.Next(fields))
                  return false;
              for (const db::RowBuffer& buffer : fields)
                  for (int r = 0; r < buffer.Rows(); ++r)
                      batch.push_back(filler.Texts([&buffer, r](int field) { return buffer.Field(r, field); },
                                                   band, alert));
              return true;
          }) {}
    // The next rows with their texts; false when all have been taken.
    bool Next(std::vector<FilledPriceRow>& batch) { return texts_.Next(batch); }

private:
    // The order of these three members matters. Each stage uses the member before it, and since
    // members are destroyed in reverse, the text stage goes first, then the reader, then the
    // statement it steps.
    db::PreparedStatement rows_;
    session::BatchReader<db::RowBuffer> read_;
    PriceRowReader texts_;
};

} // namespace

ProjectSession::ProjectSession(ProjectStore& store, MainGrid& grid, UnitTabs& tabs, MessageService& messages)
    : store_(store), grid_(grid), tabs_(tabs), messages_(messages) {}

ProjectSession::~ProjectSession() = default;

// The connection is asked of the store on every call and not kept here, so the session follows
// whichever one the store currently gives.
db::Connection& ProjectSession::DataConn() {
    return store_.DataConn();
}

// ---------------------------------------------------------------- support procedures

std::u16string ProjectSession::CheckedColumn(std::u16string_view table, std::u16string_view column) {
    // A column name cannot be bound as a parameter, so it has to become part of the SQL text. Only
    // a name the table really has gets there, in the table's own spelling and quoted; any other
    // name raises UnknownField before a statement is built.
    for (const std::u16string& name : DataConn().TableColumns(table))
        if (base::EqualsNoCase(name, column))
            return db::QuoteIdentifier(name);
    throw base::ErrorInfo(db::Err::UnknownField,
                          u"The table " + std::u16string(table) + u" has no column " + std::u16string(column),
                          Source);
}

std::u16string ProjectSession::GetCurrentCCKey() {
    return tabs_.SelectedTabKey();
}

void ProjectSession::SaveCurrentCCKey(std::u16string_view CCKey) {
    // Has no WHERE, so every row of CCInfos gets the key. LoadCCTabs reads it back to select the
    // same unit again.
    DataConn().Execute(u"UPDATE CCInfos SET CurrentCCKey=?", {db::Value(CCKey)});
}

// Reads the earliest stored row when several share the key, whereas SetCCValue writes to all rows
// with that key.
db::Value ProjectSession::GetCCValue(std::u16string_view CCKey, std::u16string_view column) {
    return DataConn().ExecuteScalar(u"SELECT " + CheckedColumn(u"CCMain", column) +
                                        u" FROM CCMain WHERE CCKey=? ORDER BY rowid LIMIT 1",
                                    {db::Value(CCKey)});
}

namespace {
// Only reals pass through AsStoredNumber; texts, integers and nulls are bound as they are.
db::Value AsStoredValue(const db::Value& value) {
    return value.Type() == db::ValueType::Real ? db::Value(AsStoredNumber(value.AsDouble())) : value;
}
} // namespace

void ProjectSession::SetCCValue(std::u16string_view CCKey, std::u16string_view column,
                                const db::Value& value) {
    DataConn().Execute(u"UPDATE CCMain SET " + CheckedColumn(u"CCMain", column) + u"=? WHERE CCKey=?",
                       {AsStoredValue(value), db::Value(CCKey)});
}

void ProjectSession::SetPriceValue(std::u16string_view RecordKey, std::u16string_view column,
                                   const db::Value& value) {
    DataConn().Execute(u"UPDATE CCPrices SET " + CheckedColumn(u"CCPrices", column) + u"=? WHERE RecordKey=?",
                       {AsStoredValue(value), db::Value(RecordKey)});
}

// Works without a unit row as well: each value is then null, the numbers become 0 and the price
// period shows as not set. The recordset has to carry the CCMain columns named below, which
// SetValueProc ensures by selecting all of them.
StatusValues ProjectSession::StatusValuesFor(const db::Recordset& unitRow) {
    auto value = [&](std::u16string_view column) {
        return unitRow.Eof() ? db::Value() : unitRow.Item(column).Value();
    };
    auto number = [&](std::u16string_view column) { return NumberOf(value(column)).value_or(0); };
    StatusValues s;
    // The amounts ending in 0 and 1 are the two supply groups that SumCCTotals keeps apart; the
    // status line shows their sum.
    s.Tax = u"税金(" + base::CStr(number(u"CCTaxRate")) + u"%)：" +
            mdlFunction::FormatFixed(number(u"CCTax0") + number(u"CCTax1"), -1) + u"元";
    s.Value = u"调差总价：" + base::CStr(number(u"BillTotal0") + number(u"BillTotal1")) + u"元";
    s.Percent = u"控制涨幅：±" + base::CStr(number(u"CCPercent")) + u"%";
    // The area is shown only together with a period; an area stored without one does not appear.
    const std::u16string period = value(u"CCInfoPricePeriod").AsText();
    s.InfoPrice = period.empty() ? std::u16string(u"信息价：<未设置>")
                                 : u"信息价：" + period + u"," + value(u"CCInfoPriceArea").AsText();
    return s;
}

// Reads the unit's row afresh, so totals must be stored before this is called for them to show.
void ProjectSession::SetValueProc() {
    const db::Recordset row = DataConn().OpenRecordset(
        u"SELECT * FROM CCMain WHERE CCKey=? ORDER BY rowid LIMIT 1", {GetCurrentCCKey()});
    messages_.ShowStatusValues(StatusValuesFor(row));
}

// ---------------------------------------------------------------- unit layouts

int32_t ProjectSession::LayoutWidth(std::u16string_view CCKey, std::u16string_view ColKey) {
    // A width of the unit's own counts only when it is above 0. A null, a zero, a negative number
    // or a text that is no number falls back to the model's width for the column.
    const db::Value own = DataConn().ExecuteScalar(
        u"SELECT Width FROM CCLayouts WHERE CCKey=? AND ColKey=? ORDER BY rowid LIMIT 1",
        {db::Value(CCKey), db::Value(ColKey)});
    if (NumberOf(own).value_or(0) > 0)
        return ToLongOrZero(own);
    return ToLongOrZero(store_.ModelConnection().ExecuteScalar(
        u"SELECT Width FROM base_Layouts WHERE Key=? ORDER BY OrderNo LIMIT 1", {db::Value(ColKey)}));
}

int32_t ProjectSession::LayoutBackColorBK(std::u16string_view CCKey, std::u16string_view ColKey) {
    const db::Value own = DataConn().ExecuteScalar(
        u"SELECT BackColorBK FROM CCLayouts WHERE CCKey=? AND ColKey=? ORDER BY rowid LIMIT 1",
        {db::Value(CCKey), db::Value(ColKey)});
    // Null becomes -1, which BuildMainGridColumns takes as no ribbon. A stored 0 is a valid colour
    // and must not be confused with it, hence the null test in place of a test for zero.
    return own.IsNull() ? -1 : ToLongOrZero(own);
}

// ---------------------------------------------------------------- tabs, columns and rows

void ProjectSession::LoadCCTabs() {
    db::Connection& conn = DataConn();
    const db::Recordset infos = conn.OpenRecordset(u"SELECT AllTabsLength, CurrentCCKey FROM CCInfos");
    std::u16string current;
    if (!infos.Eof()) {
        tabs_.SetTabsAreaLength(ToLongOrZero(infos.Item(0).Value()));
        current = infos.Item(1).Value().AsText();
    }
    tabs_.DeleteAllTabs();
    bool found = false;
    db::Recordset units =
        conn.OpenRecordset(u"SELECT CCKey, CCName FROM CCMain WHERE Hidden=0 ORDER BY SortedNo");
    for (; !units.Eof(); units.MoveNext()) {
        const std::u16string key = units.Item(0).Value().AsText();
        tabs_.AddTab(key, units.Item(1).Value().AsText());
        // An empty saved key, or one whose unit is hidden or gone, matches no tab, and the first
        // tab is selected instead.
        if (!current.empty() && base::EqualsNoCase(key, current))
            found = true;
    }
    if (found)
        tabs_.SetSelectedTabKey(current);
    else
        tabs_.SetSelectedTabIndex(1);
    tabs_.EnsureTabVisible(tabs_.SelectedTabIndex());
    tabs_.RecalcMainScrollBarLayout();
}

// Sets up the grid for one unit: the order, titles and types of the columns come from the model's
// base_Layouts, while widths and ribbon colours may be the unit's own. Must run before the rows
// are loaded, because the row query and the filler are made from these columns.
void ProjectSession::BuildMainGridColumns(std::u16string_view CCKey) {
    SuperNodes& nodes = grid_.MainNodes();
    nodes.SetMultiSelected(true);
    nodes.SetManualMoveNodeSupport(true);
    nodes.SetDrawHeaderFocusRect(false);
    nodes.SetDrawMainNodeFocusRect(true);
    nodes.SetDrawSubItemsFocusRect(true);
    nodes.SetMainNodeEditStyle(2); // xCtlEditStyleDblClick
    nodes.SetSubItemsEditStyle(2);
    nodes.SetAutoFillOrderNosAtFixedCol(1);
    nodes.SetSplittedCols(1);
    nodes.SetFixedColWidth(480);
    nodes.SetFixedColTitle(u"序号");
    nodes.SetTreeMinWidth(1980);
    nodes.SetTreeTitle(u"名称");

    db::Connection& model = store_.ModelConnection();
    // The largest ColIndex fixes how many ordinary columns the grid is made with. Fixed and tree
    // columns, with ColIndex -1 and 0, are not among them.
    const int32_t cols = ToLongOrZero(model.ExecuteScalar(u"SELECT MAX(ColIndex) FROM base_Layouts"));
    if (!nodes.Initialize(168, cols, 10))
        throw base::ErrorInfo(base::Err::OutOfMemory, u"The grid's rows cannot be made", Source);

    // A run of columns under one shared heading, kept as the first and last column that carry the
    // same MergeFlag.
    struct Group {
        std::u16string text;
        int32_t first, last;
    };
    std::vector<Group> groups;
    // One element more than there are columns, so that it can be indexed by the grid's column
    // numbers, which start at 1.
    std::vector<bool> grouped(static_cast<std::size_t>(cols) + 1, false);
    int32_t i = 0;
    db::Recordset layout = model.OpenRecordset(u"SELECT * FROM base_Layouts ORDER BY OrderNo");
    for (; !layout.Eof(); layout.MoveNext()) {
        auto value = [&](std::u16string_view name) { return layout.Item(name).Value(); };
        const std::u16string key = value(u"Key").AsText();
        const int32_t colIndex = ToLongOrZero(value(u"ColIndex"));
        // The entries for -1 and 0 describe the fixed and the tree column, which exist already.
        // They are set directly and do not advance i.
        if (colIndex == -1) {
            nodes.SetFixedColTitle(value(u"Text").AsText());
            nodes.SetFixedColWidth(LayoutWidth(CCKey, key));
            continue;
        }
        if (colIndex == 0) {
            nodes.SetTreeTitle(value(u"Text").AsText());
            nodes.SetTreeWidth(LayoutWidth(CCKey, key));
            nodes.SetTreeMinWidth(ToLongOrZero(value(u"MinWidth")));
            continue;
        }
        // Columns are numbered by their turn in OrderNo; ColIndex itself is not used as the
        // position. Entries with ColIndex 3, 1, 2 in that order become columns 1, 2, 3.
        if (++i > cols)
            break; // more data rows than the largest ColIndex: the grid has no room for them
        const int32_t editType = ToLongOrZero(value(u"EditType"));
        nodes.SetCol(i, key, value(u"Text").AsText(), LayoutWidth(CCKey, key),
                     ToLongOrZero(value(u"MinWidth")), ToLongOrZero(value(u"ColType")),
                     ToLongOrZero(value(u"Alignment")), editType, ToLongOrZero(value(u"ShowButton")) != 0,
                     ToLongOrZero(value(u"Visible")) != 0, 0, -1,
                     ToLongOrZero(value(u"FocusRectCornerDraggingRefused")) != 0, false, -1);
        if (editType == tavorin::xEditCombo)
            nodes.SetHeaderCol_SubTexts(i, std::u16string(ColumnValues(key)));
        const int32_t color = LayoutBackColorBK(CCKey, key);
        nodes.SetHeaderCol_DrawRibbon(i, color >= 0);
        nodes.SetHeaderCol_RibbonBackColor(i, color >= 0 ? color : -1);
        const std::u16string flag = value(u"MergeFlag").AsText();
        if (!flag.empty()) {
            grouped[static_cast<std::size_t>(i)] = true;
            // Columns with the same flag widen one group: a flag met at columns 4, 5 and 6 ends as
            // first 4 and last 6, and gets one heading across them.
            auto it =
                std::find_if(groups.begin(), groups.end(), [&](const Group& g) { return g.text == flag; });
            if (it == groups.end())
                groups.push_back({flag, i, i});
            else {
                it->first = std::min(it->first, i);
                it->last = std::max(it->last, i);
            }
        }
    }
    // The second header row is added only when some column has a flag. Columns without one are
    // merged through both rows, so their title fills the full height.
    if (!groups.empty()) {
        nodes.AddHeaderRow(false);
        for (int32_t c = 1; c <= nodes.Cols(); ++c)
            if (!grouped[static_cast<std::size_t>(c)])
                nodes.MergeThroughHeaderRow(c);
        for (const Group& g : groups)
            nodes.MergeHeader(1, g.first, 1, g.last, g.text, false, -1);
    }
    grid_.SetMainNodesFlexibleColWidth();
}

// For a single record read with all its columns: the filler is made from the record itself, not
// from the shortened select list used for whole units.
void ProjectSession::FillPriceNode(const db::Recordset& record, SuperNodes& nodes, int32_t index,
                                   double band) {
    PriceRowFiller(nodes, record).Fill(record, nodes, index, band);
}

// The unit's CCPercent, which the status line shows as a plus or minus percentage; 0 when it is
// null or no number.
double ProjectSession::CurrentBand(std::u16string_view CCKey) {
    return NumberOf(GetCCValue(CCKey, u"CCPercent")).value_or(0);
}

// Replaces all rows of the grid with those of the selected tab's unit. The band and the alert
// colour are fetched before the workers start and handed to them as plain values.
void ProjectSession::LoadPriceRows() {
    const std::u16string key = GetCurrentCCKey();
    const double band = CurrentBand(key);
    SuperNodes& nodes = grid_.MainNodes();
    nodes.Clear();
    // Declared before the slices so that it outlives them, since their workers hold a reference to
    // it.
    const PriceRowFiller filler(nodes, PriceRowFiller::SelectedColumns{});
    const int32_t alert = mdlMain::Theme().AlertForeColor;
    // The rows are read and their texts made on workers, slice by slice side
    // by side, and this thread adds them to the store in their order. Nothing
    // else uses the database or the store meanwhile.
    std::vector<std::unique_ptr<PriceRowPipeline>> slices;
    for (db::PreparedStatement& part : UnitRowSlices(store_, nodes, key))
        slices.push_back(std::make_unique<PriceRowPipeline>(std::move(part), filler, band, alert));
    std::vector<FilledPriceRow> batch;
    // Slices are emptied one after another, each to its end, and this alone puts the rows into the
    // unit's order however the workers overlap.
    for (const std::unique_ptr<PriceRowPipeline>& slice : slices)
        while (slice->Next(batch)) {
            // An empty batch does not mean the end; only a false from Next does.
            if (batch.empty())
                continue;
            // The batch's nodes made in one step, each as one Add at the end makes it.
            int32_t index = AppendNodes(nodes, static_cast<int32_t>(batch.size()));
            for (FilledPriceRow& row : batch)
                filler.Write(std::move(row), nodes, index++);
        }
    grid_.Refresh();
}

void ProjectSession::RefillPriceNode(SuperNodes& nodes, int32_t index, std::u16string_view RecordKey,
                                     double band) {
    const db::Recordset row = DataConn().OpenRecordset(
        u"SELECT * FROM CCPrices WHERE RecordKey=? ORDER BY rowid LIMIT 1", {db::Value(RecordKey)});
    // When no row has the key any more, the node is left as it stands.
    if (!row.Eof())
        FillPriceNode(row, nodes, index, band);
}

int32_t ProjectSession::MaxPriceSortedNo() {
    return ToLongOrZero(
        DataConn().ExecuteScalar(u"SELECT MAX(SortedNo) FROM CCPrices WHERE CCKey=?", {GetCurrentCCKey()}));
}

void ProjectSession::AddRowsProc() {
    double value = 0;
    // Written as a negated comparison so that a NaN is turned down together with anything below 1.
    if (!messages_.AskNumber(u"行数", 50, value) || !(value >= 1))
        return;
    messages_.SetMousePointer(MousePointer::Busy);
    const bool done = Trapped(messages_, u"frmMain AddRowsProc", [&] {
        const int32_t n = base::CLng(value);
        const std::u16string unit = GetCurrentCCKey();
        SuperNodes& nodes = grid_.MainNodes();
        // New numbers continue after the unit's highest: with 120 stored and 3 rows asked for,
        // they get 121, 122 and 123 and sort last at the next load. A unit without rows starts at
        // 1.
        int32_t a = MaxPriceSortedNo();
        int32_t first = 0;
        db::Transaction transaction(DataConn());
        db::PreparedStatement insert = DataConn().PrepareStatement(
            u"INSERT INTO CCPrices (CCKey, RecordKey, SortedNo) VALUES (?, ?, ?)");
        for (int32_t k = 1; k <= n; ++k) {
            const std::u16string key = mdlFunction::NewRecordKey();
            ++a;
            insert.Execute({unit, key, a});
            const int32_t index = nodes.Add(tavorin::xRelationLast, 0, key, u"");
            nodes.SetNode_OrderNo(index, a);
            if (first == 0)
                first = index;
        }
        nodes.EnsureNodeVisible(first, false);
        nodes.SetNode_Selected(first, true);
        transaction.Commit();
        isDirty_ = true;
        grid_.Refresh();
        messages_.SetMousePointer(MousePointer::Normal);
    });
    // Nodes are added to the grid while the inserts run, and the transaction cannot take those
    // back. After a failure the grid is therefore loaded again from the database.
    if (!done)
        ReloadCurrentUnit();
}

void ProjectSession::TabSelect(int32_t lTabIndex) {
    messages_.SetMousePointer(MousePointer::Busy);
    Trapped(messages_, u"frmMain xSg_TabSelect", [&] {
        ShowUnit(tabs_.TabKey(lTabIndex));
        messages_.SetMousePointer(MousePointer::Normal);
    });
}

// CCKey has to be the key of the selected tab: it is saved and used for the columns, but
// LoadPriceRows and SetValueProc ask the tabs for the key themselves.
void ProjectSession::ShowUnit(std::u16string_view CCKey) {
    SaveCurrentCCKey(CCKey);
    BuildMainGridColumns(CCKey);
    LoadPriceRows();
    SetValueProc();
}

// The way back after a failed command, dropping whatever the grid shows in favour of the stored
// rows. Being noexcept, it reports its own errors through Trapped, so callers need no handling
// around it.
void ProjectSession::ReloadCurrentUnit() noexcept {
    Trapped(messages_, u"frmMain LoadPriceRows", [&] {
        LoadCCTabs();
        BuildMainGridColumns(GetCurrentCCKey());
        LoadPriceRows();
        SetValueProc();
    });
}

// ---------------------------------------------------------------- computation

void ProjectSession::CalcPriceRow(std::u16string_view RecordKey, double band) {
    // The qualifier is needed because the member hides the free function of the same name.
    ferlan::CalcPriceRow(DataConn(), RecordKey, band);
}

// The sums come from the grid and not from the database, so changed rows must be refilled, and
// deleted ones removed from the grid, before this is called.
void ProjectSession::CalcCCTotals(const std::function<bool(int32_t node, double (&results)[3])>& known) {
    StoreCCTotals(SumCCTotals(grid_.MainNodes(), known));
}

ProjectSession::CCSums
ProjectSession::SumCCTotals(const SuperNodes& nodes,
                            const std::function<bool(int32_t node, double (&results)[3])>& known) {
    // Finds the column that decides the group of each row, which is the same for all rows and so
    // is looked up once.
    const int32_t p = nodes.GetColIndexByColKey(u"ProvideMethod", 1);
    const int32_t c = nodes.Cols();
    const int32_t n = nodes.Count();
    // Known differences stand for the three last cells when those show them.
    const bool useKnown = known && c >= 3 && base::EqualsNoCase(nodes.HeaderCol_Key(c - 2), u"CalcDelta") &&
                          base::EqualsNoCase(nodes.HeaderCol_Key(c - 1), u"CtrlDelta") &&
                          base::EqualsNoCase(nodes.HeaderCol_Key(c), u"BillDelta");
    CCSums sums;
    double(&calc)[2] = sums.calc;
    double(&lump)[2] = sums.lump;
    double(&bill)[2] = sums.bill;
    for (int32_t r = 1; r <= n; ++r) {
        const std::u16string method = nodes.SubItem_Text(r, p);
        // Group 0 takes rows marked 自购 or left blank, group 1 all others. A blank row with a
        // BillDelta of 10.5 and a 甲供 row with 4.25 give bill totals of 10.5 and 4.25.
        const int g = !method.empty() && !base::EqualsNoCase(method, u"自购") ? 1 : 0;
        double v[3];
        // A row for which known returns false is read from its cells. They are taken by position,
        // so the last three columns have to be CalcDelta, CtrlDelta and BillDelta in that order.
        if (!useKnown || !known(r, v))
            for (int k = 0; k < 3; ++k)
                v[k] = mdlFunction::ToDouble(nodes.SubItem_Text(r, c - 2 + k));
        // Rounded after each addition, so that binary remainders do not build up over a long unit.
        calc[g] = RoundMoney(calc[g] + v[0]);
        lump[g] = RoundMoney(lump[g] + v[1]);
        bill[g] = RoundMoney(bill[g] + v[2]);
    }
    return sums;
}

// Opens no transaction of its own; SubItemTextChange puts one around it so that a cell and the
// totals it changes are stored together or not at all.
void ProjectSession::StoreCCTotals(const CCSums& sums) {
    const double(&calc)[2] = sums.calc;
    const double(&lump)[2] = sums.lump;
    const double(&bill)[2] = sums.bill;
    const std::u16string key = GetCurrentCCKey();
    SetCCValue(key, u"CalcTotal0", calc[0]);
    SetCCValue(key, u"LumpTotal0", lump[0]);
    SetCCValue(key, u"BillTotal0", bill[0]);
    SetCCValue(key, u"CalcTotal1", calc[1]);
    SetCCValue(key, u"LumpTotal1", lump[1]);
    SetCCValue(key, u"BillTotal1", bill[1]);
    // The rate is a percentage applied to the bill totals only: a rate of 9 on a bill total of 200
    // gives a tax of 18.
    const double rate = NumberOf(GetCCValue(key, u"CCTaxRate")).value_or(0);
    SetCCValue(key, u"CCTax0", RoundMoney(rate * bill[0] / 100));
    SetCCValue(key, u"CCTax1", RoundMoney(rate * bill[1] / 100));
    SetValueProc();
}

// Updates the nodes in place and does not clear the grid as LoadPriceRows does. With DontCalcCC
// set, the stored prices are shown as they are, without calculating them first.
void ProjectSession::RefreshProc(bool DontCalcCC) {
    const std::u16string key = GetCurrentCCKey();
    const double band = CurrentBand(key);
    if (!DontCalcCC)
        CalcUnitPrices(DataConn(), key, band);
    SuperNodes& nodes = grid_.MainNodes();
    db::PreparedStatement rows = UnitRows(DataConn(), nodes, key);
    const PriceRowFiller filler(nodes, PriceRowFiller::SelectedColumns{});
    while (rows.Step()) {
        // Relies on the select list starting with the record key. A stored row that has no node in
        // the grid is passed over and none is added for it.
        const int32_t index = nodes.GetNodeIndexByNodeKey(rows.Column(0).AsText(), 1, true);
        if (index > 0)
            filler.FillWith([&](int field) { return rows.Column(field); }, nodes, index, band);
    }
    grid_.Refresh();
}

// ---------------------------------------------------------------- grid events

CellEdit ProjectSession::MapCellText(std::u16string_view ColKey, std::u16string_view cleanedText) {
    std::u16string text(cleanedText);
    if (base::EqualsNoCase(ColKey, u"DH")) {
        // A lone dash, half or full width, is replaced by a fixed number, which then passes the
        // same check as a typed code.
        if (text == u"-" || text == u"－")
            text = u"-666666";
        return {!IsExactCode(text), text};
    }
    if (base::EqualsNoCase(ColKey, u"Unit"))
        return {false, text};
    // Any other non-empty text becomes the last choice and is not refused, so "abc" is stored as
    // 运杂费. Blank stays blank. ProvideMethod works the same way with 自购.
    if (base::EqualsNoCase(ColKey, u"DHClass")) {
        if (!text.empty() && text != u"设备" && text != u"材料")
            text = u"运杂费";
        return {false, text};
    }
    if (base::EqualsNoCase(ColKey, u"ProvideMethod")) {
        if (!text.empty() && text != u"甲供")
            text = u"自购";
        return {false, text};
    }
    if (IsComputedColumn(ColKey))
        return {true, text};
    // All remaining columns are numeric. Clearing such a cell stores 0, while text that is no
    // plain number is refused.
    if (text.empty())
        text = u"0";
    return {!IsPlainNumber(text), text, true};
}

void ProjectSession::BeforeSubItemEditted(SuperNodes&, int32_t, std::u16string_view ColKey, int32_t,
                                          bool& Cancel, std::u16string&) {
    if (IsComputedColumn(ColKey))
        Cancel = true;
}

// Cleans, stores and recalculates one cell, then refills its row. The caller provides the
// transaction and sees to the totals afterwards; sText is left in its cleaned form.
void ProjectSession::WriteCell(SuperNodes& NodesRegion, int32_t Node, std::u16string_view ColKey,
                               int32_t ColIndex, std::u16string& sText, double band) {
    sText = mdlFunction::StripPunctuation(sText, false);
    const CellEdit edit = MapCellText(ColKey, sText);
    const std::u16string recordKey = NodesRegion.Node_Key(Node);
    // Refused text is not stored, yet the steps below still run, so the cell goes back to the
    // stored value.
    if (!edit.Refused) {
        SetPriceValue(recordKey, ColKey, edit.Text);
        NodesRegion.SetSubItem_Text(
            Node, ColIndex,
            edit.Numeric ? mdlFunction::FormatFixedOrEmpty(mdlFunction::ToDouble(edit.Text), -1) : edit.Text);
    }
    // The calculation works on the stored row, so it must come after the cell is written and
    // before the refill that shows its results.
    CalcPriceRow(recordKey, band);
    RefillPriceNode(NodesRegion, Node, recordKey, band);
}

void ProjectSession::SubItemTextChange(SuperNodes& NodesRegion, int32_t Node, std::u16string_view ColKey,
                                       int32_t ColIndex, std::u16string& sText, bool& Cancel) {
    // The grid keeps the cells as they were refilled, never the typed text.
    Cancel = true;
    // During a paste the cell is passed on without the transaction and the totals that follow for
    // a single edit.
    if (pasting_) {
        PastedCell(NodesRegion, Node, ColKey, ColIndex, sText);
        return;
    }
    const std::u16string recordKey = NodesRegion.Node_Key(Node);
    double band = 0;
    const bool done = Trapped(messages_, u"frmMain xSg_SubItemTextChange", [&] {
        // Covers the cell, the row's results and the unit's totals, so a failure in any of them
        // undoes all three.
        db::Transaction transaction(DataConn());
        band = CurrentBand(GetCurrentCCKey());
        WriteCell(NodesRegion, Node, ColKey, ColIndex, sText, band);
        CalcCCTotals();
        transaction.Commit();
    });
    // The project counts as changed only once the commit has gone through.
    if (done) {
        isDirty_ = true;
        return;
    }
    // Nothing of the edit was kept: the row and the totals as stored.
    Trapped(messages_, u"frmMain xSg_SubItemTextChange", [&] {
        RefillPriceNode(NodesRegion, Node, recordKey, CurrentBand(GetCurrentCCKey()));
        SetValueProc();
    });
}

// Unlike a cell edit, a title enters no calculation, so neither the row nor the totals are worked
// out again. The cleaned text is also handed back through sText.
void ProjectSession::NodeTextChange(SuperNodes& NodesRegion, int32_t Node, std::u16string& sText, bool&) {
    Trapped(messages_, u"frmMain xSg_NodeTextChange", [&] {
        sText = mdlFunction::StripPunctuation(sText, false);
        SetPriceValue(NodesRegion.Node_Key(Node), u"Title", sText);
        isDirty_ = true;
    });
}

void ProjectSession::KeyDown(int16_t& KeyCode, int16_t Shift) {
    // Ctrl+V with neither Shift nor Alt: the mask keeps the three modifier bits and only Ctrl, 2,
    // may be set. The key code is cleared first so that the key is not handled a second time.
    if (KeyCode == 86 && (Shift & 7) == 2) {
        KeyCode = 0;
        PasteProc();
    }
}

void ProjectSession::MouseUp(SuperNodes&, int16_t Button, int16_t, float, float, int32_t, int32_t) {
    // The menu belongs to the selected rows, so a right click with nothing selected opens none.
    if (Button == 2 && !grid_.SelectedNodes().empty())
        messages_.ShowContextMenu(ContextMenu::RowEdit);
}

void ProjectSession::BeforeManualMoveMultiNodes(SuperNodes&, int32_t, int32_t, int32_t Direction,
                                                bool& Cancel) {
    // Sideways moves are stopped before they happen; CCPrices keeps only a running number for a
    // row's place, which AfterManualMoveMultiNodes renews after moves up and down.
    if (Direction == xMoveLeftward || Direction == xMoveRightward)
        Cancel = true;
}

void ProjectSession::AfterManualMoveMultiNodes(SuperNodes&, int32_t, int32_t, int32_t, int32_t,
                                               int32_t Direction) {
    if (Direction != xMoveUpward && Direction != xMoveDownward)
        return;
    messages_.SetMousePointer(MousePointer::Busy);
    RenumberRowsProc();
    // Reached after a failure too, since RenumberRowsProc traps its own errors.
    messages_.SetMousePointer(MousePointer::Normal);
}

// ---------------------------------------------------------------- row commands

void ProjectSession::RenumberRows() {
    SuperNodes& nodes = grid_.MainNodes();
    db::Transaction transaction(DataConn());
    db::PreparedStatement update =
        DataConn().PrepareStatement(u"UPDATE CCPrices SET SortedNo=? WHERE RecordKey=?");
    for (int32_t i = 1; i <= nodes.Count(); ++i) {
        update.Execute({i, nodes.Node_Key(i)});
        nodes.SetNode_OrderNo(i, i);
    }
    transaction.Commit();
    isDirty_ = true;
}

void ProjectSession::RenumberRowsProc() {
    if (!Trapped(messages_, u"frmMain RenumberRowsProc", [&] { RenumberRows(); }))
        ReloadCurrentUnit();
}

void ProjectSession::InsertRowsProc() {
    // As many rows are inserted as are selected, all at the first selected node.
    const std::vector<int32_t> selected = grid_.SelectedNodes();
    if (selected.empty())
        return;
    messages_.SetMousePointer(MousePointer::Busy);
    const bool done = Trapped(messages_, u"frmMain InsertRowsProc", [&] {
        const std::u16string unit = GetCurrentCCKey();
        SuperNodes& nodes = grid_.MainNodes();
        const int32_t p = selected.front();
        {
            db::Transaction transaction(DataConn());
            // SortedNo is left out because the following rows have to move on as well;
            // RenumberRows then numbers the whole unit from the grid.
            db::PreparedStatement insert =
                DataConn().PrepareStatement(u"INSERT INTO CCPrices (CCKey, RecordKey) VALUES (?, ?)");
            for (std::size_t k = 0; k < selected.size(); ++k) {
                const std::u16string key = mdlFunction::NewRecordKey();
                insert.Execute({unit, key});
                nodes.Add(tavorin::xRelationPrevious, p, key, u"");
            }
            // Committed in an inner block so that this transaction is finished before RenumberRows
            // begins its own.
            transaction.Commit();
        }
        RenumberRows();
        grid_.Refresh();
        messages_.SetMousePointer(MousePointer::Normal);
    });
    if (!done)
        ReloadCurrentUnit();
}

void ProjectSession::DeleteRowsProc() {
    // These are node indexes, valid only while no node is removed. The record keys are therefore
    // all read and deleted in the database before the grid drops its nodes.
    const std::vector<int32_t> selected = grid_.SelectedNodes();
    if (selected.empty())
        return;
    if (messages_.ShowMessage(u"是否确定要删除？", IconStyle::Question, ButtonStyle::YesNo, NoticeTitle) !=
        MessageResult::First)
        return;
    messages_.SetMousePointer(MousePointer::Busy);
    const bool done = Trapped(messages_, u"frmMain DeleteRowsProc", [&] {
        SuperNodes& nodes = grid_.MainNodes();
        {
            db::Transaction transaction(DataConn());
            db::PreparedStatement remove =
                DataConn().PrepareStatement(u"DELETE FROM CCPrices WHERE RecordKey=?");
            for (int32_t index : selected)
                remove.Execute({nodes.Node_Key(index)});
            transaction.Commit();
        }
        // Must come before CalcCCTotals, which sums the nodes still in the grid and would
        // otherwise count the deleted rows.
        grid_.RemoveSelectedNodes();
        grid_.Refresh();
        // Set before the totals are worked out, because the deletion is already committed and
        // stands even if that step fails.
        isDirty_ = true;
        CalcCCTotals(); // shows the status values again
        messages_.SetMousePointer(MousePointer::Normal);
    });
    if (!done)
        ReloadCurrentUnit();
}

} // namespace ferlan
