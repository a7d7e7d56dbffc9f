/*
 * Compares UTF-16 texts in the order of a language, with ICU collators that are opened on first
 * use and kept. CompareText takes a locale packed by MakeLocale, finds or opens the collator for
 * it and the case flag, and reduces ICU's result to -1, 0 or 1. A comparison can add to the cache
 * and takes no lock, so threads sharing a comparer must serialize their calls.
 */
#include "platform/db/StringComparer.h"

#include <unicode/ucol.h>

#include <string>

#include "platform/base/ErrorInfo.h"

namespace db {

namespace {

struct CollatorCloser {
    void operator()(UCollator* c) const { ucol_close(c); }
};
using CollatorPtr = std::unique_ptr<UCollator, CollatorCloser>;

// ICU locale names for the Windows language ids the program meets; any other
// id takes the root order.
const char* IcuLocaleFor(uint32_t language) {
    switch (language) {
    case 2052:
        return "zh_CN"; // Chinese (PRC): pinyin order
    case 4100:
        return "zh_SG";
    case 1028:
        return "zh_TW";
    case 3076:
        return "zh_HK";
    case 1033:
        return "en_US";
    case 2057:
        return "en_GB";
    default:
        return "";
    }
}

} // namespace

struct StringComparer::Collators {
    std::map<uint64_t, CollatorPtr> byKey;
};

StringComparer::StringComparer() : collators_(std::make_unique<Collators>()) {}
// Defined here because destroying the unique_ptr needs the complete Collators type, which the
// header only declares.
StringComparer::~StringComparer() = default;
StringComparer::StringComparer(StringComparer&&) noexcept = default;
StringComparer& StringComparer::operator=(StringComparer&&) noexcept = default;

Locale StringComparer::MakeLocale(int language, int sort) const {
    // Language 2052 (0x804) with sort 2 gives 0x20804; higher bits of either argument are dropped.
    return (static_cast<uint32_t>(sort & 0xf) << 16) | (static_cast<uint32_t>(language) & 0xffff);
}

int StringComparer::CompareText(std::u16string_view text1, std::u16string_view text2, uint32_t flags,
                                Locale locale) {
    // A moved-from comparer has no cache, so it gets a new one here and stays usable.
    if (!collators_)
        collators_ = std::make_unique<Collators>();
    // The case flag lands in bit 32, above the 32-bit locale, so the two cannot collide. Other
    // flag bits are masked off and make no extra entries.
    const uint64_t key = (static_cast<uint64_t>(flags & IgnoreCase) << 32) | locale;
    auto it = collators_->byKey.find(key);
    if (it == collators_->byKey.end()) {
        UErrorCode status = U_ZERO_ERROR;
        CollatorPtr c(ucol_open(IcuLocaleFor(locale & 0xffff), &status));
        if (U_FAILURE(status) || !c) {
            throw base::ErrorInfo(base::Err::InvalidProcedureCall,
                                  u"The text comparer cannot make a collation for this locale",
                                  u"db.StringComparer");
        }
        // Ignoring case keeps the differences of letters and accents only.
        ucol_setStrength(c.get(), (flags & IgnoreCase) ? UCOL_SECONDARY : UCOL_TERTIARY);
        // Stored only once it is opened and configured, so a failed open leaves nothing in the
        // cache.
        it = collators_->byKey.emplace(key, std::move(c)).first;
    }
    UCollationResult r = ucol_strcoll(it->second.get(), text1.data(), static_cast<int32_t>(text1.size()),
                                      text2.data(), static_cast<int32_t>(text2.size()));
    return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
}

} // namespace db
