#include "app/core/ImportText.h"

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

} // namespace

std::vector<ImportRow> ReadImportText(std::u16string_view text) {
    std::u16string whole(text);
    mdlFunction::TrimTrailingNewlines(whole);
    std::vector<ImportRow> rows;
    if (whole.empty())
        return rows;
    int32_t line = 0;
    ForEachPiece(whole, u"\r\n", [&](std::u16string_view content) {
        const int32_t number = line++;
        if (content.empty())
            return;
        std::u16string cells[9];
        int present = 0;
        ForEachPiece(content, u"\t", [&](std::u16string_view cell) {
            if (present < 9)
                cells[present] = mdlFunction::StripPunctuation(cell, false);
            ++present;
        });
        ImportRow row;
        row.Line = number;
        row.DH = mdlFunction::ToLong(cells[0]);
        row.Title = std::move(cells[1]);
        row.Unit = std::move(cells[2]);
        if (present < 4)
            row.ProvideMethod = u"自购";
        else if (!cells[3].empty())
            row.ProvideMethod = cells[3] == u"自购" ? u"自购" : u"甲供";
        double* numbers[] = {&row.AllQuantities, &row.Quantities, &row.BudgetPrice, &row.CurrentInfoPrice,
                             &row.CurrentPrice};
        for (int i = 0; i < 5; ++i)
            *numbers[i] = mdlFunction::ToDouble(cells[4 + i]);
        rows.push_back(std::move(row));
    });
    return rows;
}

} // namespace ferlan
