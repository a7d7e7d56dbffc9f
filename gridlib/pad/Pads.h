// Pads: the tiles a pad frame shows.
//
// An ordered list of pad records, each with its texts, icon, optional
// background picture, a small list of pad buttons, an optional cell table and
// free host fields describing a project. Pure data: it draws nothing, raises
// no events and holds no reference to the frame that shows it. The frame's
// layout writes each painted pad's position back into Left and Top; its hit
// tests and tool tips read them.
//
//   Pads& pads = pad.Pads();
//   int32_t p = pads.AddPad(u"K1", u"标段一", u"", u"", u"", 0);
//   pads.AddButton(p, u"Open", u"打开", u"", 120, 360, 600, 300, u"", false, -1, -1, 0);
//
// Pads count from 1, a pad's buttons, rows and columns from 0. An index
// outside its range reads the empty answer (0, false, empty, nothing) and a
// write or an operation on it changes nothing; a Before beyond the new Count
// appends.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/container/Object.h"
#include "platform/container/Picture.h"
#include "platform/container/Variant.h"

namespace tavorin {

struct PadButtonRecord {
#define FIELD(type, name, property) type name{};
#include "gridlib/pad/PadButtonFields.inc"
#undef FIELD
};

struct PadCellRecord {
    std::u16string Text;
    int32_t Color = -1;
    bool Bold = false;
    int16_t Alignment = 1;
};
struct PadRowRecord {
    int32_t Top = 0, Height = 0;
};
struct PadColRecord {
    int32_t Left = 0, Width = 0;
};

struct PadRecord {
#define FIELD(type, name) type name{};
#include "gridlib/pad/PadFields.inc"
#undef FIELD
    container::StdPicture Picture;
    std::vector<PadButtonRecord> Buttons; // ButtonsCount of them
    std::vector<PadRowRecord> Rows;
    std::vector<PadColRecord> Cols;
    std::vector<PadCellRecord> Cells; // row by row
};

class Pads : public container::Object {
public:
    std::u16string TypeName() const override { return u"Pads"; }

    // --- free host fields ---------------------------------------------------------------
    std::u16string Key;
    container::Variant Tag;
    std::u16string TagString;
    int32_t TagLong = 0;
    int32_t CurrentOrderNo = 0;
    std::u16string Parameter;
    // The frame draws each pad's 1-based index in a badge at its top-left corner.
    bool DrawPadIndex = false;

    int32_t Count() const { return static_cast<int32_t>(pads_.size()); }
    // The pad record (an empty one for an index outside 1 to Count).
    const PadRecord& Pad(int32_t lPadIndex) const;

    // --- pads -------------------------------------------------------------------------------
    int32_t AddPad(std::u16string_view PadKey, std::u16string_view Title, std::u16string_view SubTitle,
                   std::u16string_view Description, std::u16string_view BottomStatus, int32_t Before);
    void DeletePad(int32_t lPadIndex);
    void DeleteAll();
    // Exact, case-sensitive; 0 when none.
    int32_t GetPadIndexByPadKey(std::u16string_view sPadKey) const;

#define FIELD(type, name)                                                                                    \
    type name(int32_t lPadIndex) const {                                                                     \
        return Pad(lPadIndex).name;                                                                          \
    }                                                                                                        \
    void Set##name(int32_t lPadIndex, type value) {                                                          \
        if (PadRecord* p = Writable(lPadIndex))                                                              \
            p->name = std::move(value);                                                                      \
    }
#include "gridlib/pad/PadFields.inc"
#undef FIELD
    container::StdPicture Picture(int32_t lPadIndex) const {
        return Pad(lPadIndex).Picture;
    }
    void SetPicture(int32_t lPadIndex, container::StdPicture value);

    // --- pad buttons ------------------------------------------------------------------------
    int32_t ButtonsCount(int32_t lPadIndex) const {
        return static_cast<int32_t>(Pad(lPadIndex).Buttons.size());
    }
    // Keeps the records below the new count; a count above the records held
    // adds empty ones, a negative one counts as 0.
    void SetButtonsCount(int32_t lPadIndex, int32_t value);
    // Appends a button (enabled) and returns its 0-based index; -1 for a pad
    // that does not exist.
    int32_t AddButton(int32_t lPadIndexBase1, std::u16string_view Key, std::u16string_view Caption,
                      std::u16string_view Parameter, int32_t lLeft, int32_t lTop, int32_t lWidth,
                      int32_t lHeight, std::u16string_view TipText, const bool& CommonButtonStyle,
                      int32_t CommonForeColor, int32_t CommonBackColor, int16_t HorzEdgeAlign);
    void ClearButtons(int32_t lPadIndexBase1);
    // Lower-cased comparison; 0 when none (as for the first button).
    int32_t GetButtonIndexByKey(int32_t lPadIndex, std::u16string_view sButtonKey) const;
    const PadButtonRecord& PadButton(int32_t lPadIndex, int32_t lButtonIndexBase0) const;

#define FIELD(type, name, property)                                                                          \
    type property(int32_t lPadIndex, int32_t lButtonIndexBase0) const {                                      \
        return PadButton(lPadIndex, lButtonIndexBase0).name;                                                 \
    }                                                                                                        \
    void Set##property(int32_t lPadIndex, int32_t lButtonIndexBase0, type value) {                           \
        if (PadButtonRecord* b = WritableButton(lPadIndex, lButtonIndexBase0))                               \
            b->name = std::move(value);                                                                      \
    }
#include "gridlib/pad/PadButtonFields.inc"
#undef FIELD

    // --- the cell table ------------------------------------------------------------------------
    int32_t RowsCount(int32_t lPadIndex) const {
        return static_cast<int32_t>(Pad(lPadIndex).Rows.size());
    }
    int32_t ColsCount(int32_t lPadIndex) const {
        return static_cast<int32_t>(Pad(lPadIndex).Cols.size());
    }
    void InitializePadCells(int32_t lPadIndex, int32_t lRows, int32_t lCols);
    void CalcPadCellsCoordinate(int32_t lPadIndex);
    std::u16string CellText(int32_t lPadIndex, int32_t lRowBase0, int32_t lColBase0) const;
    void SetCellText(int32_t lPadIndex, int32_t lRowBase0, int32_t lColBase0, std::u16string_view value);
    int32_t CellColor(int32_t lPadIndex, int32_t lRowBase0, int32_t lColBase0) const;
    void SetCellColor(int32_t lPadIndex, int32_t lRowBase0, int32_t lColBase0, int32_t value);
    bool CellBold(int32_t lPadIndex, int32_t lRowBase0, int32_t lColBase0) const;
    void SetCellBold(int32_t lPadIndex, int32_t lRowBase0, int32_t lColBase0, bool value);
    int16_t CellAlignment(int32_t lPadIndex, int32_t lRowBase0, int32_t lColBase0) const;
    void SetCellAlignment(int32_t lPadIndex, int32_t lRowBase0, int32_t lColBase0, int16_t value);
    int32_t RowTop(int32_t lPadIndex, int32_t lRowBase0) const;
    void SetRowTop(int32_t lPadIndex, int32_t lRowBase0, int32_t value);
    int32_t RowHeight(int32_t lPadIndex, int32_t lRowBase0) const;
    void SetRowHeight(int32_t lPadIndex, int32_t lRowBase0, int32_t value);
    int32_t ColLeft(int32_t lPadIndex, int32_t lColBase0) const;
    void SetColLeft(int32_t lPadIndex, int32_t lColBase0, int32_t value);
    int32_t ColWidth(int32_t lPadIndex, int32_t lColBase0) const;
    void SetColWidth(int32_t lPadIndex, int32_t lColBase0, int32_t value);

private:
    PadRecord* Writable(int32_t lPadIndex);
    PadButtonRecord* WritableButton(int32_t lPadIndex, int32_t k);
    const PadCellRecord* Cell(int32_t lPadIndex, int32_t r, int32_t c) const;
    PadCellRecord* WritableCell(int32_t lPadIndex, int32_t r, int32_t c);

    std::vector<PadRecord> pads_; // pad i at i - 1
};

} // namespace tavorin
