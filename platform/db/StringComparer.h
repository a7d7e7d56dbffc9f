// Locale-aware text comparison (ICU collation).
//
// `MakeLocale` turns a Windows language id and sort id into a locale value;
// 2052 (Chinese, PRC) with sort 0 orders Chinese characters by their pinyin
// reading. `CompareText` compares two texts under a locale; flag 1 ignores case.
// A comparer caches one collator per locale and flag set.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string_view>

namespace db {

// A language id in the low 16 bits and the sort id in bits 16..19, as a
// Windows locale id is built.
using Locale = uint32_t;

enum CompareFlags : uint32_t { IgnoreCase = 1 };

class StringComparer {
public:
    StringComparer();
    ~StringComparer();
    StringComparer(StringComparer&&) noexcept;
    StringComparer& operator=(StringComparer&&) noexcept;

    Locale MakeLocale(int language, int sort) const;
    // Negative when text1 sorts first, 0 when equal, positive otherwise.
    // An unknown language uses the root order.
    int CompareText(std::u16string_view text1, std::u16string_view text2, uint32_t flags, Locale locale);

private:
    struct Collators;
    std::unique_ptr<Collators> collators_;
};

} // namespace db
