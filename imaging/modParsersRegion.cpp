// The region builder of modParsers: visible pixels to a region.
#include "imaging/modParsers.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace modParsers {

namespace {

// Region data for rectangles [first, last) of the list.
HRGN MakeRegion(const std::vector<RECT>& rects, std::size_t first, std::size_t last, int32_t width) {
    // `last` is exclusive and must be greater than `first`, since the bounds read both end
    // rectangles. Taking the top of the first and the bottom of the last requires the list to be
    // in top-down order, as RegionFromAlpha builds it.
    const std::size_t n = last - first;
    std::vector<unsigned char> buffer(sizeof(RGNDATAHEADER) + n * sizeof(RECT));
    RGNDATAHEADER header;
    // The size of the header itself: four 4-byte fields and a rectangle of 16 bytes. The
    // rectangles follow it without a gap.
    header.dwSize = 32;
    header.iType = RDH_RECTANGLES;
    header.nCount = static_cast<DWORD>(n);
    header.nRgnSize = static_cast<DWORD>(n * sizeof(RECT));
    header.rcBound = {0, rects[first].top, width, rects[last - 1].bottom};
    std::memcpy(buffer.data(), &header, sizeof header);
    std::memcpy(buffer.data() + sizeof header, rects.data() + first, n * sizeof(RECT));
    return ExtCreateRegion(nullptr, static_cast<DWORD>(buffer.size()),
                           reinterpret_cast<const RGNDATA*>(buffer.data()));
}

} // namespace

// Coordinates count from the top row. An image classed as having no alpha gives its full rectangle
// without a look at the pixels. Otherwise the style decides: one rectangle round the visible
// pixels, one for each horizontal run, or one per row from its first to its last visible pixel.
HRGN RegionFromAlpha(const PixelSurface& image, AlphaTypeEnum alpha, eRegionStyles style) {
    if (!image.Valid())
        return HRGN{};
    const int32_t w = image.width, h = image.height;
    if (alpha == AlphaTypeEnum::AlphaNone)
        return CreateRectRgn(0, 0, w, h);

    if (style == eRegionStyles::regionBounds) {
        // The starting values lie outside the image, so the first visible pixel replaces them. A
        // `top` still at -1 afterwards means that nothing was visible.
        int32_t left = w, right = -1, top = -1, bottom = -1;
        for (int32_t y = 0; y < h; ++y) {
            const uint8_t* p = image.TopRow(y);
            for (int32_t x = 0; x < w; ++x) {
                if (p[x * 4 + 3] == 0)
                    continue;
                left = std::min(left, x);
                right = std::max(right, x);
                if (top < 0)
                    top = y;
                bottom = y;
            }
        }
        if (top < 0)
            return HRGN{};
        // The right and bottom edges of a region are exclusive, hence the added 1: a single
        // visible pixel at (2, 1) gives 2, 1, 3, 2.
        return CreateRectRgn(left, top, right + 1, bottom + 1);
    }

    std::vector<RECT> rects;
    const std::size_t step = static_cast<std::size_t>(w) * 3;
    rects.reserve(step + 1);
    // Asks for room in steps of three rectangles per column instead of leaving the growth to the
    // vector.
    auto add = [&](RECT r) {
        if (rects.size() == rects.capacity())
            rects.reserve(rects.capacity() + step);
        rects.push_back(r);
    };
    for (int32_t y = 0; y < h; ++y) {
        const uint8_t* p = image.TopRow(y);
        if (style == eRegionStyles::regionShaped) {
            // A row with alpha 0 9 9 0 5 gives two rectangles, from 1 to 3 and from 4 to 5.
            int32_t x = 0;
            while (x < w) {
                while (x < w && p[x * 4 + 3] == 0)
                    ++x;
                if (x >= w)
                    break;
                const int32_t start = x;
                while (x < w && p[x * 4 + 3] != 0)
                    ++x;
                add({start, y, x, y + 1});
            }
        } else {
            // The same row gives a single rectangle from 1 to 5 here, so the gap at 3 counts as
            // part of the region.
            int32_t first = -1, last = -1;
            for (int32_t x = 0; x < w; ++x) {
                if (p[x * 4 + 3] == 0)
                    continue;
                if (first < 0)
                    first = x;
                last = x;
            }
            if (first >= 0)
                add({first, y, last + 1, y + 1});
        }
    }
    if (rects.empty())
        return HRGN{};

    HRGN region = MakeRegion(rects, 0, rects.size(), w);
    // For a short list a failure is final, and the null handle goes back to the caller.
    if (region || rects.size() <= 2000)
        return region;

    // The system refused the whole list: build it from slices of 2000.
    HRGN result{};
    for (std::size_t start = 0; start < rects.size(); start += 2000) {
        const std::size_t end = std::min(rects.size(), start + 2001);
        HRGN slice = MakeRegion(rects, start, end, w);
        if (!slice) {
            // Deletes what has been joined so far, so the caller gets either the complete region
            // or none.
            if (result)
                DeleteObject(result);
            return HRGN{};
        }
        // The first slice becomes the result itself and must not be deleted; later ones are merged
        // into it.
        if (!result) {
            result = slice;
            continue;
        }
        const int combined = CombineRgn(result, result, slice, RGN_OR);
        // Merging copies the area, so the slice is deleted whether or not the merge succeeded.
        DeleteObject(slice);
        if (combined == ERROR) {
            DeleteObject(result);
            return HRGN{};
        }
    }
    return result;
}

} // namespace modParsers
