/*
 * Carries changes made on column, header cell, header range and header row objects through to the
 * store they are bound to. A setter first puts the value in the object's own copy, then asks
 * WriteTarget for the store and passes the value on with the position that Bind recorded. The Fill
 * functions run these same setters, so filling an unbound object only loads its copy, while
 * filling a bound one also writes every field to its store. A new object is therefore filled first
 * and bound afterwards.
 */
#include "gridlib/nodes/HeaderObjects.h"

#include "gridlib/nodes/SuperNodes.h"
#include "platform/base/ErrorInfo.h"

namespace tavorin {

// Separates three states: never bound gives nullptr, bound to a living store gives the store, and
// bound to an ended one throws with the caller's class name as the source. The setters call it
// after changing their copy, so the new value stays in the object even when this throws.
SuperNodes* HeaderObjectBase::WriteTarget(const char16_t* source) const {
    if (!store_.IsBound())
        return nullptr;
    SuperNodes* store = store_.Get();
    if (!store)
        throw base::ErrorInfo(base::Err::ObjectRequired, u"The node store of this object no longer exists",
                              source);
    return store;
}

// --- HeaderCol ----------------------------------------------------------------------------

#define HC_SET_STORE(type, name)                                                                             \
    void HeaderCol::Set##name(type value) {                                                                  \
        record_.name = value;                                                                                \
        if (SuperNodes* s = WriteTarget(u"HeaderCol"))                                                       \
            s->SetHeaderCol_##name(col_, std::move(value));                                                  \
    }
// The store method's name is pasted together from the field name, so a field listed as RW needs a
// SuperNodes method SetHeaderCol_ plus exactly that name. The record takes its copy before the
// value is moved into the store call.
#define HC_FIELD_RW(type, name) HC_SET_STORE(type, name)
// Here the field name is used for the record only: the store call is SetColLeft for whatever field
// is listed as RO, so that access word fits the column's left position and nothing else.
#define HC_FIELD_RO(type, name)                                                                              \
    void HeaderCol::Set##name(type value) {                                                                  \
        record_.name = value;                                                                                \
        if (SuperNodes* s = WriteTarget(u"HeaderCol"))                                                       \
            s->SetColLeft(col_, value);                                                                      \
    }
// The PARAM and MAXLEN entries expand to nothing because SetParameter and SetmaxLength are written
// by hand below.
#define HC_FIELD_PARAM(type, name)
#define HC_FIELD_MAXLEN(type, name)
// The access word of each list entry picks the macro, so an entry with a word other than RW, RO,
// PARAM or MAXLEN does not compile.
#define COL_FIELD(type, name, access) HC_FIELD_##access(type, name)
#include "gridlib/nodes/ColumnFields.inc"
#undef COL_FIELD
#undef HC_FIELD_RW
#undef HC_FIELD_RO
#undef HC_FIELD_PARAM
#undef HC_FIELD_MAXLEN
#undef HC_SET_STORE

void HeaderCol::SetmaxLength(int32_t value) {
    record_.MaxLength = value;
    if (SuperNodes* s = WriteTarget(u"HeaderCol"))
        s->SetHeaderCol_MaxLength(col_, value);
}

// Keeps the value twice: the variant for the getter and its text for the record and the store. An
// object filled from a record gets a variant made from that text, not the variant first given.
void HeaderCol::SetParameter(Variant value) {
    parameter_ = value;
    record_.Parameter = VariantToText(value);
    if (SuperNodes* s = WriteTarget(u"HeaderCol"))
        s->SetHeaderCol_Parameter(col_, record_.Parameter);
}

// Only notes where later changes go: nothing is read from or written to the store, and the copy
// stays as it is. Binding again sends later changes to the new store and column.
void HeaderCol::Bind(const SuperNodes& store, int32_t col) {
    store_ = store.Ref();
    col_ = col;
}

// Reuses the object passed in, or makes an unbound one when it is empty. The column number is not
// part of the fill and comes from Bind alone. With a bound object whose store has ended, the first
// setter throws, leaving Alignment changed and the fields after it as they were.
void FillHeaderColObject(const ColumnRecord& r, std::shared_ptr<HeaderCol>& o) {
    if (!o)
        o = std::make_shared<HeaderCol>();
    o->SetAlignment(r.Alignment);
    o->SetAutoPopupDropDownWindow(r.AutoPopupDropDownWindow);
    o->SetKey(r.Key);
    o->SetColType(r.ColType);
    o->SetDrawRibbon(r.DrawRibbon);
    o->SetEditType(r.EditType);
    o->SetEndEllipsis(r.EndEllipsis);
    o->SetLeft(r.Left);
    o->SetParameter(r.Parameter);
    o->SetRibbonBackColor(r.RibbonBackColor);
    o->SetShowButton(r.ShowButton);
    o->SetSubTextsDividerSymbol(r.SubTextsDividerSymbol);
    o->SetSubTexts(r.SubTexts);
    o->SetTag(r.Tag);
    o->SetTagLong(r.TagLong);
    o->SetTagString(r.TagString);
    o->SetVisible(r.Visible);
    o->SetWidth(r.Width);
    o->SetMinWidth(r.MinWidth);
    o->SetmaxLength(r.MaxLength);
    o->SetAuditNo(r.AuditNo);
    o->SetBackColorBG(r.BackColorBG);
    o->SetSorted(r.Sorted);
    o->SetText(r.Text);
    o->SetFocusRectCornerDraggingRefused(r.FocusRectCornerDraggingRefused);
    o->SetCalcDraggingCellNumericText(r.CalcDraggingCellNumericText);
    o->SetNoVertGridLine(r.NoVertGridLine);
    o->SetNoHeaerVertGridLine(r.NoHeaerVertGridLine);
    o->SetExclusiveChecked(r.ExclusiveChecked);
    o->SetWordBreak(r.WordBreak);
    o->SetAlertMark(r.AlertMark);
}

// --- HeaderCell ----------------------------------------------------------------------------

void HeaderCell::SetRangeID(int32_t value) {
    rangeID_ = value;
    if (SuperNodes* s = WriteTarget(u"HeaderCell"))
        s->SetHeaderCellRangeID(row_, col_, value);
}

// The object's text becomes the given value whatever the store does with it; the copy is not read
// back afterwards.
void HeaderCell::SetText(Str value) {
    text_ = value;
    if (SuperNodes* s = WriteTarget(u"HeaderCell"))
        s->SetHeaderCell_Text(row_, col_, value);
}

void HeaderCell::Bind(const SuperNodes& store, int32_t row, int32_t col) {
    store_ = store.Ref();
    row_ = row;
    col_ = col;
}

// Row and column are left alone, so a reused bound cell writes the record's text and range number
// to the cell it was bound to before.
void FillHeaderCellObject(const HeaderCellRecord& r, std::shared_ptr<HeaderCell>& o) {
    if (!o)
        o = std::make_shared<HeaderCell>();
    o->SetText(r.Text);
    o->SetRangeID(r.RangeID);
}

// --- HeaderRange ----------------------------------------------------------------------------

void HeaderRange::SetBeginRow(int32_t v) {
    record_.BeginRow = v;
    if (SuperNodes* s = WriteTarget(u"HeaderRange"))
        s->SetHeaderRangeBeginRow(index_, v);
}
void HeaderRange::SetBeginCol(int32_t v) {
    record_.BeginCol = v;
    if (SuperNodes* s = WriteTarget(u"HeaderRange"))
        s->SetHeaderRangeBeginCol(index_, v);
}
void HeaderRange::SetEndRow(int32_t v) {
    record_.EndRow = v;
    if (SuperNodes* s = WriteTarget(u"HeaderRange"))
        s->SetHeaderRangeEndRow(index_, v);
}
void HeaderRange::SetEndCol(int32_t v) {
    record_.EndCol = v;
    if (SuperNodes* s = WriteTarget(u"HeaderRange"))
        s->SetHeaderRangeEndCol(index_, v);
}
void HeaderRange::SetRangeID(int32_t v) {
    record_.RangeID = v;
    if (SuperNodes* s = WriteTarget(u"HeaderRange"))
        s->SetHeaderRangeRangeID(index_, v);
}
void HeaderRange::SetText(Str v) {
    record_.Text = v;
    if (SuperNodes* s = WriteTarget(u"HeaderRange"))
        s->SetHeaderRange_Text(index_, v);
}
void HeaderRange::SetFontBold(bool v) {
    record_.FontBold = v;
    if (SuperNodes* s = WriteTarget(u"HeaderRange"))
        s->SetHeaderRange_FontBold(index_, v);
}
void HeaderRange::SetFontSize(float v) {
    record_.FontSize = v;
    if (SuperNodes* s = WriteTarget(u"HeaderRange"))
        s->SetHeaderRange_FontSize(index_, v);
}

// The index is what addresses the range in later store calls, not its RangeID, which is an
// ordinary field that SetRangeID can change.
void HeaderRange::Bind(const SuperNodes& store, int32_t index) {
    store_ = store.Ref();
    index_ = index;
}

// On a bound range the corners reach the store one at a time, so between these calls the store
// holds a mix of old and new corners.
void FillHeaderRangeObject(const HeaderRangeRecord& r, std::shared_ptr<HeaderRange>& o) {
    if (!o)
        o = std::make_shared<HeaderRange>();
    o->SetText(r.Text);
    o->SetRangeID(r.RangeID);
    o->SetBeginCol(r.BeginCol);
    o->SetBeginRow(r.BeginRow);
    o->SetEndCol(r.EndCol);
    o->SetEndRow(r.EndRow);
    o->SetFontBold(r.FontBold);
    o->SetFontSize(r.FontSize);
}

// --- HeaderRow ----------------------------------------------------------------------------

void HeaderRow::SetTop(int32_t v) {
    record_.Top = v;
    if (SuperNodes* s = WriteTarget(u"HeaderRow"))
        s->SetHeaderRowTop(row_, v);
}
void HeaderRow::SetHeight(int32_t v) {
    record_.Height = v;
    if (SuperNodes* s = WriteTarget(u"HeaderRow"))
        s->SetHeaderRowHeight(row_, v);
}

void HeaderRow::Bind(const SuperNodes& store, int32_t row) {
    store_ = store.Ref();
    row_ = row;
}

void FillHeaderRowObject(const HeaderRowRecord& r, std::shared_ptr<HeaderRow>& o) {
    if (!o)
        o = std::make_shared<HeaderRow>();
    o->SetHeight(r.Height);
    o->SetTop(r.Top);
}

} // namespace tavorin
