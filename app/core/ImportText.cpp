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

bool IsLineBreak(char16_t c) {
    return c == u'\r' || c == u'\n';
}

// A cell's text cleaned as every cell is. A stored text is one line: a
// spreadsheet's multi-line cell, or a CR and LF that a quotation mark kept
// from ending the line, would put line breaks into it, so every line break
// inside the cell, with the blanks around it, becomes one space.
std::u16string Cleaned(std::u16string_view cell) {
    std::u16string text = mdlFunction::StripPunctuation(cell, false);
    if (std::none_of(text.begin(), text.end(), IsLineBreak))
        return text;
    std::u16string out;
    out.reserve(text.size());
    bool broken = false; // a line break since the last character kept
    for (const char16_t c : text) {
        if (IsLineBreak(c)) {
            broken = true;
            while (!out.empty() && out.back() == u' ')
                out.pop_back();
        } else if (!broken || c != u' ') {
            if (broken && !out.empty())
                out += u' ';
            broken = false;
            out += c;
        }
    }
    return out;
}

// A number cell: without quotation marks cleaning would only trim its spaces,
// which the number reader skips itself, so the cell is read as it stands.
bool NeedsCleaning(std::u16string_view cell) {
    return cell.find_first_of(u"'\"") != std::u16string_view::npos;
}

// The row of one line that is not empty; `number` is its line in the text.
ImportRow ReadLine(std::u16string_view content, int32_t number) {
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
        *numbers[i] =
            NeedsCleaning(cell) ? mdlFunction::ToDouble(Cleaned(cell)) : mdlFunction::ToDouble(cell);
    }
    return row;
}

constexpr std::u16string_view LineBreak = u"\r\n";

} // namespace

ImportTextReader::ImportTextReader(std::u16string_view text)
    : whole_(mdlFunction::WithoutTrailingNewlines(text)), rest_(whole_), done_(whole_.empty()) {}

std::size_t ImportTextReader::Rows() const {
    std::size_t rows = 0;
    if (!whole_.empty())
        ForEachPiece(whole_, LineBreak,
                     [&](std::u16string_view content) { rows += content.empty() ? 0 : 1; });
    return rows;
}

bool ImportTextReader::Read(std::vector<ImportRow>& rows, std::size_t most) {
    for (std::size_t added = 0; !done_ && added < most;) {
        const std::size_t end = rest_.find(LineBreak);
        const std::u16string_view content = rest_.substr(0, end);
        if (end == std::u16string_view::npos) {
            done_ = true;
        } else {
            rest_.remove_prefix(end + LineBreak.size());
        }
        const int32_t number = line_++;
        if (content.empty())
            continue;
        rows.push_back(ReadLine(content, number));
        ++added;
    }
    return !done_;
}

std::vector<ImportRow> ReadImportText(std::u16string_view text) {
    ImportTextReader reader(text);
    std::vector<ImportRow> rows;
    rows.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), u'\n')) + 1);
    reader.Read(rows, rows.max_size());
    return rows;
}

} // namespace ferlan
