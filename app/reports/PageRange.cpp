/*
 * Turns a page choice into page indexes. The fixed choices are listed directly, while a typed list
 * is split into pieces, each bound is parsed, and a flag per page keeps overlapping ranges from
 * adding a page twice. People count pages from 1 and the result counts from 0, so the shift by one
 * happens here.
 */
#include "app/reports/PageRange.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "platform/base/Numbers.h"
#include "platform/base/Text.h"

namespace ferlan::PageRange {

namespace {

// An empty list gives an empty string, with no stray comma.
std::u16string JoinIndexes(const std::vector<int32_t>& indexes) {
    std::u16string out;
    for (int32_t i : indexes) {
        if (!out.empty())
            out += u',';
        out += base::CStr(int64_t{i});
    }
    return out;
}

// A bound as a page number: the number rounded halves to even; nothing when
// it is no number or outside the 32-bit range.
std::optional<int64_t> Bound(std::u16string_view text) {
    const std::u16string t = base::Trim(text);
    if (t.empty() || !base::IsNumeric(t))
        return std::nullopt;
    const std::optional<double> v = base::ParseNumber(t);
    if (!v || !std::isfinite(*v))
        return std::nullopt;
    // Rounding comes before the range check, so the cast below gets a whole number that fits.
    // "2.5" becomes 2 and "3.5" becomes 4.
    const double r = base::RoundHalfEven(*v);
    if (r < std::numeric_limits<int32_t>::min() || r > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return static_cast<int64_t>(r);
}

Wanted Typed(int32_t pagesCount, std::u16string_view text) {
    // Only a text with nothing in it gets this message. Blanks or commas alone pass through the
    // loop and end as BadPages.
    if (text.empty())
        return {{}, EnterPages};
    std::u16string list = base::Replace(base::Replace(text, u"，", u","), u"－", u"-");
    std::vector<bool> taken(static_cast<std::size_t>(std::max(pagesCount, 0)), false);
    std::vector<int32_t> pages;
    for (const std::u16string& raw : base::Split(list, u",")) {
        const std::u16string piece = base::Trim(raw);
        if (piece.empty())
            continue;
        const std::vector<std::u16string> parts = base::Split(piece, u"-");
        // A piece without a dash has one part, which serves as both bounds.
        const std::optional<int64_t> a = Bound(parts.front()), b = Bound(parts.back());
        if (!a || !b || *a <= 0 || *b <= 0)
            continue;
        const int64_t from = std::min(*a, *b);
        // Bounds may come in either order. With 10 pages, "13-8" runs from 8 to 10 and gives the
        // indexes 7, 8 and 9. A range that starts past the last page leaves the loop empty.
        const int64_t to = std::min<int64_t>(std::max(*a, *b), pagesCount);
        for (int64_t n = from; n <= to; ++n) {
            if (!taken[static_cast<std::size_t>(n - 1)]) {
                taken[static_cast<std::size_t>(n - 1)] = true;
                pages.push_back(static_cast<int32_t>(n - 1));
            }
        }
    }
    if (pages.empty())
        return {{}, BadPages};
    // Pieces may be typed in any order: "6,1-2" collects 5, 0, 1 and comes out as "0,1,5".
    std::sort(pages.begin(), pages.end());
    return {JoinIndexes(pages), {}};
}

} // namespace

Wanted WantedPages(int32_t choice, int32_t pagesCount, int32_t currentPageIndexBase0, std::u16string_view text) {
    std::vector<int32_t> pages;
    switch (choice) {
    case AllPages:
        for (int32_t i = 0; i < pagesCount; ++i)
            pages.push_back(i);
        break;
    case CurrentPage:
        // The index is taken as given, so the caller must pass one that exists.
        pages.push_back(currentPageIndexBase0);
        break;
    case OddPages:
        // Odd page numbers have even indexes: pages 1, 3, 5 are 0, 2, 4.
        for (int32_t i = 0; i < pagesCount; i += 2)
            pages.push_back(i);
        break;
    case EvenPages:
        if (pagesCount < 2)
            return {{}, TooFewForEven};
        for (int32_t i = 1; i < pagesCount; i += 2)
            pages.push_back(i);
        break;
    default:
        return Typed(pagesCount, text);
    }
    return {JoinIndexes(pages), {}};
}

} // namespace ferlan::PageRange
