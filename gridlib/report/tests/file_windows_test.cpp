// Page records read a window at a time give what reading them in one block
// gives: the same pages and end, or the same refusal, whatever the window
// size and however the bytes are cut short or damaged.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gridlib/report/RPTFileFormat.h"
#include "gridlib/report/RPTPages.h"
#include "gridlib/report/tests/ReportTestSupport.h"
#include "platform/base/ErrorInfo.h"
#include "platform/base/Text.h"

namespace tavorin {
namespace {

using Bytes = std::vector<uint8_t>;
constexpr std::size_t Slots = 3;

// The pages read, saved again (a NaN read from damaged bytes is unequal to
// itself, its bytes are not).
struct Outcome {
    Bytes pages;
    std::size_t end = 0;
    std::string refusal;
    bool operator==(const Outcome&) const = default;
};

Outcome Whole(const Bytes& bytes) {
    Outcome o;
    try {
        base::ByteReader in = RPTFile::FileReader(bytes, 0);
        for (const RPTPageRecord& page : RPTFile::ReadPages(in, Slots, 2))
            RPTFile::AppendPage(o.pages, page);
        o.end = in.Position();
    } catch (const base::ErrorInfo& e) {
        o.refusal = base::Utf16ToUtf8(e.Description());
    }
    return o;
}

Outcome Windowed(const Bytes& bytes, std::size_t window, int* reads) {
    Outcome o;
    try {
        RPTFile::FileWindows file(
            bytes.size(),
            [&](std::size_t offset, std::span<uint8_t> into) {
                ++*reads;
                ASSERT_LE(offset + into.size(), bytes.size());
                std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset), into.size(), into.begin());
            },
            window);
        std::size_t offset = 0;
        for (const RPTPageRecord& page : RPTFile::ReadPages(file, offset, Slots, 2))
            RPTFile::AppendPage(o.pages, page);
        o.end = offset;
    } catch (const base::ErrorInfo& e) {
        o.refusal = base::Utf16ToUtf8(e.Description());
    }
    return o;
}

// Three page records: two filled pages with merged cells and a spare slot.
Bytes ThreePages() {
    RPTPages doc;
    testing::AddFilledPage(doc, 4, 3, {{0, 0, 1, 1}});
    testing::AddFilledPage(doc, 2, 5, {{1, 2, 1, 4}});
    doc.SetText(1, RegionMain, 0, 0, u"钢筋 HRB400");
    doc.SetFontBold(1, RegionMain, 0, 1, true);
    Bytes bytes;
    RPTFile::AppendPage(bytes, *doc.PageSlot(0));
    RPTFile::AppendPage(bytes, *doc.PageSlot(1));
    RPTFile::AppendPage(bytes, *doc.PageSlot(0));
    return bytes;
}

TEST(FileWindows, GiveWhatTheWholeFileGives) {
    const Bytes intact = ThreePages();
    std::vector<Bytes> cases = {intact};
    for (std::size_t n = 0; n < intact.size(); n += 97)
        cases.emplace_back(intact.begin(), intact.begin() + static_cast<std::ptrdiff_t>(n));
    for (std::size_t at = 0; at < intact.size(); at += 53) {
        for (uint8_t value : {uint8_t{0x00}, uint8_t{0x7F}, uint8_t{0xFF}}) {
            Bytes damaged = intact;
            damaged[at] = value;
            cases.push_back(damaged);
        }
    }
    int refused = 0;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Outcome whole = Whole(cases[i]);
        refused += !whole.refusal.empty();
        for (std::size_t window : {std::size_t{1}, std::size_t{7}, std::size_t{300}, std::size_t{5000}}) {
            int reads = 0;
            const Outcome windowed = Windowed(cases[i], window, &reads);
            ASSERT_TRUE(windowed == whole) << "case " << i << ", window " << window << ": \"" << windowed.refusal
                                           << "\" against \"" << whole.refusal << "\"";
            if (window == 300 && i == 0) {
                EXPECT_GT(reads, 2) << "the intact file is read in several windows";
            }
        }
    }
    EXPECT_GT(refused, 50) << "many of the damaged cases are refused";
}

} // namespace
} // namespace tavorin
