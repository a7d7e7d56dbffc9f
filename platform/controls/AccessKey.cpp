/*
 * Scans the caption from left to right, stepping over both halves of "&&", so "A&&B&c" gives "C"
 * and a lone final "&" gives 0.
 */
#include "platform/controls/AccessKey.h"

#include "platform/base/Text.h"

namespace controls {

char16_t AccessKeyOf(std::u16string_view caption) {
    for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] == u'&') {
            if (caption[i + 1] == u'&') {
                ++i;
                continue;
            }
            return base::ToUpper(caption[i + 1]);
        }
    }
    return 0;
}

} // namespace controls
