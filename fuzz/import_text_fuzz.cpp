// Spreadsheet text imported as price rows, on arbitrary input (UTF-16): the
// rows the import reader makes. Every row comes from a line that is not
// empty, in line order, and holds what a stored row may hold: cleaned texts
// without quotation marks or line and cell breaks, a code that is never the
// no-code value, a provide method that is empty, "自购" or "甲供", and finite
// numbers.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "app/core/ImportText.h"
#include "fuzz/FuzzSupport.h"

using fuzzsupport::Require;

namespace {

bool Clean(const std::u16string& s) {
    return s.find_first_of(u"'\"\t\r\n") == std::u16string::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::u16string text = fuzzsupport::Utf16Of(std::span<const uint8_t>(data, size));
    const auto rows = ferlan::ReadImportText(text);
    int32_t previous = -1;
    std::size_t lines = 1;
    for (std::size_t at = text.find(u"\r\n"); at != std::u16string::npos; at = text.find(u"\r\n", at + 2))
        ++lines;
    Require(rows.size() <= lines, "no more rows than lines");
    for (const ferlan::ImportRow& r : rows) {
        Require(r.Line > previous, "rows follow the lines in order");
        previous = r.Line;
        Require(r.DH != -666666, "an imported code is never the no-code value");
        Require(Clean(r.Title) && Clean(r.Unit) && Clean(r.ProvideMethod), "the texts are cleaned");
        Require(r.ProvideMethod.empty() || r.ProvideMethod == u"自购" || r.ProvideMethod == u"甲供",
                "the provide method is empty, 自购 or 甲供");
        for (double v : {r.AllQuantities, r.Quantities, r.BudgetPrice, r.CurrentInfoPrice, r.CurrentPrice})
            Require(std::isfinite(v), "the numbers are finite");
    }
    return 0;
}
