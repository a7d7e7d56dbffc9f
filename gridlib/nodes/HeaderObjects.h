// Column and header objects: HeaderCol, HeaderCell, HeaderRange, HeaderRow.
//
// Each is a detached copy of one record of a store, handed out by the store's
// getters (HeaderCols, HeaderCells, HeaderRanges, HeaderRows). A get reads the
// copy; a let changes the copy and, once the object is bound, writes the one
// field through to its store: no layout, no event. The store is kept through a
// weak link: a bound object whose store has ended keeps the new value and
// reports the failed write with ErrorInfo(ObjectRequired) instead of touching
// the store.
#pragma once

#include <cstdint>
#include <memory>

#include "gridlib/nodes/Records.h"
#include "gridlib/nodes/StoreRef.h"
#include "gridlib/nodes/Variant.h"

namespace tavorin {

class SuperNodes;

class HeaderObjectBase {
protected:
    // The store to write to, nullptr while unbound; throws when bound and gone.
    SuperNodes* WriteTarget(const char16_t* source) const;
    StoreRef store_;
};

class HeaderCol : public HeaderObjectBase {
public:
    int32_t Col() const { return col_; }
#define HC_FIELD(type, name)                                                                                 \
    type name() const {                                                                                      \
        return record_.name;                                                                                 \
    }                                                                                                        \
    void Set##name(type value);
#define HC_FIELD_RW(type, name) HC_FIELD(type, name)
#define HC_FIELD_RO(type, name) HC_FIELD(type, name)
#define HC_FIELD_PARAM(type, name)
#define HC_FIELD_MAXLEN(type, name)
#define COL_FIELD(type, name, access) HC_FIELD_##access(type, name)
#include "gridlib/nodes/ColumnFields.inc"
#undef COL_FIELD
#undef HC_FIELD_RW
#undef HC_FIELD_RO
#undef HC_FIELD_PARAM
#undef HC_FIELD_MAXLEN
#undef HC_FIELD
    int32_t maxLength() const {
        return record_.MaxLength;
    }
    void SetmaxLength(int32_t value);
    // The application value as the variant it was given; the store keeps its text.
    Variant Parameter() const {
        return parameter_;
    }
    void SetParameter(Variant value);

    // Library-internal.
    void Bind(const SuperNodes& store, int32_t col);
    SuperNodes* ParentNodes() const {
        return store_.Get();
    }

private:
    ColumnRecord record_;
    Variant parameter_;
    int32_t col_ = 0;
};

class HeaderCell : public HeaderObjectBase {
public:
    int32_t Row() const { return row_; }
    int32_t Col() const { return col_; }
    int32_t RangeID() const { return rangeID_; }
    void SetRangeID(int32_t value);
    // The cell's own text as filled; a let on a merged cell writes the range's text.
    Str Text() const { return text_; }
    void SetText(Str value);

    void Bind(const SuperNodes& store, int32_t row, int32_t col);
    SuperNodes* ParentNodes() const { return store_.Get(); }

private:
    int32_t row_ = 0, col_ = 0;
    int32_t rangeID_ = 0;
    Str text_;
};

class HeaderRange : public HeaderObjectBase {
public:
    int32_t Index() const { return index_; }
    int32_t BeginRow() const { return record_.BeginRow; }
    void SetBeginRow(int32_t v);
    int32_t BeginCol() const { return record_.BeginCol; }
    void SetBeginCol(int32_t v);
    int32_t EndRow() const { return record_.EndRow; }
    void SetEndRow(int32_t v);
    int32_t EndCol() const { return record_.EndCol; }
    void SetEndCol(int32_t v);
    int32_t RangeID() const { return record_.RangeID; }
    void SetRangeID(int32_t v);
    Str Text() const { return record_.Text; }
    void SetText(Str v);
    bool FontBold() const { return record_.FontBold; }
    void SetFontBold(bool v);
    float FontSize() const { return record_.FontSize; }
    void SetFontSize(float v);

    void Bind(const SuperNodes& store, int32_t index);
    SuperNodes* ParentNodes() const { return store_.Get(); }

private:
    HeaderRangeRecord record_;
    int32_t index_ = 0;
};

class HeaderRow : public HeaderObjectBase {
public:
    int32_t Row() const { return row_; }
    int32_t Top() const { return record_.Top; }
    void SetTop(int32_t v);
    int32_t Height() const { return record_.Height; }
    void SetHeight(int32_t v);

    void Bind(const SuperNodes& store, int32_t row);
    SuperNodes* ParentNodes() const { return store_.Get(); }

private:
    HeaderRowRecord record_;
    int32_t row_ = 0;
};

// Fill an object (created when empty) from its record through its own lets.
void FillHeaderColObject(const ColumnRecord& record, std::shared_ptr<HeaderCol>& object);
void FillHeaderCellObject(const HeaderCellRecord& record, std::shared_ptr<HeaderCell>& object);
void FillHeaderRangeObject(const HeaderRangeRecord& record, std::shared_ptr<HeaderRange>& object);
void FillHeaderRowObject(const HeaderRowRecord& record, std::shared_ptr<HeaderRow>& object);

} // namespace tavorin
