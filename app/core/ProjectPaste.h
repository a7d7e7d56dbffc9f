// A paste in progress of a project session, kept between the grid's cell
// events and the writing of the block (ProjectPaste.cpp). Shared by the files
// of ProjectSession.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/core/ProjectSession.h"

namespace ferlan {

// Registers the function by which a paste hands the values of its block to
// the one UPDATE that stores them (a null outside that UPDATE); part of the
// connection's SQL extensions.
void AddPasteFunctions(db::Connection& conn);

struct ProjectSession::Pasting {
    struct Cell {
        tavorin::SuperNodes* region;
        int32_t node;
        std::size_t column; // its grid column's key: the index in `cellColumns`
        int32_t colIndex;
        std::u16string text; // as the grid handed it over
        CellEdit edit;       // its cleaned text, mapped
        int field = -1;      // the column of a taken text: its index in `columns`
    };

    double band = 0;
    std::vector<Cell> cells;
    std::vector<std::u16string> cellColumns; // the grid's column keys of the cells, each once

    // Writes the whole block row by row (see ProjectPaste.cpp); raises when any part of it
    // fails, leaving the rows written so far to the caller's rollback.
    void Write(ProjectSession& session);
    // The cells one by one through the typed cell's path; raises the error
    // of the first that fails, naming it.
    void WriteOneByOne(ProjectSession& session);
    // After Write: the differences (CalcDelta, CtrlDelta, BillDelta) the
    // block stored for `node` of the main grid region, where the texts its
    // cells show read back as them; false for a node it did not write.
    bool KnownDifferences(int32_t node, double (&results)[3]) const;
    // After Write: the unit's sums over the main region as the block left it.
    std::optional<ProjectSession::CCSums> sums;

private:
    // The checked names of the columns that take texts, each once, and the
    // grid's key of each.
    std::vector<std::u16string> columns, columnKeys;
    // By node of the main region, the index of its differences; -1 for none.
    std::vector<int32_t> differenceOf_;
    std::vector<std::array<double, 3>> differences_;
};

} // namespace ferlan
