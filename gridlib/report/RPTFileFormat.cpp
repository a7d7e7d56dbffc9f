#include "gridlib/report/RPTFileFormat.h"

#include <algorithm>
#include <array>
#include <bit>
#include <concepts>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>

#include "platform/base/ErrorInfo.h"
#include "platform/base/Numbers.h"
#include "platform/base/Text.h"

namespace tavorin::RPTFile {
namespace {

constexpr char16_t Source[] = u"RPTPages";

// --- the fields of each record, in file order -------------------------------------------

// The fields of a cell after its own (range and text).
template <class S, class F>
[[gnu::always_inline]] inline void StyleFields(S& c, F& f) {
    f(c.CellType), f(c.EditType), f(c.SubTexts), f(c.ForeColor);
    f(c.LeftDiagonal), f(c.RightDiagonal), f(c.RightBorderLine), f(c.BottomBorderLine), f(c.CellUnderline);
    f(c.HorzAlign), f(c.VertAlign), f(c.MultiLine), f(c.FontName), f(c.FontSize);
    f(c.FontUnderline), f(c.FontItalic), f(c.FontBold), f(c.FontStrikethru), f(c.ShrinkToFit);
    f(c.CellFontWidthScale), f(c.Parameter), f(c.ToolTipText), f(c.Tag), f(c.TagLong), f(c.TagString);
    f(c.FormulaID), f(c.RelativeFormulaIDs), f(c.GradingID), f(c.GradingWeight), f(c.GradingScore);
    f(c.Encrypted);
}

template <class R, class F>
requires std::same_as<std::remove_const_t<R>, RPTCellStyle>
void Fields(R& c, F& f) {
    StyleFields(c, f);
}

template <class R, class F>
requires std::same_as<std::remove_const_t<R>, RPTCellRecord>
void Fields(R& c, F& f) {
    f(c.RangeID), f(c.Text);
    StyleFields(c, f);
}

template <class R, class F>
requires std::same_as<std::remove_const_t<R>, RPTRowRecord>
void Fields(R& r, F& f) {
    f(r.Height), f(r.Top);
}

template <class R, class F>
requires std::same_as<std::remove_const_t<R>, RPTColRecord>
void Fields(R& r, F& f) {
    f(r.Width), f(r.Left);
}

template <class R, class F>
requires std::same_as<std::remove_const_t<R>, RPTRangeRecord>
void Fields(R& r, F& f) {
    f(r.BeginRow), f(r.BeginCol), f(r.EndRow), f(r.EndCol), f(r.Cell);
}

template <class R, class F>
requires std::same_as<std::remove_const_t<R>, RPTRegionRecord>
void Fields(R& g, F& f) {
    f(g.Key), f(g.RowsCount), f(g.Rows), f(g.ColsCount), f(g.Cols), f(g.Cells), f(g.RangesCount), f(g.Ranges);
    f(g.ColHeaderRowsCount), f(g.GridLines), f(g.GridColor), f(g.BorderLineWidthBymm),
        f(g.InsideLineWidthBymm);
    f(g.HorzOffset), f(g.Left), f(g.Width), f(g.Top), f(g.Height);
}

template <class R, class F>
requires std::same_as<std::remove_const_t<R>, RPTBMPRecord>
void Fields(R& b, F& f) {
    f(b.Key), f(b.Left), f(b.Top), f(b.Width), f(b.Height), f(b.Size), f(b.Data);
}

template <class R, class F>
requires std::same_as<std::remove_const_t<R>, RPTPageRecord>
void Fields(R& p, F& f) {
    f(p.DrawingCatalogValueSpe), f(p.DrawingAllPagesCode), f(p.DrawingAllPagesCount);
    f(p.DrawingBeginRsOrderNo), f(p.DrawingEndRsOrderNo), f(p.DrawingPageCode), f(p.DrawingPageCount);
    f(p.DrawingCatalogValue), f(p.DrawingBeginRowBase0), f(p.MainRsTableName), f(p.AuxRsTableNames);
    f(p.PagingMethod), f(p.PagingCatalogName), f(p.DrawingSourceCodes), f(p.CostFileKey), f(p.SegmentKey);
    f(p.ItemKey), f(p.ReportType), f(p.PageID), f(p.ComposingTitle), f(p.ComposingTitleColor);
    f(p.ComposingTitleFontName), f(p.ComposingTitleFontSize), f(p.ComposingTitleFontUnderline);
    f(p.ComposingTitleFontItalic), f(p.ComposingTitleFontBold), f(p.ComposingTitleFontStrikethru), f(p.Key);
    f(p.Parameter), f(p.Tag), f(p.PageType), f(p.ComposingText), f(p.ComposingTextColor);
    f(p.ComposingCharPosCollection), f(p.ComposingFontName), f(p.ComposingFontSize);
    f(p.ComposingFontUnderline), f(p.ComposingFontItalic), f(p.ComposingFontBold),
        f(p.ComposingFontStrikethru);
    f(p.OffsetL), f(p.OffsetT), f(p.OffsetR), f(p.OffsetB), f(p.Empty), f(p.LayoutChanged), f(p.BackColor);
    f(p.RegionsCount), f(p.Regions), f(p.RightMargin), f(p.BottomMargin), f(p.DrawPageNumber);
    f(p.AutoPageNumber), f(p.PageNumber), f(p.PageNumberPrefix), f(p.PageNumberSuffix), f(p.ReservedText);
    f(p.BMPsCount), f(p.BMPs);
}

template <class T>
concept Record = requires(T& r, int (&f)(int)) {
    Fields(r, f);
};

// Variant type codes.
enum : uint16_t {
    vtEmpty = 0,
    vtNull = 1,
    vtI2 = 2,
    vtI4 = 3,
    vtR4 = 4,
    vtR8 = 5,
    vtCy = 6,
    vtDate = 7,
    vtBStr = 8,
    vtBool = 11,
    vtUI1 = 17
};

// Distinct non-ASCII texts remembered by one writer or reader.
constexpr std::size_t MemoLimit = 4096;

bool IsAscii(std::u16string_view text) {
    for (char16_t c : text) {
        if (c >= 0x80)
            return false;
    }
    return true;
}

// --- writing ---------------------------------------------------------------------------------

class Writer {
public:
    explicit Writer(std::vector<uint8_t>& out) : out_(out) {}

    void operator()(uint8_t v) { out_.push_back(v); }
    void operator()(uint16_t v) { Little(v); }
    void operator()(int16_t v) { Little(static_cast<uint16_t>(v)); }
    void operator()(uint32_t v) { Little(v); }
    void operator()(int32_t v) { Little(static_cast<uint32_t>(v)); }
    void operator()(uint64_t v) { Little(v); }
    void operator()(float v) { (*this)(std::bit_cast<uint32_t>(v)); }
    void operator()(double v) { (*this)(std::bit_cast<uint64_t>(v)); }
    void operator()(bool v) { (*this)(static_cast<uint16_t>(v ? 0xFFFF : 0)); }
    template <class E>
    requires std::is_enum_v<E>
    void operator()(E v) { (*this)(static_cast<int16_t>(v)); }

    void operator()(const std::u16string& text) { (*this)(std::u16string_view(text)); }
    void operator()(std::u16string_view text) {
        if (IsAscii(text)) {
            Count(text.size());
            const std::size_t at = out_.size();
            out_.resize(at + text.size());
            for (std::size_t i = 0; i < text.size(); ++i)
                out_[at + i] = static_cast<uint8_t>(text[i]);
            return;
        }
        const std::string& gbk = Gbk(text);
        Count(gbk.size());
        out_.insert(out_.end(), gbk.begin(), gbk.end());
    }

    void operator()(const Variant& v) {
        std::visit(
            [this](const auto& x) {
                using T = std::decay_t<decltype(x)>;
                if constexpr (std::is_same_v<T, std::monostate>) {
                    (*this)(uint16_t{vtEmpty});
                } else if constexpr (std::is_same_v<T, VariantNull>) {
                    (*this)(uint16_t{vtNull});
                } else if constexpr (std::is_same_v<T, int16_t>) {
                    (*this)(uint16_t{vtI2}), (*this)(x);
                } else if constexpr (std::is_same_v<T, int32_t>) {
                    (*this)(uint16_t{vtI4}), (*this)(x);
                } else if constexpr (std::is_same_v<T, float>) {
                    (*this)(uint16_t{vtR4}), (*this)(x);
                } else if constexpr (std::is_same_v<T, double>) {
                    (*this)(uint16_t{vtR8}), (*this)(x);
                } else if constexpr (std::is_same_v<T, VariantCurrency>) {
                    (*this)(uint16_t{vtCy}), (*this)(static_cast<uint64_t>(x.Value));
                } else if constexpr (std::is_same_v<T, VariantDate>) {
                    (*this)(uint16_t{vtDate}), (*this)(x.Value);
                } else if constexpr (std::is_same_v<T, std::u16string>) {
                    (*this)(uint16_t{vtBStr}), (*this)(x);
                } else if constexpr (std::is_same_v<T, bool>) {
                    (*this)(uint16_t{vtBool}), (*this)(x);
                } else {
                    static_assert(std::is_same_v<T, uint8_t>);
                    (*this)(uint16_t{vtUI1}), (*this)(x);
                }
            },
            v);
    }

    template <Record T>
    void operator()(const T& record) {
        Fields(record, *this);
    }

    template <class T>
    void operator()(const std::vector<T>& array) {
        if (array.empty()) {
            (*this)(uint16_t{0});
            return;
        }
        (*this)(uint16_t{1});
        (*this)(static_cast<int32_t>(array.size()));
        (*this)(int32_t{0});
        if constexpr (std::is_same_v<T, uint8_t>) {
            out_.insert(out_.end(), array.begin(), array.end());
        } else {
            for (const T& element : array)
                (*this)(element);
        }
    }

    void operator()(const RPTCellGrid& grid) {
        if (grid.Empty()) {
            (*this)(uint16_t{0});
            return;
        }
        (*this)(uint16_t{2});
        (*this)(grid.Cols()), (*this)(int32_t{0});
        (*this)(grid.Rows()), (*this)(int32_t{0});
        // A style shared by cells that follow one another is encoded once.
        const RPTCellStyle* encoded = nullptr;
        std::vector<uint8_t> styleBytes;
        for (const RPTGridCell& cell : grid.Storage()) {
            (*this)(cell.RangeID), (*this)(grid.Text(cell));
            const RPTCellStyle& style = grid.Style(cell);
            if (&style != encoded) {
                styleBytes.clear();
                Writer w(styleBytes);
                w(style);
                encoded = &style;
            }
            out_.insert(out_.end(), styleBytes.begin(), styleBytes.end());
        }
    }

private:
    // An unsigned number, little-endian at its width.
    template <class U>
    void Little(U v) {
        uint8_t bytes[sizeof(U)];
        for (std::size_t i = 0; i < sizeof(U); ++i)
            bytes[i] = static_cast<uint8_t>(v >> (8 * i));
        const std::size_t at = out_.size();
        out_.resize(at + sizeof(U));
        std::memcpy(out_.data() + at, bytes, sizeof(U));
    }

    // Texts repeat from cell to cell (the font names above all): each distinct
    // one is converted once per record.
    const std::string& Gbk(std::u16string_view text) {
        auto it = gbk_.find(text);
        if (it != gbk_.end())
            return it->second;
        if (gbk_.size() >= MemoLimit)
            gbk_.clear();
        return gbk_.emplace(text, base::Utf16ToGbk(text)).first->second;
    }

    void Count(std::size_t bytes) {
        if (bytes > MaxTextBytes)
            throw base::ErrorInfo(base::Err::Overflow,
                                  u"A text of " + base::CStr(static_cast<int64_t>(bytes)) +
                                      u" bytes is longer than the 65,535 bytes a report file can store",
                                  Source);
        (*this)(static_cast<uint16_t>(bytes));
    }

    std::vector<uint8_t>& out_;
    std::unordered_map<std::u16string_view, std::string> gbk_;
};

// --- reading ---------------------------------------------------------------------------------

template <class T>
std::size_t MinimumBytes();
void CheckRegionCounts(const RPTRegionRecord& g, int32_t highestRangeID);
void CheckPageCounts(const RPTPageRecord& p, bool pageInUse);

// Distinct GBK texts decoded by one reader. Texts repeat from cell to cell
// (font names above all), so the latest few are tried first, then the memo,
// keyed by a copy of the bytes (a window of the file is reused once read).
class TextMemo {
public:
    const std::u16string& Decoded(std::span<const uint8_t> bytes) {
        const std::string_view gbk(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        for (const Texts::value_type* recent : recent_) {
            if (recent && recent->first == gbk)
                return recent->second;
        }
        auto it = texts_.find(gbk);
        if (it == texts_.end()) {
            if (texts_.size() >= MemoLimit) {
                texts_.clear();
                recent_.fill(nullptr);
            }
            it = texts_.emplace(std::string(gbk), base::GbkToUtf16(gbk)).first;
        }
        std::copy_backward(recent_.begin(), recent_.end() - 1, recent_.end());
        recent_[0] = &*it;
        return it->second;
    }

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using Texts = std::unordered_map<std::string, std::u16string, Hash, std::equal_to<>>;
    Texts texts_;
    std::array<const Texts::value_type*, 4> recent_{};
};

// The texts of the cell table being read, one after another, in a buffer kept
// from table to table (so that it stays in the cache), with room past the end
// for a short text to be written eight units at a time.
class CellTexts {
public:
    static constexpr std::size_t Slack = 8;
    void Clear() { used_ = 0; }
    std::size_t Size() const { return used_; }
    std::u16string_view View() const { return {buffer_.data(), used_}; }
    // Where `count` more units go, with Slack units of room after them.
    char16_t* Room(std::size_t count) {
        if (buffer_.size() - used_ < count + Slack) [[unlikely]]
            buffer_.resize(std::max(2 * buffer_.size(), used_ + count + Slack));
        return buffer_.data() + used_;
    }
    void Commit(std::size_t count) { used_ += count; }

private:
    std::vector<char16_t> buffer_;
    std::size_t used_ = 0;
};

// Appends a text of the file's bytes: ASCII widens unit by unit, the rest
// goes through the memo.
[[gnu::noinline]] void AppendText(std::span<const uint8_t> bytes, CellTexts& texts, TextMemo& memo) {
    uint8_t high = 0;
    for (uint8_t b : bytes)
        high |= b;
    if (high >= 0x80) {
        const std::u16string& decoded = memo.Decoded(bytes);
        std::copy(decoded.begin(), decoded.end(), texts.Room(decoded.size()));
        texts.Commit(decoded.size());
        return;
    }
    char16_t* out = texts.Room(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i)
        out[i] = bytes[i];
    texts.Commit(bytes.size());
}

// A text of the file's bytes: ASCII widens unit by unit in place, the rest
// goes through the memo.
[[gnu::noinline]] void ReadText(std::span<const uint8_t> bytes, std::u16string& text, TextMemo& memo) {
    uint8_t high = 0;
    for (uint8_t b : bytes)
        high |= b;
    if (high < 0x80) {
        text.resize(bytes.size());
        std::copy(bytes.begin(), bytes.end(), text.begin());
        return;
    }
    text = memo.Decoded(bytes);
}

// The cell styles that one reader decoded lately, each beside a copy of the
// bytes it was decoded from. A cell whose style has the same bytes as one of
// them shares it: the same bytes decode to the same fields and pass the same
// checks, so only bytes not met before are decoded.
class StyleMemo {
public:
    struct Seen {
        std::vector<uint8_t> bytes;
        std::shared_ptr<const RPTCellStyle> style;
    };
    // The style whose bytes begin `rest`, or null.
    [[gnu::always_inline]] const Seen* Find(std::span<const uint8_t> rest) {
        for (std::size_t i = 0; i < recent_.size(); ++i) {
            const Seen& seen = recent_[i];
            const std::size_t size = seen.bytes.size();
            if (size != 0 && size <= rest.size() && std::memcmp(seen.bytes.data(), rest.data(), size) == 0) {
                if (i > 0)
                    std::swap(recent_[0], recent_[i]);
                return &recent_[0];
            }
        }
        return nullptr;
    }
    const Seen& Remember(std::span<const uint8_t> bytes, std::shared_ptr<const RPTCellStyle> style) {
        std::rotate(recent_.begin(), recent_.end() - 1, recent_.end());
        recent_[0].bytes.assign(bytes.begin(), bytes.end());
        recent_[0].style = std::move(style);
        return recent_[0];
    }

private:
    std::array<Seen, 4> recent_{};
};

// What the records of one file share while they are read.
struct Memos {
    TextMemo texts;
    StyleMemo styles;
    // The texts of the cell table being read, copied to its grid at its end
    // (so the grid's buffer is as long as its texts).
    CellTexts cellTexts;
};

// Reads fields through a bounded reader of its own, a copy of the caller's
// that Done() moves on past what was read. The field reads are inlined, so
// that the position stays in a register while a cell table is read.
class Reader {
public:
    Reader(base::ByteReader& in, Memos& memos)
        : in_(in), memo_(&memos.texts), styles_(&memos.styles), cellTexts_(&memos.cellTexts) {}
    void Done(base::ByteReader& from) const { from.Skip(in_.Position() - from.Position()); }

    [[gnu::always_inline]] void operator()(uint8_t& v) { v = U8(); }
    [[gnu::always_inline]] void operator()(int16_t& v) { v = I16(); }
    [[gnu::always_inline]] void operator()(int32_t& v) { v = I32(); }
    [[gnu::always_inline]] void operator()(float& v) { v = std::bit_cast<float>(U32()); }
    [[gnu::always_inline]] void operator()(double& v) { v = std::bit_cast<double>(U64()); }
    [[gnu::always_inline]] void operator()(bool& v) { v = U16() != 0; }
    template <class E>
    requires std::is_enum_v<E>
    [[gnu::always_inline]] void operator()(E& v) { v = static_cast<E>(I16()); }

    [[gnu::always_inline]] void operator()(std::u16string& text) {
        const std::span<const uint8_t> bytes = TakeBytes(U16());
        if (bytes.empty())
            text.clear();
        else
            ReadText(bytes, text, *memo_);
    }

    [[gnu::always_inline]] void operator()(Variant& v) {
        switch (U16()) {
        case vtEmpty:
            if (v.index() != 0)
                v = std::monostate{};
            return;
        case vtNull:
            v = VariantNull{};
            return;
        case vtI2:
            v = I16();
            return;
        case vtI4:
            v = I32();
            return;
        case vtR4:
            v = std::bit_cast<float>(U32());
            return;
        case vtR8:
            v = std::bit_cast<double>(U64());
            return;
        case vtCy:
            v = VariantCurrency{static_cast<int64_t>(U64())};
            return;
        case vtDate:
            v = VariantDate{std::bit_cast<double>(U64())};
            return;
        case vtBStr: {
            std::u16string text;
            (*this)(text);
            v = std::move(text);
            return;
        }
        case vtBool:
            v = U16() != 0;
            return;
        case vtUI1:
            v = U8();
            return;
        default:
            Damaged(u"a value of a kind that report files do not store");
        }
    }

    template <Record T>
    void operator()(T& record) {
        Fields(record, *this);
    }

    // A region is checked as soon as it is read, while its cells are at hand.
    void operator()(RPTRegionRecord& region) {
        highestRangeID_ = -1;
        Fields(region, *this);
        CheckRegionCounts(region, highestRangeID_);
    }

    template <class T>
    void operator()(std::vector<T>& array) {
        array.clear();
        const uint16_t dims = U16();
        if (dims == 0)
            return;
        if (dims != 1)
            Damaged(u"a table with the wrong number of dimensions");
        const std::size_t count = Count();
        Fits(count, MinimumBytes<T>());
        if constexpr (std::is_same_v<T, uint8_t>) {
            const std::span<const uint8_t> bytes = TakeBytes(count);
            array.assign(bytes.begin(), bytes.end());
        } else {
            array.resize(count);
            for (T& element : array)
                (*this)(element);
        }
    }

    void operator()(RPTCellGrid& grid) {
        const uint16_t dims = U16();
        if (dims == 0) {
            grid.Release();
            return;
        }
        if (dims != 2)
            Damaged(u"a cell table with the wrong number of dimensions");
        const std::size_t cols = Count();
        const std::size_t rows = Count();
        const std::size_t count = base::CheckedMul(rows, cols, RefuseFile);
        Fits(count, MinimumBytes<RPTCellRecord>());
        grid.Release();
        std::vector<RPTGridCell> cells;
        cells.reserve(count);
        ReadCells(grid, cells, count);
        grid.TextBuffer() = cellTexts_->View();
        grid.Adopt(static_cast<int32_t>(rows), static_cast<int32_t>(cols), std::move(cells));
    }

private:
    // The cells through a local reader, whose position the compiler keeps in
    // a register (this reader's is in memory, its address taken).
    // Each record is made where it is decoded, in one pass over the array.
    // Each cell's text goes to the end of the table's text buffer, its style
    // into the grid's style table; a cell whose style bytes are those of the
    // cell before takes its entry.
    [[gnu::flatten, gnu::noinline]] void ReadCells(RPTCellGrid& grid, std::vector<RPTGridCell>& cells,
                                                   std::size_t count) {
        Reader local(*this);
        CellTexts& texts = *cellTexts_;
        texts.Clear();
        int32_t highest = highestRangeID_;
        std::span<const uint8_t> lastStyle; // the bytes of the style before
        uint32_t lastEntry = 0;
        for (std::size_t i = 0; i < count; ++i) {
            RPTGridCell cell;
            // The range id and the text's byte count.
            const std::span<const uint8_t> head = local.TakeBytes(6);
            cell.RangeID = static_cast<int32_t>(static_cast<uint32_t>(head[0]) | static_cast<uint32_t>(head[1]) << 8 |
                                                static_cast<uint32_t>(head[2]) << 16 |
                                                static_cast<uint32_t>(head[3]) << 24);
            local.ReadCellText(texts, cell, local.TakeBytes(static_cast<std::size_t>(head[4] | head[5] << 8)));
            const std::span<const uint8_t> rest = local.in_.Rest();
            if (!lastStyle.empty() && lastStyle.size() <= rest.size() &&
                std::memcmp(lastStyle.data(), rest.data(), lastStyle.size()) == 0) {
                local.in_.Skip(lastStyle.size());
                cell.Style = lastEntry;
            } else {
                const StyleMemo::Seen& seen = local.ReadStyle();
                cell.Style = lastEntry = grid.HoldStyle(seen.style);
                lastStyle = seen.bytes;
            }
            highest = std::max(highest, cell.RangeID);
            cells.push_back(cell);
        }
        in_ = local.in_;
        highestRangeID_ = highest;
    }
    [[gnu::always_inline]] void ReadCellText(CellTexts& texts, RPTGridCell& cell, std::span<const uint8_t> bytes) {
        const std::size_t size = bytes.size();
        if (size == 0)
            return; // an empty span at 0
        const std::size_t at = texts.Size();
        // A short text (a number, a unit) is read as one word, where the
        // bytes after it are at hand, and widened whole when ASCII.
        if (size <= 8 && size + in_.Remaining() >= 8) {
            uint64_t word = 0;
            for (std::size_t i = 0; i < 8; ++i)
                word |= static_cast<uint64_t>(bytes.data()[i]) << (8 * i);
            if (size < 8)
                word &= (uint64_t{1} << (8 * size)) - 1;
            if ((word & 0x8080808080808080u) == 0) {
                char16_t* out = texts.Room(8);
                for (std::size_t i = 0; i < 8; ++i)
                    out[i] = static_cast<char16_t>(word >> (8 * i) & 0xFF);
                texts.Commit(size);
            } else {
                AppendText(bytes, texts, *memo_);
            }
        } else {
            AppendText(bytes, texts, *memo_);
        }
        cell.TextAt = RPTCellGrid::SpanOffset(at);
        cell.TextSize = RPTCellGrid::SpanOffset(texts.Size() - at);
        RPTCellGrid::SpanOffset(texts.Size());
    }
    // A cell's style: one met lately with the same bytes, or decoded; its
    // entry in the memo, valid until the memo's next use.
    [[gnu::always_inline]] const StyleMemo::Seen& ReadStyle() {
        const std::span<const uint8_t> rest = in_.Rest();
        if (const StyleMemo::Seen* seen = styles_->Find(rest)) {
            in_.Skip(seen->bytes.size());
            return *seen;
        }
        return DecodeStyle(rest);
    }
    [[gnu::noinline]] const StyleMemo::Seen& DecodeStyle(std::span<const uint8_t> rest) {
        auto style = std::make_shared<RPTCellStyle>();
        StyleFields(*style, *this);
        return styles_->Remember(rest.first(rest.size() - in_.Remaining()), std::move(style));
    }

    [[gnu::always_inline]] uint8_t U8() { return static_cast<uint8_t>(Little<1>()); }
    [[gnu::always_inline]] uint16_t U16() { return static_cast<uint16_t>(Little<2>()); }
    [[gnu::always_inline]] int16_t I16() { return static_cast<int16_t>(Little<2>()); }
    [[gnu::always_inline]] uint32_t U32() { return static_cast<uint32_t>(Little<4>()); }
    [[gnu::always_inline]] int32_t I32() { return static_cast<int32_t>(Little<4>()); }
    [[gnu::always_inline]] uint64_t U64() { return Little<8>(); }
    // The next `count` bytes and a little-endian number of `N` bytes, read
    // through the bounded reader's position and checks in a form the
    // compiler inlines in the large functions that read a record's fields.
    [[gnu::always_inline]] std::span<const uint8_t> TakeBytes(std::size_t count) {
        const uint8_t* at = in_.Rest().data();
        in_.Skip(count); // refuses past the end
        return {at, count};
    }
    template <std::size_t N>
    [[gnu::always_inline]] uint64_t Little() {
        const uint8_t* at = in_.Rest().data();
        in_.Skip(N); // refuses past the end
        uint64_t v = 0;
        for (std::size_t i = 0; i < N; ++i)
            v |= static_cast<uint64_t>(at[i]) << (8 * i);
        return v;
    }
    // An element count and its lower bound, which must be 0.
    std::size_t Count() {
        const int32_t count = I32();
        const int32_t lowerBound = I32();
        if (count < 0 || lowerBound != 0)
            Damaged(u"a table with a negative length or a lower bound other than 0");
        return static_cast<std::size_t>(count);
    }
    // `count` elements of at least `each` bytes must fit in what is left.
    // Refused through the reader's refuser, as the rest is the reader's.
    void Fits(std::size_t count, std::size_t each) {
        if (base::CheckedMul(count, each, RefuseFile) > in_.Remaining())
            in_.Fail(base::Refusal::TooLarge);
    }

    base::ByteReader in_;
    TextMemo* memo_;
    StyleMemo* styles_;
    CellTexts* cellTexts_;
    // The highest range id of the cells of the latest cell table.
    int32_t highestRangeID_ = -1;
};

template <class T>
std::size_t MinimumBytes() {
    if constexpr (std::is_same_v<T, uint8_t>) {
        return 1;
    } else {
        static const std::size_t bytes = [] {
            std::vector<uint8_t> out;
            Writer w(out);
            w(T{});
            return out.size();
        }();
        return bytes;
    }
}

// `what` is measured only when the check fails.
void Check(bool condition, const char16_t* what) {
    if (!condition) [[unlikely]]
        Damaged(what);
}

void CheckRegionCounts(const RPTRegionRecord& g, int32_t highestRangeID) {
    Check(g.RowsCount >= 0 && g.ColsCount >= 0, u"a region with a negative row or column count");
    auto sizeFits = [](std::size_t size, int32_t count) {
        return size >= static_cast<std::size_t>(count) && size <= static_cast<std::size_t>(count) + 1;
    };
    Check(sizeFits(g.Rows.size(), g.RowsCount), u"a region's row table does not match its row count");
    Check(sizeFits(g.Cols.size(), g.ColsCount), u"a region's column table does not match its column count");
    if (g.RowsCount > 0 && g.ColsCount > 0)
        Check(g.Cells.Rows() == g.RowsCount && g.Cells.Cols() == g.ColsCount,
              u"a region's cell table does not match its rows and columns");
    else
        Check(g.Cells.Empty(), u"a region without rows or columns has cells");
    Check(g.RangesCount == static_cast<int32_t>(g.Ranges.size()),
          u"a region's merged-range count does not match its range table");
    for (const RPTRangeRecord& r : g.Ranges) {
        Check(r.BeginRow >= 0 && r.BeginRow <= r.EndRow && r.EndRow < g.RowsCount && r.BeginCol >= 0 &&
                  r.BeginCol <= r.EndCol && r.EndCol < g.ColsCount,
              u"a merged range lies outside its region's grid");
    }
    Check(highestRangeID < g.RangesCount, u"a cell names a merged range that its region does not have");
}

void CheckPageCounts(const RPTPageRecord& p, bool pageInUse) {
    Check(p.RegionsCount == static_cast<int32_t>(p.Regions.size()),
          u"a page's region count does not match its regions");
    if (pageInUse)
        Check(p.RegionsCount > RegionMain, u"a page without its predefined regions up to \"Main\"");
    Check(p.BMPsCount == static_cast<int32_t>(p.BMPs.size()),
          u"a page's picture count does not match its pictures");
    for (const RPTBMPRecord& b : p.BMPs)
        Check(b.Size <= 0 || static_cast<std::size_t>(b.Size) == b.Data.size(),
              u"a picture's size does not match its data");
}

} // namespace

// --- writing -------------------------------------------------------------------------------------

void AppendPage(std::vector<uint8_t>& out, const RPTPageRecord& page) {
    Writer w(out);
    w(page);
}

void AppendRegion(std::vector<uint8_t>& out, const RPTRegionRecord& region) {
    Writer w(out);
    w(region);
}

void AppendInt32(std::vector<uint8_t>& out, int32_t value) {
    Writer w(out);
    w(value);
}

void AppendInt16(std::vector<uint8_t>& out, int16_t value) {
    Writer w(out);
    w(value);
}

void AppendSingle(std::vector<uint8_t>& out, float value) {
    Writer w(out);
    w(value);
}

// --- reading -------------------------------------------------------------------------------------

void Damaged(std::u16string_view what) {
    throw base::ErrorInfo(InvalidFileFormat, u"Invalid file format: " + std::u16string(what), Source);
}

void RefuseFile(base::Refusal reason) {
    switch (reason) {
    case base::Refusal::Truncated:
        Damaged(u"the file ends inside a record");
    case base::Refusal::TooLarge:
        Damaged(u"a table is longer than the rest of the file");
    default:
        Damaged(u"a record does not follow the format");
    }
}

base::ByteReader FileReader(std::span<const uint8_t> bytes, std::size_t offset) {
    return base::ByteReader(bytes, offset, RefuseFile);
}

namespace {
void ReadPageInto(RPTPageRecord& page, base::ByteReader& in, bool pageInUse, Memos& memos) {
    Reader r(in, memos);
    r(page); // checks every region as it is read
    r.Done(in);
    CheckPageCounts(page, pageInUse);
}

RPTPageRecord ReadPageWith(base::ByteReader& in, bool pageInUse, Memos& memos) {
    RPTPageRecord page;
    ReadPageInto(page, in, pageInUse, memos);
    return page;
}
} // namespace

RPTPageRecord ReadPage(base::ByteReader& in, bool pageInUse) {
    Memos memos;
    return ReadPageWith(in, pageInUse, memos);
}

std::vector<RPTPageRecord> ReadPages(base::ByteReader& in, std::size_t slots, std::size_t pagesInUse) {
    if (base::CheckedMul(slots, MinimumPageBytes(), RefuseFile) > in.Remaining())
        RefuseFile(base::Refusal::TooLarge);
    Memos memos;
    std::vector<RPTPageRecord> pages;
    pages.reserve(slots);
    for (std::size_t slot = 0; slot < slots; ++slot)
        ReadPageInto(pages.emplace_back(), in, slot < pagesInUse, memos);
    return pages;
}

namespace {
// Thrown for a record that runs past a window that ends before the file.
struct PastWindow {};
[[noreturn]] void RefuseInWindow(base::Refusal reason) {
    if (reason == base::Refusal::Truncated || reason == base::Refusal::TooLarge)
        throw PastWindow{};
    RefuseFile(reason);
}
} // namespace

FileWindows::FileWindows(std::size_t size, Read read, std::size_t windowBytes)
    : size_(size), read_(std::move(read)), windowBytes_(std::max<std::size_t>(windowBytes, 1)) {}

base::ByteReader FileWindows::ReaderAt(std::size_t offset, std::size_t least) {
    const bool serves = haveWindow_ && offset >= start_ && offset - start_ <= held_ &&
                        (held_ - (offset - start_) >= least || start_ + held_ >= size_);
    if (!serves) {
        const std::size_t count = std::min(size_ - std::min(offset, size_), std::max(least, windowBytes_));
        if (count > capacity_) {
            buffer_.reset();
            buffer_ = std::make_unique_for_overwrite<uint8_t[]>(count);
            capacity_ = count;
        }
        haveWindow_ = false; // until the read has filled it
        read_(offset, std::span<uint8_t>(buffer_.get(), count));
        start_ = offset;
        held_ = count;
        haveWindow_ = true;
    }
    const bool last = start_ + held_ >= size_;
    return base::ByteReader(std::span<const uint8_t>(buffer_.get(), held_), offset - start_,
                            last ? RefuseFile : RefuseInWindow);
}

std::vector<RPTPageRecord> ReadPages(FileWindows& file, std::size_t& offset, std::size_t slots,
                                     std::size_t pagesInUse) {
    if (base::CheckedMul(slots, MinimumPageBytes(), RefuseFile) > file.Size() - offset)
        RefuseFile(base::Refusal::TooLarge);
    Memos memos;
    std::vector<RPTPageRecord> pages;
    pages.reserve(slots);
    // A page begins a new window when the window's rest is shorter than the
    // page before it, so that few pages are read twice.
    std::size_t expected = 0;
    for (std::size_t slot = 0; slot < slots; ++slot) {
        // A page that runs past its window is read again from a window that
        // begins with it, twice as large each time, up to the end of the file.
        std::size_t least = expected;
        for (;;) {
            base::ByteReader in = file.ReaderAt(offset, least);
            try {
                ReadPageInto(pages.emplace_back(), in, slot < pagesInUse, memos);
                const std::size_t end = file.Start() + in.Position();
                expected = end - offset;
                offset = end;
                break;
            } catch (const PastWindow&) {
                pages.pop_back();
                least = 2 * std::max(in.Size() - in.Position(), std::size_t{1});
            }
        }
    }
    return pages;
}

RPTRegionRecord ReadRegion(base::ByteReader& in) {
    RPTRegionRecord region;
    Memos memos;
    Reader r(in, memos);
    r(region); // checked as it is read
    r.Done(in);
    return region;
}

std::size_t MinimumPageBytes() {
    return MinimumBytes<RPTPageRecord>();
}

// --- checks ----------------------------------------------------------------------------------------

void CheckRegion(const RPTRegionRecord& g) {
    int32_t highest = -1;
    for (const RPTGridCell& c : g.Cells.Storage())
        highest = std::max(highest, c.RangeID);
    CheckRegionCounts(g, highest);
}

void CheckPage(const RPTPageRecord& p, bool pageInUse) {
    CheckPageCounts(p, pageInUse);
    for (const RPTRegionRecord& g : p.Regions)
        CheckRegion(g);
}

} // namespace tavorin::RPTFile
