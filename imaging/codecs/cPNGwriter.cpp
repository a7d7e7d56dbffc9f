/*
 * Builds a complete PNG in memory from a 32-bit source image and a set of optional properties,
 * then writes it to disk or hands back the bytes. Properties are checked and stored beforehand,
 * with one bit of PropertyFlags marking each one that is set; saving reads them and leaves them
 * unchanged. Each save tries an 8-bit palette or greyscale form first and falls back to RGB or
 * RGBA when the image has more than 256 pixel values. The chosen form fills a raw pixel buffer,
 * which is then filtered, compressed with zlib and wrapped in chunks. Without a usable zlib
 * nothing is saved.
 */
#include "imaging/codecs/cPNGwriter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "imaging/codecs/PngFilters.h"
#include "platform/base/Dates.h"
#include "platform/base/Files.h"
#include "platform/base/Numbers.h"
#include "platform/base/Text.h"
#include "platform/gdi/Color.h"

namespace pixmora {
using codecs::AlphaTypeEnum;
using codecs::PngValue;

namespace {

// The position in this table is the bit number of the property: entry i belongs to id 1 << i and
// to PropertyTexts[i]. Reordering it would attach texts to the wrong keywords. SaveAsPNG also
// relies on the order, writing entries 0 and 1 before the image data and the others after it.
const char16_t* const Keywords[10] = {u"Title",         u"Author",   u"Description", u"Copyright",
                                      u"Creation Time", u"Software", u"Disclaimer",  u"Warning",
                                      u"Source",        u"Comment"};

// A valid id has exactly one bit set, from 1 to 8192, which gives fourteen possible ids. For 8192,
// 8192 & 8191 is 0 and it passes; for 3, 3 & 2 is 2 and it fails.
bool IsPropertyID(int32_t id) {
    return id >= 1 && id <= 8192 && (id & (id - 1)) == 0;
}

// Index 0-9 of a keyword property, -1 for the others.
int KeywordIndex(int32_t id) {
    if (!IsPropertyID(id) || id > pngProp_Comment)
        return -1;
    // The loop ends because the check above guarantees a single set bit. Id 16 gives index 4.
    int i = 0;
    while ((1 << i) != id)
        ++i;
    return i;
}

// The byte of one character in the ANSI code page, -1 when it takes two bytes.
int AnsiCode(char16_t c) {
    // The no-break space is answered before the conversion, so callers get 160 whatever the code
    // page makes of it.
    if (c == 0xA0)
        return 160;
    const std::string b = base::Utf16ToGbk(std::u16string_view(&c, 1));
    return b.size() == 1 ? static_cast<uint8_t>(b[0]) : -1;
}

// The keyword rules; false for an invalid caption.
bool NormaliseKeyword(const std::u16string& caption, std::u16string& keyword) {
    if (caption.empty())
        return false;
    // PNG limits a keyword to 79 bytes. The cut comes before trimming, so leading spaces count
    // towards the 79 characters.
    std::u16string k = base::Trim(caption.substr(0, 79));
    while (k.find(u"  ") != std::u16string::npos)
        k = base::Replace(k, u"  ", u" ");
    for (char16_t& c : k) {
        const int code = AnsiCode(c);
        if (code == 160) {
            c = u' ';
        } else if (!((code >= 32 && code <= 126) || (code >= 161 && code <= 255))) {
            // Control characters, 127 to 159 and characters of two bytes (-1) make the whole
            // caption invalid. The output argument is not touched then.
            return false;
        }
    }
    // A caption made up of spaces is empty after trimming and is refused here, since a PNG keyword
    // needs at least one character.
    if (k.empty())
        return false;
    keyword = k;
    return true;
}

// The comparison ignores case, so "title" finds entry 0. Callers turn the result into a property
// id with 1 << index; -1 means a free keyword.
int NamedKeyword(const std::u16string& keyword) {
    for (int i = 0; i < 10; ++i)
        if (base::EqualsNoCase(keyword, Keywords[i]))
            return i;
    return -1;
}

// The text rules: cut, line ends as LF, nothing below 32 but TAB and LF, and
// only characters of one byte in the ANSI code page.
std::u16string NormaliseText(const std::u16string& text) {
    if (text.empty())
        return {};
    // Pairs are folded before single CRs, otherwise CR LF would become two line feeds. A pair
    // split by the cut at 32700 leaves a lone CR, which the next step turns into LF.
    std::u16string t = base::Replace(text.substr(0, 32700), u"\r\n", u"\n");
    std::replace(t.begin(), t.end(), u'\r', u'\n');
    for (char16_t c : t) {
        const int code = AnsiCode(c);
        // One unacceptable character empties the whole text instead of being dropped from it. The
        // callers still store the property, with an empty text.
        if (code < 0 || (code < 32 && code != 9 && code != 10))
            return {};
    }
    return t;
}

// Numbers and dates are formatted as text and an empty value becomes an empty text. Kinds not
// listed here give false, and the output is then left alone.
bool ValueText(const PngValue& v, std::u16string& out) {
    if (const auto* s = std::get_if<std::u16string>(&v)) {
        out = *s;
    } else if (const auto* i = std::get_if<int32_t>(&v)) {
        out = base::CStr(static_cast<int64_t>(*i));
    } else if (const auto* d = std::get_if<double>(&v)) {
        out = base::CStr(*d);
    } else if (const auto* dt = std::get_if<codecs::PngDate>(&v)) {
        out = base::FormatStamp(dt->Value);
    } else if (std::holds_alternative<std::monostate>(v)) {
        out.clear();
    } else {
        return false;
    }
    return true;
}

// Integers pass unchanged, doubles and numeric text go through CLng, and an empty value counts as
// 0. Text that does not parse, infinities and NaN give false.
bool ValueLong(const PngValue& v, int32_t& out) {
    double d = 0;
    if (const auto* i = std::get_if<int32_t>(&v)) {
        out = *i;
        return true;
    }
    if (const auto* x = std::get_if<double>(&v)) {
        d = *x;
    } else if (const auto* s = std::get_if<std::u16string>(&v)) {
        const auto n = base::ParseNumber(*s);
        if (!n)
            return false;
        d = *n;
    } else if (std::holds_alternative<std::monostate>(v)) {
        d = 0;
    } else {
        return false;
    }
    if (!std::isfinite(d) || d < -2147483648.5 || d > 2147483647.5)
        return false;
    out = base::CLng(d);
    return true;
}

// Accepts a date or text that parses as one. Plain numbers are refused, although dates are held as
// a double internally.
bool ValueDate(const PngValue& v, double& out) {
    if (const auto* dt = std::get_if<codecs::PngDate>(&v)) {
        out = dt->Value;
        return true;
    }
    if (const auto* s = std::get_if<std::u16string>(&v)) {
        const auto d = base::ParseDate(*s);
        if (!d)
            return false;
        out = *d;
        return true;
    }
    return false;
}

// PNG integers are big-endian, so the highest byte goes first: 258 is appended as 0, 0, 1, 2.
void Put32(std::vector<uint8_t>& b, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8)
        b.push_back(static_cast<uint8_t>(v >> s));
}

// Prediction of byte i of a row by filter type f.
inline int Predict(int f, const uint8_t* row, const uint8_t* up, std::size_t i, std::size_t bpp) {
    // Neighbours outside the image count as 0, as the PNG filters require. The left neighbour is
    // bpp bytes back, the same channel of the previous pixel, not the previous byte.
    const int left = i >= bpp ? row[i - bpp] : 0;
    const int above = up ? up[i] : 0;
    const int corner = up && i >= bpp ? up[i - bpp] : 0;
    switch (f) {
    case 1:
        return left;
    case 2:
        return above;
    case 3:
        // The sum is formed as int, so it cannot wrap before halving. Left 7 and above 4 predict
        // 5.
        return (left + above) >> 1;
    case 4:
        return codecs::PaethPredictor(left, above, corner);
    default:
        return 0;
    }
}

// One save's working state.
class PngEncoder {
public:
    // The image and the library are kept by reference, so both must outlive the encoder. Either
    // PaletteAttempt must have succeeded or TrueColor must have run before Filter is called,
    // because they set up raw_, bpp_ and rowBytes_.
    PngEncoder(const codecs::PngSourceImage& image, const codecs::ZlibLibrary& zlib)
        : image_(image), zlib_(zlib), width_(static_cast<std::size_t>(image.Width)) {}

    // y counts from the top of the picture whatever the memory order. In a bottom-up image of
    // height 10, row 0 is memory row 9. Rows are taken as width * 4 bytes without padding.
    const uint8_t* Row(int32_t y) const {
        const int32_t memRow = image_.Order == codecs::RowOrder::TopDown ? y : image_.Height - 1 - y;
        return image_.Pixels + static_cast<std::size_t>(memRow) * width_ * 4;
    }

    // The palette attempt: palette (3) or greyscale (0); false beyond 256 values.
    bool PaletteAttempt() {
        std::vector<int32_t> values;
        values.reserve(257);
        int32_t last = 0;
        bool haveLast = false;
        for (int32_t y = 0; y < image_.Height; ++y) {
            const uint8_t* r = Row(y);
            for (std::size_t x = 0; x < width_; ++x) {
                int32_t v;
                std::memcpy(&v, r + x * 4, 4);
                // Runs of equal pixels skip the search, which matters because this loop visits the
                // whole image.
                if (haveLast && v == last)
                    continue;
                last = v;
                haveLast = true;
                // The list stays sorted and free of duplicates. The comparison is signed, so
                // alphas 128 to 255 sort before 0 to 127; indexOf must search with the same order.
                auto at = std::lower_bound(values.begin(), values.end(), v);
                if (at != values.end() && *at == v)
                    continue;
                // The 257th distinct value ends the attempt. This is the one failing exit and it
                // comes before any member is changed, so TrueColor starts from the initial state.
                if (values.size() == 256)
                    return false;
                values.insert(at, v);
            }
        }
        const std::size_t n = values.size();
        const bool noAlpha = image_.Alpha == AlphaTypeEnum::AlphaNone;
        std::vector<int> alpha(n);
        int nonOpaque = 0, onlyNonOpaque = -1;
        for (std::size_t i = 0; i < n; ++i) {
            // For an image declared without alpha the fourth byte is ignored and every entry
            // counts as opaque.
            alpha[i] = noAlpha ? 255 : static_cast<int>(static_cast<uint32_t>(values[i]) >> 24);
            if (alpha[i] != 255) {
                ++nonOpaque;
                onlyNonOpaque = static_cast<int>(i);
            }
        }
        // Three cases are told apart here: -1 when all entries are opaque, a positive number for
        // exactly one non-opaque entry, and 0 for several, which rules out greyscale. In the
        // palette form the number itself is not used later, just whether it differs from -1, which
        // makes SaveAsPNG write tRNS.
        key_ = nonOpaque == 0 ? -1 : nonOpaque == 1 ? onlyNonOpaque + 1 : 0;
        auto channel = [&](std::size_t i, int shift) {
            return (static_cast<uint32_t>(values[i]) >> shift) & 0xFF;
        };
        // Greyscale needs grey entries and, of the non-opaque ones, only fully
        // transparent entries (a grey key marks one level as fully transparent).
        bool grey = key_ != 0;
        for (std::size_t i = 0; grey && i < n; ++i) {
            if (channel(i, 0) != channel(i, 8) || channel(i, 0) != channel(i, 16))
                grey = false;
            if (alpha[i] != 255 && alpha[i] != 0)
                grey = false;
        }
        raw_.assign(width_ * static_cast<std::size_t>(image_.Height), 0);
        bpp_ = 1;
        rowBytes_ = width_;
        // The value must be in the list, which holds here because the list was collected from the
        // same pixels.
        auto indexOf = [&](int32_t v) {
            return static_cast<std::size_t>(std::lower_bound(values.begin(), values.end(), v) -
                                            values.begin());
        };
        // The grey key: a level that no visible pixel uses. Without one, an
        // image with a transparent colour takes the palette form instead.
        if (grey && !noAlpha) {
            std::array<bool, 256> used{};
            for (std::size_t i = 0; i < n; ++i) {
                const uint32_t level = channel(i, 0);
                // A fully transparent pixel stored as zero does not occupy level 0, since it will
                // be rewritten with the key. With opaque levels 0 and 1 and one transparent zero
                // value, levels 0 and 1 are used, so the key becomes 2 and the transparent pixels
                // are written as 2.
                if (level != 0 || alpha[i] != 0)
                    used[level] = true;
            }
            int free = -1;
            for (int level = 0; level < 256 && free < 0; ++level)
                if (!used[level])
                    free = level;
            // A free level is taken even when every entry is opaque; no pixel uses it then. With
            // all 256 levels in use, an opaque image goes without a key, while one with a
            // transparent entry gives up greyscale.
            if (free >= 0)
                key_ = free;
            else if (nonOpaque == 0)
                key_ = -1;
            else
                grey = false;
        }
        if (grey) {
            ColorType = 0;
            for (int32_t y = 0; y < image_.Height; ++y) {
                const uint8_t* r = Row(y);
                uint8_t* out = raw_.data() + static_cast<std::size_t>(y) * width_;
                for (std::size_t x = 0; x < width_; ++x) {
                    const bool visible = noAlpha || r[x * 4 + 3] != 0;
                    // Transparent pixels take the key level, so the single grey value in tRNS
                    // covers them all. Visible pixels never have that level, because it was chosen
                    // from the unused ones.
                    out[x] = visible ? r[x * 4] : static_cast<uint8_t>(std::max(key_, 0));
                }
            }
            return true;
        }
        ColorType = 3;
        // Palette order: non-opaque entries first (ascending), then the opaque
        // ones descending; all ascending when every entry is opaque.
        std::vector<std::size_t> order;
        if (nonOpaque == 0) {
            for (std::size_t i = 0; i < n; ++i)
                order.push_back(i);
        } else {
            // tRNS lists alphas from entry 0 on, and entries beyond its end are opaque. With the
            // non-opaque entries first, a 200-colour palette with one transparent colour needs a
            // tRNS of 1 byte instead of up to 200.
            for (std::size_t i = 0; i < n; ++i)
                if (alpha[i] != 255)
                    order.push_back(i);
            for (std::size_t i = n; i-- > 0;)
                if (alpha[i] == 255)
                    order.push_back(i);
        }
        // Maps the position in the sorted list to the position in the palette. A byte is enough
        // because there are at most 256 entries.
        std::vector<uint8_t> paletteIndex(n);
        for (std::size_t p = 0; p < n; ++p)
            paletteIndex[order[p]] = static_cast<uint8_t>(p);
        for (std::size_t p = 0; p < n; ++p) {
            const std::size_t i = order[p];
            const int a = alpha[i];
            const int r = static_cast<int>(channel(i, 16)), g = static_cast<int>(channel(i, 8)),
                      b = static_cast<int>(channel(i, 0));
            if (a == 255) {
                palette_.insert(palette_.end(),
                                {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)});
            } else if (a == 0) {
                palette_.insert(palette_.end(), {0, 0, 0});
            } else {
                // PNG stores straight colour, while the source pixels are premultiplied, so partly
                // transparent entries are converted back.
                palette_.insert(palette_.end(),
                                {gdi::UnpremultiplyTruncated(r, a), gdi::UnpremultiplyTruncated(g, a),
                                 gdi::UnpremultiplyTruncated(b, a)});
            }
            if (a != 255)
                trns_.push_back(static_cast<uint8_t>(a));
        }
        for (int32_t y = 0; y < image_.Height; ++y) {
            const uint8_t* r = Row(y);
            uint8_t* out = raw_.data() + static_cast<std::size_t>(y) * width_;
            // The last value and its index are remembered, so a run of equal pixels needs one
            // binary search.
            int32_t lastV = 0;
            uint8_t lastIndex = 0;
            bool cached = false;
            for (std::size_t x = 0; x < width_; ++x) {
                int32_t v;
                std::memcpy(&v, r + x * 4, 4);
                if (!cached || v != lastV) {
                    lastV = v;
                    lastIndex = paletteIndex[indexOf(v)];
                    cached = true;
                }
                out[x] = lastIndex;
            }
        }
        return true;
    }

    // RGB with or without a grey colour key, or RGBA.
    void TrueColor() {
        const bool noAlpha = image_.Alpha == AlphaTypeEnum::AlphaNone;
        ColorType = 2;
        key_ = -1;
        if (!noAlpha) {
            ColorType = 6;
            // A single partly transparent pixel settles the matter: a colour key can express full
            // transparency alone, so the image stays RGBA.
            bool partial = false;
            // Looks for a level that one channel never uses in visible pixels, trying bytes 0, 1
            // and 2 in turn. If no opaque pixel has blue 7, the colour (7, 7, 7) cannot occur
            // among them, so key 7 is unambiguous and the alpha channel can be dropped. If all
            // three channels use all 256 levels, RGBA remains.
            for (int shift = 0; shift < 3 && !partial; ++shift) {
                std::array<bool, 256> used{};
                int count = 0;
                for (int32_t y = 0; y < image_.Height && !partial; ++y) {
                    const uint8_t* r = Row(y);
                    for (std::size_t x = 0; x < width_; ++x) {
                        const uint8_t a = r[x * 4 + 3];
                        if (a == 0)
                            continue;
                        if (a != 255) {
                            partial = true;
                            break;
                        }
                        const uint8_t c = r[x * 4 + static_cast<std::size_t>(shift)];
                        if (!used[c]) {
                            used[c] = true;
                            ++count;
                        }
                    }
                }
                if (!partial && count < 256) {
                    key_ = static_cast<int32_t>(std::find(used.begin(), used.end(), false) - used.begin());
                    ColorType = 2;
                    break;
                }
            }
        }
        bpp_ = ColorType == 2 ? 3 : 4;
        rowBytes_ = width_ * bpp_;
        raw_.assign(rowBytes_ * static_cast<std::size_t>(image_.Height), 0);
        for (int32_t y = 0; y < image_.Height; ++y) {
            const uint8_t* r = Row(y);
            uint8_t* out = raw_.data() + static_cast<std::size_t>(y) * rowBytes_;
            for (std::size_t x = 0; x < width_; ++x, out += bpp_) {
                const uint8_t* p = r + x * 4;
                const int a = p[3];
                if (ColorType == 2) {
                    if (a == 255) {
                        out[0] = p[2], out[1] = p[1], out[2] = p[0];
                    } else if (a == 0) {
                        const uint8_t k = key_ >= 0 ? static_cast<uint8_t>(key_) : 255;
                        out[0] = out[1] = out[2] = k;
                    } else {
                        out[0] = gdi::UnpremultiplyTruncated(p[2], a),
                        out[1] = gdi::UnpremultiplyTruncated(p[1], a),
                        out[2] = gdi::UnpremultiplyTruncated(p[0], a);
                    }
                } else if (a == 255) {
                    out[0] = p[2], out[1] = p[1], out[2] = p[0], out[3] = 255;
                } else if (a != 0) {
                    // Fully transparent RGBA pixels reach no branch and keep the four zero bytes
                    // written by raw_.assign.
                    out[0] = gdi::UnpremultiplyTruncated(p[2], a),
                    out[1] = gdi::UnpremultiplyTruncated(p[1], a),
                    out[2] = gdi::UnpremultiplyTruncated(p[0], a);
                    out[3] = static_cast<uint8_t>(a);
                }
            }
        }
    }

    // The filtered block: one filter byte and the row's bytes, top row first.
    std::vector<uint8_t> Filter(int32_t method) const {
        // SetProperty stores any integer as the method, so values out of range are replaced by the
        // default here.
        if (method < 0 || method > 6)
            method = filterDefault;
        int fixed = -1; // the filter type used on every row, -1 for adaptive
        // By default greyscale and palette rows stay unfiltered, as neighbouring palette indexes
        // say little about each other, while RGB and RGBA rows use Paeth. The other fixed methods
        // are numbered one above their PNG filter type.
        if (method == filterDefault)
            fixed = ColorType == 0 || ColorType == 3 ? 0 : 4;
        else if (method != filterAdaptive)
            fixed = method - 1;
        const std::size_t n = rowBytes_;
        std::vector<uint8_t> block((n + 1) * static_cast<std::size_t>(image_.Height));
        for (int32_t y = 0; y < image_.Height; ++y) {
            const uint8_t* row = raw_.data() + static_cast<std::size_t>(y) * n;
            // Predictions use the unfiltered rows in raw_, which this method leaves unchanged. A
            // decoder predicts from restored bytes, so filtering in place would give it different
            // neighbours.
            const uint8_t* up = y > 0 ? row - n : nullptr;
            int f = fixed;
            if (f < 0)
                f = ChooseFilter(row, up);
            uint8_t* out = block.data() + static_cast<std::size_t>(y) * (n + 1);
            out[0] = static_cast<uint8_t>(f);
            // The cast keeps the difference modulo 256, which a decoder undoes by adding: byte 3
            // with prediction 5 is stored as 254, and 254 + 5 gives 3 again.
            for (std::size_t i = 0; i < n; ++i)
                out[i + 1] = static_cast<uint8_t>(row[i] - Predict(f, row, up, i, bpp_));
        }
        return block;
    }

    // Picks the filter with the smallest sum of absolute differences, taken before they wrap to a
    // byte. For a first row 10, 12, 14 with one byte per pixel, type 0 sums to 36 and type 1 to 10
    // + 2 + 2 = 14, so type 1 wins.
    int ChooseFilter(const uint8_t* row, const uint8_t* up) const {
        const std::size_t n = rowBytes_;
        // The starting limit is 254 per byte. If every candidate exceeds it, type 0 stays chosen.
        uint64_t best = 254 * static_cast<uint64_t>(n);
        int chosen = 0;
        // The top row has nothing above it, so just types 0 and 1 are compared there.
        const int candidates = up ? 5 : 2;
        for (int f = 0; f < candidates; ++f) {
            uint64_t sum = 0;
            bool abandoned = false;
            for (std::size_t i = 0; i < n; ++i) {
                sum += static_cast<uint64_t>(std::abs(row[i] - Predict(f, row, up, i, bpp_)));
                if (sum > best) {
                    abandoned = true;
                    break;
                }
            }
            if (abandoned)
                continue;
            // Zero is raised to 1, so the best sum never drops below 1. Equal sums go to the later
            // filter, which means that a filter with sum 1 still replaces an earlier one with sum
            // 0.
            if (sum == 0)
                sum = 1;
            if (sum <= best) {
                best = sum;
                chosen = f;
            }
        }
        return chosen;
    }

    bool Compress(const uint8_t* data, std::size_t n, std::vector<uint8_t>& out) const {
        // zlib needs room for data that does not shrink. The buffer is 1% plus 12 bytes larger
        // than the input: 1000 bytes get 1022.
        unsigned long capacity =
            static_cast<unsigned long>(std::llround(static_cast<double>(n) + n * 0.01 + 12));
        out.assign(capacity, 0);
        // capacity goes in as the buffer size and comes back as the compressed size. Level 9, the
        // strongest, can be requested through compress2; the older compress has no level argument.
        const int32_t rc = zlib_.HasCompress2() ? zlib_.Compress2(out.data(), &capacity, data, n, 9)
                                                : zlib_.Compress(out.data(), &capacity, data, n);
        if (rc != 0)
            return false;
        out.resize(capacity);
        return true;
    }

    // Appends length, type, data and CRC. The length counts the data alone, while the CRC covers
    // type and data, hence the start taken after the length and the size plus 4.
    void Chunk(std::vector<uint8_t>& file, const char* type, const std::vector<uint8_t>& data) const {
        Put32(file, static_cast<uint32_t>(data.size()));
        const std::size_t start = file.size();
        file.insert(file.end(), type, type + 4);
        file.insert(file.end(), data.begin(), data.end());
        Put32(file, zlib_.Crc32(0, file.data() + start, static_cast<uint32_t>(data.size() + 4)));
    }

    int ColorType = 0;
    // -1 means that no tRNS chunk is written. For colour types 0 and 2 it is the grey level that
    // marks transparent pixels; for type 3 any other value just says that trns_ is in use.
    int32_t key_ = -1;
    std::vector<uint8_t> palette_; // R, G, B per entry
    std::vector<uint8_t> trns_;    // palette images: the alphas of the leading non-opaque entries

private:
    const codecs::PngSourceImage& image_;
    const codecs::ZlibLibrary& zlib_;
    std::size_t width_;
    std::size_t bpp_ = 1;
    std::size_t rowBytes_ = 0;
    // The unfiltered samples, top row first, rowBytes_ per row, without filter bytes.
    std::vector<uint8_t> raw_;
};

// Keyword, a zero byte as separator, then the text without a terminator. With an empty text it
// gives the common start of a tEXt or zTXt body.
std::vector<uint8_t> TextChunk(const std::u16string& keyword, const std::u16string& text) {
    const std::string k = base::Utf16ToGbk(keyword);
    const std::string t = base::Utf16ToGbk(text);
    std::vector<uint8_t> b(k.begin(), k.end());
    b.push_back(0);
    b.insert(b.end(), t.begin(), t.end());
    return b;
}

} // namespace

cPNGwriter::cPNGwriter(codecs::ZlibUse zlibUse) : zlibUse_(zlibUse) {}

// Checks and converts the value first and sets the flag last, so a false result leaves the earlier
// value in force. SaveAsPNG decides by the flag, not by whether a text is empty.
bool cPNGwriter::SetProperty(ePngProperties PropertyID, const PngValue& PropertyValue,
                             const std::u16string& Caption_Misc) {
    if (std::holds_alternative<codecs::PngNull>(PropertyValue) ||
        std::holds_alternative<codecs::PngObject>(PropertyValue))
        return false;
    if (!IsPropertyID(PropertyID))
        return false;
    switch (PropertyID) {
    case pngProp_Miscellaneous: {
        std::u16string keyword;
        if (!NormaliseKeyword(Caption_Misc, keyword))
            return false;
        // A caption that matches a standard keyword is passed on to that property, so "author"
        // sets Author and creates no free entry. The call nests one level deep, as the new id is a
        // keyword's own.
        const int named = NamedKeyword(keyword);
        if (named >= 0)
            return SetProperty(static_cast<ePngProperties>(1 << named), PropertyValue, {});
        std::u16string text;
        if (!ValueText(PropertyValue, text))
            return false;
        text = NormaliseText(text);
        auto it = std::find_if(misc_.begin(), misc_.end(),
                               [&](const MiscEntry& e) { return base::EqualsNoCase(e.Keyword, keyword); });
        // Keywords are unique without regard to case. Setting one again replaces the entry,
        // including the spelling of its keyword.
        if (it != misc_.end())
            *it = {keyword, text};
        else
            misc_.push_back({keyword, text});
        PropertyFlags |= pngProp_Miscellaneous;
        return true;
    }
    case pngProp_DateTimeModified: {
        double date = 0;
        if (!ValueDate(PropertyValue, date))
            return false;
        modified_ = date;
        PropertyFlags |= pngProp_DateTimeModified;
        return true;
    }
    case pngProp_DefaultBkgColor: {
        int32_t colour = 0;
        if (!ValueLong(PropertyValue, colour))
            return false;
        // The low byte is red, then green, then blue. Clearing the top byte also keeps the stored
        // value from ever being negative, so GetProperty can use -1 for "not set".
        BkgdColor = static_cast<uint32_t>(colour) & 0x00FFFFFFu;
        PropertyFlags |= pngProp_DefaultBkgColor;
        return true;
    }
    case pngProp_FilterMethod: {
        int32_t method = 0;
        if (!ValueLong(PropertyValue, method))
            return false;
        FilterMethod = method;
        PropertyFlags |= pngProp_FilterMethod;
        return true;
    }
    default: {
        std::u16string text;
        if (!ValueText(PropertyValue, text))
            return false;
        // KeywordIndex must not give -1 here. The ids that are not keywords therefore need their
        // own case above.
        PropertyTexts[KeywordIndex(PropertyID)] = NormaliseText(text);
        PropertyFlags |= static_cast<uint32_t>(PropertyID);
        return true;
    }
    }
}

// Gives false when the id is invalid or its flag is not set, so removing something twice fails the
// second time.
bool cPNGwriter::RemoveProperty(ePngProperties PropertyID, const std::u16string& Caption_Misc) {
    if (!IsPropertyID(PropertyID) || !(PropertyFlags & static_cast<uint32_t>(PropertyID)))
        return false;
    switch (PropertyID) {
    case pngProp_Miscellaneous: {
        std::u16string keyword;
        if (!NormaliseKeyword(Caption_Misc, keyword))
            return false;
        const int named = NamedKeyword(keyword);
        if (named >= 0)
            return RemoveProperty(static_cast<ePngProperties>(1 << named), {});
        auto it = std::find_if(misc_.begin(), misc_.end(),
                               [&](const MiscEntry& e) { return e.Keyword == keyword; });
        if (it == misc_.end())
            return false;
        *it = misc_.back();
        // The last entry has been copied over the removed one, so the order of the remaining
        // entries, which is also their order in the saved PNG, can change.
        misc_.pop_back();
        if (misc_.empty())
            PropertyFlags &= ~static_cast<uint32_t>(pngProp_Miscellaneous);
        return true;
    }
    case pngProp_DefaultBkgColor:
        break;
    case pngProp_FilterMethod:
        // The value must be reset as well as the flag, because GetProperty returns FilterMethod
        // without looking at the flag.
        FilterMethod = 0;
        break;
    case pngProp_DateTimeModified:
        modified_ = 0;
        break;
    default:
        PropertyTexts[KeywordIndex(PropertyID)].clear();
        break;
    }
    PropertyFlags &= ~static_cast<uint32_t>(PropertyID);
    return true;
}

// Unset properties give a stand-by value of their usual type: an empty text, date 0, or -1 for the
// background colour. An invalid id gives a default-constructed value.
PngValue cPNGwriter::GetProperty(ePngProperties PropertyID, const std::u16string& Caption_Misc) const {
    if (!IsPropertyID(PropertyID))
        return {};
    const bool set = (PropertyFlags & static_cast<uint32_t>(PropertyID)) != 0;
    switch (PropertyID) {
    case pngProp_Miscellaneous: {
        std::u16string keyword;
        if (set && NormaliseKeyword(Caption_Misc, keyword)) {
            const int named = NamedKeyword(keyword);
            if (named >= 0)
                return GetProperty(static_cast<ePngProperties>(1 << named), {});
            for (const MiscEntry& e : misc_)
                if (base::EqualsNoCase(e.Keyword, keyword))
                    return e.Text;
        }
        return std::u16string();
    }
    case pngProp_DateTimeModified:
        return codecs::PngDate{set ? modified_ : 0.0};
    case pngProp_DefaultBkgColor:
        return set ? static_cast<int32_t>(BkgdColor) : int32_t{-1};
    case pngProp_FilterMethod:
        return FilterMethod;
    default:
        return set ? PropertyTexts[KeywordIndex(PropertyID)] : std::u16string();
    }
}

// With a file name the PNG goes to disk and output is not touched. Without one it goes to output,
// which is emptied if encoding fails; the early exits for a bad image or missing zlib leave output
// as it was.
bool cPNGwriter::SaveAsPNG(const codecs::PngSourceImage& image, const std::u16string& FileName,
                           std::vector<uint8_t>& output) {
    if (!image.Pixels || image.Width < 1 || image.Height < 1)
        return false;
    codecs::ZlibLibrary zlib;
    if (zlibUse_ == codecs::ZlibUse::Never)
        return false;
    // Both library names are tried for compress2 before either is accepted with plain compress, so
    // the stronger compression wins over the preferred name.
    if (!zlib.Bind("zlib1.dll", "compress2") && !zlib.Bind("zlib.dll", "compress2") &&
        !zlib.Bind("zlib1.dll", "compress") && !zlib.Bind("zlib.dll", "compress"))
        return false;
    std::vector<uint8_t> file;
    bool ok = false;
    try {
        PngEncoder enc(image, zlib);
        if (!enc.PaletteAttempt())
            enc.TrueColor();

        const uint8_t sig[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
        file.assign(sig, sig + 8);
        std::vector<uint8_t> ihdr;
        Put32(ihdr, static_cast<uint32_t>(image.Width));
        Put32(ihdr, static_cast<uint32_t>(image.Height));
        // Bit depth 8, the colour type, then compression 0, filter method 0 and no interlacing.
        // The depth is 8 even for a two-colour palette, as raw_ holds one byte per sample.
        ihdr.insert(ihdr.end(), {8, static_cast<uint8_t>(enc.ColorType), 0, 0, 0});
        enc.Chunk(file, "IHDR", ihdr);
        // The index serves as flag bit, keyword and text position at once. A property set to an
        // empty text is still written.
        auto text = [&](int index) {
            if (PropertyFlags & (1u << index))
                enc.Chunk(file, "tEXt", TextChunk(Keywords[index], PropertyTexts[index]));
        };
        text(0);
        text(1);
        // Background: for a palette image an entry found or appended.
        const uint8_t bkR = BkgdColor & 0xFF, bkG = (BkgdColor >> 8) & 0xFF, bkB = (BkgdColor >> 16) & 0xFF;
        std::vector<uint8_t> bkgd;
        // This must run before PLTE is written, since it may add an entry to the palette.
        if (PropertyFlags & pngProp_DefaultBkgColor) {
            if (enc.ColorType == 3) {
                const std::size_t entries = enc.palette_.size() / 3;
                std::size_t found = entries;
                for (std::size_t i = 0; i < entries && found == entries; ++i)
                    if (enc.palette_[i * 3] == bkR && enc.palette_[i * 3 + 1] == bkG &&
                        enc.palette_[i * 3 + 2] == bkB)
                        found = i;
                // The appended colour gets index entries, the value found already has. It lies
                // beyond the end of tRNS and is therefore opaque. With 256 entries and no match,
                // found is 256 and no bKGD is written.
                if (found == entries && entries < 256)
                    enc.palette_.insert(enc.palette_.end(), {bkR, bkG, bkB});
                if (found < 256)
                    bkgd = {static_cast<uint8_t>(found)};
            } else if (enc.ColorType == 0) {
                bkgd = {0, bkR};
            } else {
                // bKGD samples take two bytes at any bit depth, so at depth 8 the high byte is 0.
                // The same holds for the tRNS colour keys below.
                bkgd = {0, bkR, 0, bkG, 0, bkB};
            }
        }
        if (enc.ColorType == 3)
            enc.Chunk(file, "PLTE", enc.palette_);
        if (!bkgd.empty())
            enc.Chunk(file, "bKGD", bkgd);
        // PNG requires tRNS after PLTE and before IDAT, which fixes its place here.
        if (enc.key_ != -1) {
            const auto k = static_cast<uint8_t>(enc.key_);
            if (enc.ColorType == 0)
                enc.Chunk(file, "tRNS", {0, k});
            else if (enc.ColorType == 2)
                enc.Chunk(file, "tRNS", {0, k, 0, k, 0, k});
            else if (enc.ColorType == 3)
                enc.Chunk(file, "tRNS", enc.trns_);
        }
        const int32_t method = (PropertyFlags & pngProp_FilterMethod) ? FilterMethod : filterDefault;
        std::vector<uint8_t> block = enc.Filter(method);
        std::vector<uint8_t> idat;
        // A compression failure is thrown so that it takes the same way out as a real shortage of
        // memory: the handler below turns both into a false result.
        if (!enc.Compress(block.data(), block.size(), idat))
            throw std::bad_alloc();
        block = {};
        enc.Chunk(file, "IDAT", idat);
        idat = {};
        if (PropertyFlags & pngProp_DateTimeModified) {
            const base::DateParts d = base::FromAutomationDate(modified_);
            // The year takes two bytes, high byte first: 2024 is written as 7, 232. The other
            // parts take one byte each.
            enc.Chunk(file, "tIME",
                      {static_cast<uint8_t>(d.Year >> 8), static_cast<uint8_t>(d.Year),
                       static_cast<uint8_t>(d.Month), static_cast<uint8_t>(d.Day),
                       static_cast<uint8_t>(d.Hour), static_cast<uint8_t>(d.Minute),
                       static_cast<uint8_t>(d.Second)});
        }
        for (int i = 2; i < 10; ++i)
            text(i);
        for (const MiscEntry& e : misc_) {
            std::vector<uint8_t> body = TextChunk(e.Keyword, {});
            std::vector<uint8_t> z;
            const std::string t = base::Utf16ToGbk(e.Text);
            // Free texts above 1024 characters are compressed. If that fails the text is written
            // uncompressed as tEXt, so the save goes on.
            if (e.Text.size() > 1024 &&
                enc.Compress(reinterpret_cast<const uint8_t*>(t.data()), t.size(), z)) {
                // zTXt has a compression method byte between the separator and the data; 0 stands
                // for zlib's deflate.
                body.push_back(0);
                body.insert(body.end(), z.begin(), z.end());
                enc.Chunk(file, "zTXt", body);
            } else {
                body.insert(body.end(), t.begin(), t.end());
                enc.Chunk(file, "tEXt", body);
            }
        }
        enc.Chunk(file, "IEND", {});
        ok = true;
    } catch (const std::exception&) {
        ok = false;
    }
    if (!FileName.empty()) {
        // The file is written in one go after encoding has succeeded, so a failed encoding does
        // not touch an existing file of that name.
        return ok && base::WriteFileBytes(base::ToPath(FileName), file.data(), file.size());
    }
    if (ok)
        output = std::move(file);
    else
        output.clear();
    return ok;
}

} // namespace pixmora
