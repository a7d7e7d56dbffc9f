// Internal: the objects behind the imaging layer's handles, and their tables.
//
// Not part of the interface; the layer's .cpp files share it. Tables are per
// thread (one UI thread), as those of the drawing layer.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/base/HandleTable.h"
#include "platform/base/PixelBuffer.h"
#include "platform/gdi/Color.h"
#include "platform/gdiplus/GdiPlus.h"

namespace gdiplus::detail {

// Where pixel (x, y) of the bitmap as it appears lies in its memory:
// (a·x + b·y + c, d·x + e·y + f). Rotations and flips compose into it.
struct Orientation {
    int32_t a = 1, b = 0, c = 0;
    int32_t d = 0, e = 1, f = 0;
};

struct ImageObject {
    // Memory: rows of `stride` bytes (negative: rows go down in memory) in `storage`.
    int32_t memWidth = 0;
    int32_t memHeight = 0;
    int32_t stride = 0;
    uint8_t* scan0 = nullptr;
    PixelFormat storage = PixelFormat32bppPARGB;
    PixelFormat reported = PixelFormat32bppPARGB;
    std::vector<uint8_t> owned; // empty when the rows are the caller's

    // As it appears.
    int32_t width = 0;
    int32_t height = 0;
    Orientation orientation;

    // The lock in force.
    bool locked = false;
    GpRect lockRect;
    UINT lockFlags = 0;
    PixelFormat lockFormat = 0;
    uint8_t* lockScan0 = nullptr; // the layer's buffer or the caller's
    INT lockStride = 0;
    std::vector<uint8_t> lockBuffer;

    // Premultiplied pixel at (x, y) as it appears (inside the bitmap).
    gdi::Pixel Get(int32_t x, int32_t y) const;
    void Set(int32_t x, int32_t y, gdi::Pixel p);
};

// An owned, zeroed 32bppPARGB bitmap (nullptr when the size is refused).
std::unique_ptr<ImageObject> NewOwnedImage(int32_t width, int32_t height, PixelFormat reported);

// An affine map of row vectors: (x, y) -> (x·m11 + y·m21 + dx, x·m12 + y·m22 + dy).
struct Matrix {
    double m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;
};
Matrix Multiply(const Matrix& first, const Matrix& then);

struct GraphicsObject {
    HDC dc;
    InterpolationMode mode = InterpolationModeBilinear;
    Matrix world;
};

struct AttributesObject {
    std::optional<ColorMatrix> matrix[5]; // by ColorAdjustType
};

struct Session {};

struct LayerState {
    base::HandleTable<Session> sessions;
    base::HandleTable<ImageObject> images;
    base::HandleTable<GraphicsObject> graphics;
    base::HandleTable<AttributesObject> attributes;
};
LayerState& State();
inline bool Running() {
    return State().sessions.Count() > 0;
}

// Largest picture the layer makes (pixels); the sides are limited only by it.
inline constexpr uint64_t MaxPixels = base::MaxPixels;
// Largest picture file or stream read.
inline constexpr std::size_t MaxInputBytes = std::size_t{256} << 20;

// A picture from its file bytes.
Status DecodePicture(std::span<const uint8_t> bytes, std::unique_ptr<ImageObject>& image);
// PNG and JPEG files of an image as it appears; false on failure.
bool EncodePng(const ImageObject& image, std::vector<uint8_t>& out);
bool EncodeJpeg(const ImageObject& image, int quality, std::vector<uint8_t>& out);

} // namespace gdiplus::detail
