// The page choice of the print and export dialogs: all pages, the current
// one, the odd or even pages, or a typed list of page numbers and ranges
// (1,2,6,8-13,18-30), turned into sorted zero-based page indexes joined by ",".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ferlan::PageRange {

// The range choice: the index of the option button last clicked.
enum Choice : int32_t { AllPages = 0, CurrentPage = 1, OddPages = 2, EvenPages = 3, TypedPages = 4 };

inline constexpr char16_t TooFewForEven[] = u"总页数太少，不能选择偶数页！";
inline constexpr char16_t EnterPages[] = u"请输入页码范围！";
inline constexpr char16_t BadPages[] =
    u"输入的页码范围格式不正确，或所输入的所有页码范围均大于最大页码数！";
inline constexpr char16_t Example[] = u"请输入页码和/或用逗号分隔的页码范围，例如：1,2,6,8-13,18-30";

struct Wanted {
    // The indexes, e.g. "0,1,5,7"; empty when refused.
    std::u16string Pages;
    // The message to show instead; empty when the pages stand.
    std::u16string Message;
};

// The pages of a choice among `pagesCount` pages. A typed list: full-width
// "，" and "－" count as "," and "-"; each piece runs from its first to its
// last bound (parts between are ignored); a piece that is empty, whose bound
// is no number, or whose bound rounds (halves to even) to 0 or below or past
// the 32-bit range is skipped; numbers above the page count and pages already
// taken are skipped.
Wanted WantedPages(int32_t choice, int32_t pagesCount, int32_t currentPageIndexBase0, std::u16string_view text);

} // namespace ferlan::PageRange
