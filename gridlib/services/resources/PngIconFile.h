// An icon file whose images are stored as PNG files, for the icon generators
// of the libraries and the program (MakeGlyphs.cpp, MakeIcons.cpp,
// MakeButtonIcons.cpp).
#pragma once

#include <cstdint>
#include <vector>

#include "gridlib/services/resources/ArtCanvas.h"

namespace art {

// The images in the order given (largest first, by custom).
inline std::vector<uint8_t> PngIconFile(const std::vector<Canvas>& images) {
    std::vector<std::vector<uint8_t>> pngs;
    for (const Canvas& c : images) {
        pngs.push_back(PngFile(c));
    }
    std::vector<uint8_t> file;
    Put16(file, 0);
    Put16(file, 1); // an icon
    Put16(file, static_cast<uint32_t>(images.size()));
    uint32_t offset = static_cast<uint32_t>(6 + 16 * images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        file.push_back(static_cast<uint8_t>(images[i].W()));
        file.push_back(static_cast<uint8_t>(images[i].H()));
        file.push_back(0); // no palette
        file.push_back(0);
        Put16(file, 1);
        Put16(file, 32);
        Put32(file, static_cast<uint32_t>(pngs[i].size()));
        Put32(file, offset);
        offset += static_cast<uint32_t>(pngs[i].size());
    }
    for (const auto& png : pngs) {
        file.insert(file.end(), png.begin(), png.end());
    }
    return file;
}

} // namespace art
