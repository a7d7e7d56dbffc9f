// Price rows from spreadsheet text: the block of cells a spreadsheet program
// puts on the clipboard, lines separated by CR LF and cells by TAB, in the
// fixed column order code, title, unit, provide method, all quantities,
// quantities, budget price, information price, current price.
//
// Line breaks at the end of the text are dropped first, then every line that
// is not empty gives one row. Every cell is cleaned (blanks trimmed, quotation
// marks removed, and each line break left inside it, with the blanks around
// it, made one space: a stored text is one line); cells after the last one
// present count as missing, cells beyond the ninth are ignored. A code or
// number that is not numeric reads as 0, so a code "-" gives 0, never the
// no-code value. A provide method other than "自购" reads as "甲供", an empty
// one stays empty, a missing one is "自购".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ferlan {

struct ImportRow {
    int32_t Line = 0; // the row's line in the text, 0 for the first
    int32_t DH = 0;
    std::u16string Title;
    std::u16string Unit;
    std::u16string ProvideMethod;
    double AllQuantities = 0;
    double Quantities = 0;
    double BudgetPrice = 0;
    double CurrentInfoPrice = 0;
    double CurrentPrice = 0;
};

std::vector<ImportRow> ReadImportText(std::u16string_view text);

// The same rows a part at a time: Read appends the rows of the lines that
// follow, so that the rows read so far can be used while the rest is read.
// The text must outlive the reader.
class ImportTextReader {
public:
    explicit ImportTextReader(std::u16string_view text);
    // The number of rows of the whole text.
    std::size_t Rows() const;
    // Appends the rows of the next lines, at most `most` rows; false once every line is read.
    bool Read(std::vector<ImportRow>& rows, std::size_t most);

private:
    std::u16string_view whole_; // without its trailing line breaks
    std::u16string_view rest_;  // the lines not read yet
    int32_t line_ = 0;
    bool done_ = false;
};

} // namespace ferlan
