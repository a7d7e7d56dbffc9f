// The drawing layer's live objects, DCs and icons counted before an input and
// after it: a reader that leaves one behind leaks a handle with every file.
#pragma once

#include <cstddef>

#include "fuzz/FuzzSupport.h"
#include "platform/gdi/DeviceContext.h"

namespace fuzzsupport {

class GdiBalance {
public:
    GdiBalance()
        : objects_(gdi::LiveGdiObjectCount()), dcs_(gdi::LiveDCCount()), icons_(gdi::LiveIconCount()) {}
    // Checks that the counts are back where they were.
    void Check() const {
        Require(gdi::LiveGdiObjectCount() == objects_, "no drawing object outlives the input");
        Require(gdi::LiveDCCount() == dcs_, "no DC outlives the input");
        Require(gdi::LiveIconCount() == icons_, "no icon outlives the input");
    }

private:
    std::size_t objects_;
    std::size_t dcs_;
    std::size_t icons_;
};

} // namespace fuzzsupport
