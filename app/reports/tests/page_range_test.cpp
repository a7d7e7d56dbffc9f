// The page choice shared by printing and the export: the fixed choices and
// the typed lists with their messages.
#include <gtest/gtest.h>

#include "app/reports/PageRange.h"
#include "platform/base/Text.h"

namespace ferlan::test {
namespace {

using namespace PageRange;

// Checks WantedPages against a table. Each Case gives the choice, page count, current page and
// typed text, along with either the pages expected or the message expected. The single
// parameterised test runs once for each row, and the suite names each run after the row. Typed
// numbers count from 1, while the pages that come back count from 0 and are joined by commas.
struct Case {
    const char* name;
    int32_t choice;
    int32_t pages;
    int32_t current;
    const char16_t* text;
    const char16_t* wanted;  // "" when refused
    const char16_t* message; // "" when accepted
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of Case;
// without it a failing row would be printed as raw bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class PageRangeTest : public ::testing::TestWithParam<Case> {};

// Both fields are compared for every row, so a refusal must also leave the page list empty.
TEST_P(PageRangeTest, GivesThePagesOrTheMessage) {
    const Case& c = GetParam();
    const Wanted w = WantedPages(c.choice, c.pages, c.current, c.text);
    EXPECT_EQ(base::Utf16ToUtf8(w.Pages), base::Utf16ToUtf8(c.wanted));
    EXPECT_EQ(base::Utf16ToUtf8(w.Message), base::Utf16ToUtf8(c.message));
}

// Numbers round half to even: "1.5" and "2.5" both become page 2, index 1. In "5，3－1" the
// full-width signs count as separators, and the result comes back ascending as 0,1,2,4.
INSTANTIATE_TEST_SUITE_P(
    Rules, PageRangeTest,
    ::testing::Values(
        Case{"all", AllPages, 4, 2, u"", u"0,1,2,3", u""},
        Case{"current", CurrentPage, 4, 2, u"", u"2", u""},
        Case{"odd", OddPages, 5, 0, u"", u"0,2,4", u""},
        Case{"oddOfOne", OddPages, 1, 0, u"", u"0", u""},
        Case{"even", EvenPages, 5, 0, u"", u"1,3", u""},
        Case{"evenOfOne", EvenPages, 1, 0, u"", u"", TooFewForEven},
        Case{"example", TypedPages, 20, 0, u"1,2,6,8-13,18-30", u"0,1,5,7,8,9,10,11,12,17,18,19", u""},
        Case{"fullWidth", TypedPages, 20, 0, u"5，3－1", u"0,1,2,4", u""},
        Case{"descending", TypedPages, 27, 0, u"30-25", u"24,25,26", u""},
        Case{"noPageTwice", TypedPages, 20, 0, u"2,2,1-3", u"0,1,2", u""},
        Case{"halfRoundsToEven", TypedPages, 20, 0, u"1.5", u"1", u""},
        Case{"twoAndAHalf", TypedPages, 20, 0, u"2.5", u"1", u""},
        Case{"middleBoundsIgnored", TypedPages, 20, 0, u" 3 - 5 - 9 ", u"2,3,4,5,6,7,8", u""},
        Case{"leadingMinus", TypedPages, 20, 0, u"-3", u"", BadPages},
        Case{"zero", TypedPages, 20, 0, u"0", u"", BadPages},
        Case{"emptyPieces", TypedPages, 20, 0, u"1,,2", u"0,1", u""},
        Case{"trailingComma", TypedPages, 20, 0, u"1,2,", u"0,1", u""},
        Case{"badPieceAmongGood", TypedPages, 20, 0, u"abc, 0-2", u"", BadPages},
        Case{"allAboveCount", TypedPages, 3, 0, u"5-9", u"", BadPages},
        Case{"beyond32Bits", TypedPages, 3, 0, u"1-99999999999", u"", BadPages},
        Case{"hugeRangeCut", TypedPages, 3, 0, u"2-2000000000", u"1,2", u""},
        Case{"empty", TypedPages, 20, 0, u"", u"", EnterPages}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace
} // namespace ferlan::test
