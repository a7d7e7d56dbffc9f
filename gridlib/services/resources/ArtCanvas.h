// Pixel art for the libraries' small pictures: a straight-alpha canvas with
// fills, frames, gradients and shapes blended with their coverage, drawn by the
// programs that make the pictures committed under a library's resources/
// (gridlib/services' and flatctls' generators).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <map>
#include <utility>
#include <stdexcept>
#include <vector>

#include "imaging/cPixImageEx.h"

namespace art {

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 0;
};

constexpr Rgba C(int r, int g, int b, int a = 255) {
    return {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b),
            static_cast<uint8_t>(a)};
}

inline Rgba Mix(Rgba x, Rgba y, double t) {
    auto m = [t](uint8_t p, uint8_t q) { return static_cast<uint8_t>(std::lround(p + (q - p) * t)); };
    return {m(x.r, y.r), m(x.g, y.g), m(x.b, y.b), m(x.a, y.a)};
}

// A picture being drawn: straight-alpha pixels, transparent at first.
class Canvas {
public:
    Canvas(int w, int h) : w_(w), h_(h), px_(static_cast<std::size_t>(w * h)) {}
    int W() const { return w_; }
    int H() const { return h_; }
    Rgba At(int x, int y) const { return px_[static_cast<std::size_t>(y * w_ + x)]; }

    void Set(int x, int y, Rgba c) {
        if (x >= 0 && y >= 0 && x < w_ && y < h_) {
            px_[static_cast<std::size_t>(y * w_ + x)] = c;
        }
    }
    // `c` over the pixel with its alpha times `coverage`.
    void Blend(int x, int y, Rgba c, double coverage) {
        if (x < 0 || y < 0 || x >= w_ || y >= h_ || coverage <= 0) {
            return;
        }
        Rgba& d = px_[static_cast<std::size_t>(y * w_ + x)];
        double sa = c.a / 255.0 * std::min(coverage, 1.0), da = d.a / 255.0;
        double oa = sa + da * (1 - sa);
        if (oa <= 0) {
            d = {};
            return;
        }
        auto ch = [&](uint8_t s, uint8_t t) {
            return static_cast<uint8_t>(std::lround((s * sa + t * da * (1 - sa)) / oa));
        };
        d = {ch(c.r, d.r), ch(c.g, d.g), ch(c.b, d.b), static_cast<uint8_t>(std::lround(oa * 255))};
    }
    // Pixel art: one character a pixel, '.' transparent, others from the key.
    void Art(std::initializer_list<const char*> rows, const std::map<char, Rgba>& key, int x0 = 0,
             int y0 = 0) {
        int y = y0;
        for (const char* row : rows) {
            for (int x = 0; row[x]; ++x) {
                if (row[x] != '.') {
                    Set(x0 + x, y, key.at(row[x]));
                }
            }
            ++y;
        }
    }
    // Pixels [x0, x1) × [y0, y1).
    void Fill(int x0, int y0, int x1, int y1, Rgba c) {
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                Set(x, y, c);
            }
        }
    }
    void Frame(int x0, int y0, int x1, int y1, Rgba c) {
        Fill(x0, y0, x1, y0 + 1, c);
        Fill(x0, y1 - 1, x1, y1, c);
        Fill(x0, y0, x0 + 1, y1, c);
        Fill(x1 - 1, y0, x1, y1, c);
    }
    // From `top` in row y0 to `bottom` in row y1 - 1.
    void GradientV(int x0, int y0, int x1, int y1, Rgba top, Rgba bottom) {
        for (int y = y0; y < y1; ++y) {
            double t = y1 - y0 > 1 ? double(y - y0) / (y1 - y0 - 1) : 0;
            Fill(x0, y, x1, y + 1, Mix(top, bottom, t));
        }
    }
    // A shape given by a test of points, blended with its coverage from 4 × 4
    // samples a pixel; `solid` takes pixels at least half covered whole (for
    // the icons without alpha).
    void Shape(const std::function<bool(double, double)>& inside, Rgba c, bool solid = false) {
        for (int y = 0; y < h_; ++y) {
            for (int x = 0; x < w_; ++x) {
                int n = 0;
                for (int sy = 0; sy < 4; ++sy) {
                    for (int sx = 0; sx < 4; ++sx) {
                        n += inside(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4) ? 1 : 0;
                    }
                }
                if (solid) {
                    if (n >= 8) {
                        Set(x, y, c);
                    }
                } else {
                    Blend(x, y, c, n / 16.0);
                }
            }
        }
    }

private:
    int w_, h_;
    std::vector<Rgba> px_;
};

// --- shapes (pixel coordinates: the pixel x covers [x, x + 1)) --------------------------

inline std::function<bool(double, double)> Disc(double cx, double cy, double r) {
    return [=](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
}

inline std::function<bool(double, double)> RoundRect(double x0, double y0, double x1, double y1, double r) {
    return [=](double x, double y) {
        if (x < x0 || x > x1 || y < y0 || y > y1) {
            return false;
        }
        double qx = std::max({x0 + r - x, 0.0, x - (x1 - r)});
        double qy = std::max({y0 + r - y, 0.0, y - (y1 - r)});
        return qx * qx + qy * qy <= r * r;
    };
}

inline std::function<bool(double, double)> Polygon(std::vector<std::pair<double, double>> pts) {
    return [pts = std::move(pts)](double x, double y) {
        bool in = false;
        for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            auto [xi, yi] = pts[i];
            auto [xj, yj] = pts[j];
            if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) {
                in = !in;
            }
        }
        return in;
    };
}

// A stroke of width `w` along the segments, with round ends.
inline std::function<bool(double, double)> Stroke(std::vector<std::pair<double, double>> pts, double w) {
    return [pts = std::move(pts), w](double x, double y) {
        for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
            auto [ax, ay] = pts[i];
            auto [bx, by] = pts[i + 1];
            double dx = bx - ax, dy = by - ay;
            double t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
            double ex = ax + t * dx - x, ey = ay + t * dy - y;
            if (ex * ex + ey * ey <= w * w / 4) {
                return true;
            }
        }
        return false;
    };
}

// --- files ------------------------------------------------------------------------------

// Little-endian fields of the file formats.
inline void Put16(std::vector<uint8_t>& o, uint32_t v) {
    o.push_back(static_cast<uint8_t>(v));
    o.push_back(static_cast<uint8_t>(v >> 8));
}
inline void Put32(std::vector<uint8_t>& o, uint32_t v) {
    Put16(o, v & 0xFFFF);
    Put16(o, v >> 16);
}

// The canvas as the image object's pixels, opaque unless `keepAlpha`.
inline void ToImage(const Canvas& c, pixmora::cPixImageEx& image, bool keepAlpha) {
    if (!image.InitializeDIB(c.W(), c.H())) {
        throw std::runtime_error("no image");
    }
    for (int y = 0; y < c.H(); ++y) {
        for (int x = 0; x < c.W(); ++x) {
            Rgba p = c.At(x, y);
            image.SetPixel(x, y, RGB(p.r, p.g, p.b), keepAlpha ? p.a : 255, false);
        }
    }
}

// The canvas as a PNG file with its alpha.
inline std::vector<uint8_t> PngFile(const Canvas& c) {
    pixmora::cPixImageEx image;
    ToImage(c, image, true);
    pixmora::ByteArray bytes;
    if (!image.SaveToStream_PNG(bytes)) {
        throw std::runtime_error("encoding failed");
    }
    bytes.data.resize(bytes.ByteSize());
    return bytes.data;
}

// Writes the bytes to the file, making its folder.
inline void Write(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

} // namespace art
