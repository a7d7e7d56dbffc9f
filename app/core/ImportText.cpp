#include "app/core/ImportText.h"

#include <algorithm>

#include "app/core/mdlFunction.h"

namespace ferlan {

namespace {

// The pieces of `text` between the separators, empty pieces included.
template <class F>
void ForEachPiece(std::u16string_view text, std::u16string_view separator, F&& piece) {
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        if (end == std::u16string_view::npos) {
            piece(text.substr(start));
            return;
        }
        piece(text.substr(start, end - start));
        start = end + separator.size();
    }
}

// A cell's text cleaned as every cell is.
std::u16string Cleaned(std::u16string_view cell) {
    return mdlFunction::StripPunctuation(cell, false);
}

// A number cell: without quotation marks cleaning would only trim its spaces,
// which the number reader skips itself, so the cell is read as it stands.
bool NeedsCleaning(std::u16string_view cell) {
    return cell.find_first_of(u"'\"") != std::u16string_view::npos;
}

} // namespace

std::vector<ImportRow> ReadImportText(std::u16string_view text) {
    const std::u16string_view whole = mdlFunction::WithoutTrailingNewlines(text);
    std::vector<ImportRow> rows;
    if (whole.empty())
        return rows;
    rows.reserve(static_cast<std::size_t>(std::count(whole.begin(), whole.end(), u'\n')) + 1);
    int32_t line = 0;
    ForEachPiece(whole, u"\r\n", [&](std::u16string_view content) {
        const int32_t number = line++;
        if (content.empty())
            return;
        std::u16string_view cells[9];
        int present = 0;
        ForEachPiece(content, u"\t", [&](std::u16string_view cell) {
            if (present < 9)
                cells[present] = cell;
            ++present;
        });
        ImportRow row;
        row.Line = number;
        row.DH = NeedsCleaning(cells[0]) ? mdlFunction::ToLong(Cleaned(cells[0])) : mdlFunction::ToLong(cells[0]);
        row.Title = Cleaned(cells[1]);
        row.Unit = Cleaned(cells[2]);
        if (present < 4) {
            row.ProvideMethod = u"自购";
        } else if (const std::u16string method = Cleaned(cells[3]); !method.empty()) {
            row.ProvideMethod = method == u"自购" ? u"自购" : u"甲供";
        }
        double* numbers[] = {&row.AllQuantities, &row.Quantities, &row.BudgetPrice, &row.CurrentInfoPrice,
                             &row.CurrentPrice};
        for (int i = 0; i < 5; ++i) {
            const std::u16string_view cell = cells[4 + i];
            *numbers[i] = NeedsCleaning(cell) ? mdlFunction::ToDouble(Cleaned(cell)) : mdlFunction::ToDouble(cell);
        }
        rows.push_back(std::move(row));
    });
    return rows;
}

} // namespace ferlan
