/*
 * Keeps an ordered list of pads and answers lookups and edits by index. Readers go through Pad,
 * which hands out a shared empty record when the pad index is bad; writers go through Writable,
 * which hands out nullptr. Buttons and cells add a second range check on the record they get. A
 * cell table is built by InitializePadCells, then given row heights and column widths, and
 * CalcPadCellsCoordinate turns those sizes into positions.
 */
#include "gridlib/pad/Pads.h"

#include "platform/base/Text.h"

namespace tavorin {

namespace {

const PadRecord EmptyPad{};
const PadButtonRecord EmptyPadButton{};

bool Within(int32_t i, std::size_t count) {
    return i >= 0 && static_cast<std::size_t>(i) < count;
}

} // namespace

// The reference points into pads_, so it must not be kept across AddPad, DeletePad or DeleteAll,
// which can move or destroy the records.
const PadRecord& Pads::Pad(int32_t lPadIndex) const {
    if (lPadIndex < 1 || lPadIndex > Count())
        return EmptyPad;
    return pads_[static_cast<std::size_t>(lPadIndex - 1)];
}

PadRecord* Pads::Writable(int32_t lPadIndex) {
    if (lPadIndex < 1 || lPadIndex > Count())
        return nullptr;
    return &pads_[static_cast<std::size_t>(lPadIndex - 1)];
}

// With three pads, count is 4: Before 2 puts the new pad at 2 and moves the old pads 2 and 3 to 3
// and 4, Before 4 appends, and so do 0 and 9. PadKey is not checked for duplicates.
int32_t Pads::AddPad(std::u16string_view PadKey, std::u16string_view Title, std::u16string_view SubTitle,
                     std::u16string_view Description, std::u16string_view BottomStatus, int32_t Before) {
    const int32_t count = Count() + 1;
    const int32_t index = (Before < 1 || Before > count) ? count : Before;
    PadRecord r;
    r.PadKey = PadKey;
    r.Title = Title;
    r.SubTitle = SubTitle;
    r.Description = Description;
    r.BottomStatus = BottomStatus;
    pads_.insert(pads_.begin() + (index - 1), std::move(r));
    return index;
}

// Later pads move down by one, so a caller deleting several by index should go from the highest to
// the lowest.
void Pads::DeletePad(int32_t lPadIndex) {
    if (Writable(lPadIndex))
        pads_.erase(pads_.begin() + (lPadIndex - 1));
}

void Pads::DeleteAll() {
    pads_.clear();
}

int32_t Pads::GetPadIndexByPadKey(std::u16string_view sPadKey) const {
    for (int32_t i = 1; i <= Count(); ++i)
        if (pads_[static_cast<std::size_t>(i - 1)].PadKey == sPadKey)
            return i;
    return 0;
}

void Pads::SetPicture(int32_t lPadIndex, container::StdPicture value) {
    if (PadRecord* p = Writable(lPadIndex))
        p->Picture = std::move(value);
}

// --- pad buttons -------------------------------------------------------------------------------

void Pads::SetButtonsCount(int32_t lPadIndex, int32_t value) {
    if (PadRecord* p = Writable(lPadIndex))
        p->Buttons.resize(static_cast<std::size_t>(std::max(value, 0)));
}

// A bad pad index needs no test here: Pad then gives the empty record, whose button count of 0
// lets no k through Within.
const PadButtonRecord& Pads::PadButton(int32_t lPadIndex, int32_t k) const {
    const PadRecord& p = Pad(lPadIndex);
    return Within(k, p.Buttons.size()) ? p.Buttons[static_cast<std::size_t>(k)] : EmptyPadButton;
}

PadButtonRecord* Pads::WritableButton(int32_t lPadIndex, int32_t k) {
    PadRecord* p = Writable(lPadIndex);
    if (!p || !Within(k, p->Buttons.size()))
        return nullptr;
    return &p->Buttons[static_cast<std::size_t>(k)];
}

int32_t Pads::AddButton(int32_t lPadIndexBase1, std::u16string_view Key, std::u16string_view Caption,
                        std::u16string_view Parameter, int32_t lLeft, int32_t lTop, int32_t lWidth,
                        int32_t lHeight, std::u16string_view TipText, const bool& CommonButtonStyle,
                        int32_t CommonForeColor, int32_t CommonBackColor, int16_t HorzEdgeAlign) {
    PadRecord* p = Writable(lPadIndexBase1);
    if (!p)
        return -1;
    PadButtonRecord b;
    b.Key = Key;
    b.Caption = Caption;
    b.Parameter = Parameter;
    b.Left = lLeft;
    b.Top = lTop;
    b.Width = lWidth;
    b.Height = lHeight;
    b.TipText = TipText;
    b.CommonButtonStyle = CommonButtonStyle;
    b.CommonForeColor = CommonForeColor;
    b.CommonBackColor = CommonBackColor;
    b.HorzEdgeAlign = HorzEdgeAlign;
    p->Buttons.push_back(std::move(b));
    return static_cast<int32_t>(p->Buttons.size()) - 1;
}

void Pads::ClearButtons(int32_t lPadIndexBase1) {
    if (PadRecord* p = Writable(lPadIndexBase1))
        p->Buttons.clear();
}

// The wanted key is lower-cased once, each stored key as it is compared. Keys Open and OPEN
// therefore match each other, and the one at the lower index is found.
int32_t Pads::GetButtonIndexByKey(int32_t lPadIndex, std::u16string_view sButtonKey) const {
    const std::u16string key = base::LCase(sButtonKey);
    const PadRecord& p = Pad(lPadIndex);
    for (std::size_t k = 0; k < p.Buttons.size(); ++k)
        if (base::LCase(p.Buttons[k].Key) == key)
            return static_cast<int32_t>(k);
    return 0;
}

// --- the cell table ------------------------------------------------------------------------------

void Pads::InitializePadCells(int32_t lPadIndex, int32_t lRows, int32_t lCols) {
    PadRecord* p = Writable(lPadIndex);
    if (!p)
        return;
    // Emptying before resizing drops the old contents; resize alone would keep old cells, which a
    // changed column count would then assign to other rows and columns.
    p->Rows.clear();
    p->Cols.clear();
    p->Cells.clear();
    // Leaves all three lists empty, so that Cells still holds Rows times Cols entries, as the cell
    // lookups rely on.
    if (lRows <= 0 || lCols <= 0)
        return;
    p->Rows.resize(static_cast<std::size_t>(lRows));
    p->Cols.resize(static_cast<std::size_t>(lCols));
    p->Cells.resize(static_cast<std::size_t>(lRows) * static_cast<std::size_t>(lCols));
}

// Each position is the running sum of the sizes before it: heights 300, 300 and 450 give tops 0,
// 300 and 600. Changing a height or width does not rerun this, and a run replaces values set with
// SetRowTop and SetColLeft.
void Pads::CalcPadCellsCoordinate(int32_t lPadIndex) {
    PadRecord* p = Writable(lPadIndex);
    if (!p)
        return;
    int32_t sum = 0;
    for (PadRowRecord& r : p->Rows) {
        r.Top = sum;
        sum += r.Height;
    }
    sum = 0;
    for (PadColRecord& c : p->Cols) {
        c.Left = sum;
        sum += c.Width;
    }
}

const PadCellRecord* Pads::Cell(int32_t lPadIndex, int32_t r, int32_t c) const {
    const PadRecord& p = Pad(lPadIndex);
    // The column needs its own test: in a table of 4 columns, column 4 of row 0 would otherwise
    // land on the first cell of row 1.
    if (!Within(r, p.Rows.size()) || !Within(c, p.Cols.size()))
        return nullptr;
    // Cells run row by row: in a 3 by 4 table, row 2, column 1 is entry 2 * 4 + 1 = 9.
    return &p.Cells[static_cast<std::size_t>(r) * p.Cols.size() + static_cast<std::size_t>(c)];
}

PadCellRecord* Pads::WritableCell(int32_t lPadIndex, int32_t r, int32_t c) {
    PadRecord* p = Writable(lPadIndex);
    if (!p || !Within(r, p->Rows.size()) || !Within(c, p->Cols.size()))
        return nullptr;
    return &p->Cells[static_cast<std::size_t>(r) * p->Cols.size() + static_cast<std::size_t>(c)];
}

std::u16string Pads::CellText(int32_t p, int32_t r, int32_t c) const {
    const PadCellRecord* cell = Cell(p, r, c);
    return cell ? cell->Text : std::u16string();
}
void Pads::SetCellText(int32_t p, int32_t r, int32_t c, std::u16string_view value) {
    if (PadCellRecord* cell = WritableCell(p, r, c))
        cell->Text = value;
}
int32_t Pads::CellColor(int32_t p, int32_t r, int32_t c) const {
    const PadCellRecord* cell = Cell(p, r, c);
    // A missing cell reads 0, which differs from the -1 a fresh cell holds.
    return cell ? cell->Color : 0;
}
void Pads::SetCellColor(int32_t p, int32_t r, int32_t c, int32_t value) {
    if (PadCellRecord* cell = WritableCell(p, r, c))
        cell->Color = value;
}
bool Pads::CellBold(int32_t p, int32_t r, int32_t c) const {
    const PadCellRecord* cell = Cell(p, r, c);
    return cell && cell->Bold;
}
void Pads::SetCellBold(int32_t p, int32_t r, int32_t c, bool value) {
    if (PadCellRecord* cell = WritableCell(p, r, c))
        cell->Bold = value;
}
int16_t Pads::CellAlignment(int32_t p, int32_t r, int32_t c) const {
    const PadCellRecord* cell = Cell(p, r, c);
    return cell ? cell->Alignment : int16_t{0};
}
void Pads::SetCellAlignment(int32_t p, int32_t r, int32_t c, int16_t value) {
    if (PadCellRecord* cell = WritableCell(p, r, c))
        cell->Alignment = value;
}

namespace {

template <class Record>
int32_t ReadAt(const std::vector<Record>& records, int32_t i, int32_t Record::*field) {
    return Within(i, records.size()) ? records[static_cast<std::size_t>(i)].*field : 0;
}
template <class Record>
void WriteAt(std::vector<Record>* records, int32_t i, int32_t Record::*field, int32_t value) {
    if (records && Within(i, records->size()))
        (*records)[static_cast<std::size_t>(i)].*field = value;
}

} // namespace

int32_t Pads::RowTop(int32_t p, int32_t r) const {
    return ReadAt(Pad(p).Rows, r, &PadRowRecord::Top);
}
void Pads::SetRowTop(int32_t p, int32_t r, int32_t value) {
    PadRecord* pad = Writable(p);
    // The pad is tested first because a member address cannot be taken through a null pointer;
    // WriteAt treats a null list as nothing to write.
    WriteAt(pad ? &pad->Rows : nullptr, r, &PadRowRecord::Top, value);
}
int32_t Pads::RowHeight(int32_t p, int32_t r) const {
    return ReadAt(Pad(p).Rows, r, &PadRowRecord::Height);
}
void Pads::SetRowHeight(int32_t p, int32_t r, int32_t value) {
    PadRecord* pad = Writable(p);
    WriteAt(pad ? &pad->Rows : nullptr, r, &PadRowRecord::Height, value);
}
int32_t Pads::ColLeft(int32_t p, int32_t c) const {
    return ReadAt(Pad(p).Cols, c, &PadColRecord::Left);
}
void Pads::SetColLeft(int32_t p, int32_t c, int32_t value) {
    PadRecord* pad = Writable(p);
    WriteAt(pad ? &pad->Cols : nullptr, c, &PadColRecord::Left, value);
}
int32_t Pads::ColWidth(int32_t p, int32_t c) const {
    return ReadAt(Pad(p).Cols, c, &PadColRecord::Width);
}
void Pads::SetColWidth(int32_t p, int32_t c, int32_t value) {
    PadRecord* pad = Writable(p);
    WriteAt(pad ? &pad->Cols : nullptr, c, &PadColRecord::Width, value);
}

} // namespace tavorin
