/*
 * Turns a property bag into bytes and back with two recursions that mirror each other. WriteBag
 * appends names, tags and payloads to one growing array, settings first and child bags after them;
 * ReadBag walks the same layout and rebuilds the bag through its ordinary writes. A refusal is
 * thrown as InvalidBagFormat and abandons the whole read, while a font or picture that cannot be
 * made costs its own key only. The magic bytes and the check for leftover bytes belong to the
 * outermost bag, so Write and Read handle them outside the recursion.
 */
#include "platform/container/PropertyBagFormat.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "platform/base/Text.h"

namespace container {

namespace {

// These numbers are part of stored bags, so renumbering one makes existing bytes read as another
// type. A new tag needs a case in ReadBag as well as a writer.
enum Tag : uint8_t {
    TagEmpty = 0,
    TagNull = 1,
    TagInteger = 2,
    TagLong = 3,
    TagSingle = 4,
    TagDouble = 5,
    TagDate = 7,
    TagString = 8,
    TagBoolean = 11,
    TagByte = 17,
    TagByteArray = 18,
    TagFont = 20,
    TagPicture = 21,
    TagNothing = 22,
    TagBag = 30,
};

constexpr uint8_t Magic[4] = {'F', 'P', 'B', '1'};

[[noreturn]] void RefuseBag(base::Refusal reason) {
    throw InvalidBagFormat(reason);
}

void Put8(ByteArray& out, uint8_t v) {
    out.push_back(v);
}
// Shifts put the low byte first whatever the machine's own byte order: 0x0141 becomes 41 01.
void Put16(ByteArray& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(ByteArray& out, uint32_t v) {
    Put16(out, static_cast<uint16_t>(v));
    Put16(out, static_cast<uint16_t>(v >> 16));
}
void Put64(ByteArray& out, uint64_t v) {
    Put32(out, static_cast<uint32_t>(v));
    Put32(out, static_cast<uint32_t>(v >> 32));
}
void PutUnits(ByteArray& out, std::u16string_view s) {
    for (char16_t c : s) {
        Put16(out, c);
    }
}
void PutName(ByteArray& out, std::u16string_view name) {
    Put16(out, static_cast<uint16_t>(name.size()));
    PutUnits(out, name);
}
void PutBytes(ByteArray& out, std::span<const uint8_t> bytes) {
    Put32(out, static_cast<uint32_t>(bytes.size()));
    out.insert(out.end(), bytes.begin(), bytes.end());
}

// Two statements fix the order of the reads; within one expression the compiler could take the
// high half first.
uint64_t Read64(base::ByteReader& in) {
    uint64_t lo = in.U32();
    uint64_t hi = in.U32();
    return lo | (hi << 32);
}

// Take comes before the allocation, so a length beyond the remaining bytes is refused before any
// string is made. CheckedMul guards the doubling: with a 32-bit size_t, 0x80000000 units would
// otherwise wrap to 0 bytes.
std::u16string ReadUnits(base::ByteReader& in, std::size_t count) {
    std::span<const uint8_t> raw = in.Take(base::CheckedMul(count, 2, RefuseBag));
    std::u16string s(count, u'\0');
    for (std::size_t i = 0; i < count; ++i) {
        s[i] = static_cast<char16_t>(raw[2 * i] | (raw[2 * i + 1] << 8));
    }
    return s;
}

void WriteValue(ByteArray& out, const Variant& v) {
    switch (v.Type()) {
    case VarType::Empty:
        Put8(out, TagEmpty);
        return;
    case VarType::Null:
        Put8(out, TagNull);
        return;
    case VarType::Integer:
        Put8(out, TagInteger);
        // The cast keeps the bit pattern, so -2 is stored as FE FF and I16 gives -2 back.
        Put16(out, static_cast<uint16_t>(v.ToInteger()));
        return;
    case VarType::Long:
        Put8(out, TagLong);
        Put32(out, static_cast<uint32_t>(v.ToLong()));
        return;
    case VarType::Single:
        Put8(out, TagSingle);
        Put32(out, std::bit_cast<uint32_t>(v.ToSingle()));
        return;
    case VarType::Double:
        Put8(out, TagDouble);
        Put64(out, std::bit_cast<uint64_t>(v.ToDouble()));
        return;
    case VarType::Date:
        Put8(out, TagDate);
        Put64(out, std::bit_cast<uint64_t>(v.ToDate().Value));
        return;
    case VarType::String: {
        std::u16string s = v.ToString();
        Put8(out, TagString);
        Put32(out, static_cast<uint32_t>(s.size()));
        PutUnits(out, s);
        return;
    }
    case VarType::Boolean:
        Put8(out, TagBoolean);
        Put8(out, v.ToBoolean() ? 1 : 0);
        return;
    case VarType::Byte:
        Put8(out, TagByte);
        Put8(out, v.ToByte());
        return;
    case VarType::ByteArray:
        Put8(out, TagByteArray);
        PutBytes(out, v.ToByteArray());
        return;
    default:
        break;
    }
    // Objects: fonts and pictures are kept; any other object is not a setting.
    if (StdFontPtr f = v.IsFont() ? v.ToFont() : nullptr) {
        Put8(out, TagFont);
        PutName(out, f->Name());
        // 8.25 points become 82500. Rounding keeps a product that falls just below a whole number
        // from losing a unit, as truncation would.
        Put64(out, static_cast<uint64_t>(std::llround(f->Size() * 10000)));
        Put16(out, static_cast<uint16_t>(f->Weight()));
        Put16(out, static_cast<uint16_t>(f->Charset()));
        Put8(out, static_cast<uint8_t>((f->Italic() ? 1 : 0) | (f->Underline() ? 2 : 0) |
                                       (f->Strikethrough() ? 4 : 0)));
        return;
    }
    if (StdPicture p = v.IsPicture() ? v.ToPicture() : nullptr) {
        Put8(out, TagPicture);
        // A picture object without an image is stored with length 0, which keeps it distinct from
        // Nothing; ReadBag makes an empty Picture of it.
        PutBytes(out, p->Type() == vbPicTypeNone ? ByteArray{} : SavePictureToBytes(*p));
        return;
    }
    Put8(out, TagNothing);
}

} // namespace

InvalidBagFormat::InvalidBagFormat(base::Refusal reason)
    : base::ErrorInfo(ErrInvalidFileFormat,
                      u"Invalid file format (" + base::Utf8ToUtf16(base::RefusalName(reason)) + u")",
                      u"PropertyBag"),
      reason_(reason) {}

ByteArray PropertyBagFormat::Write(const PropertyBag& bag) {
    ByteArray out(std::begin(Magic), std::end(Magic));
    WriteBag(out, bag);
    return out;
}

// One count covers both lists: three settings and two children give 5. The reader tells them apart
// by TagBag alone.
void PropertyBagFormat::WriteBag(ByteArray& out, const PropertyBag& bag) {
    Put32(out, static_cast<uint32_t>(bag.entries_.size() + bag.children_.size()));
    for (const PropertyBag::Entry& e : bag.entries_) {
        PutName(out, e.name);
        // The raw bytes begin with the value's tag, because ReadBag cuts them from valueStart, so
        // only the name goes before them.
        if (e.unreadable) {
            // What could not be read is written back as it came.
            out.insert(out.end(), e.raw.begin(), e.raw.end());
        } else {
            WriteValue(out, e.value);
        }
    }
    for (const PropertyBag::ChildEntry& c : bag.children_) {
        PutName(out, c.name);
        Put8(out, TagBag);
        WriteBag(out, *c.bag);
    }
}

PropertyBag PropertyBagFormat::Read(std::span<const uint8_t> bytes) {
    base::ByteReader in(bytes, 0, RefuseBag);
    std::span<const uint8_t> magic = in.Take(4);
    if (std::memcmp(magic.data(), Magic, 4) != 0) {
        RefuseBag(base::Refusal::NotThisFormat);
    }
    PropertyBag bag;
    ReadBag(in, bag, 1);
    if (!in.AtEnd()) {
        RefuseBag(base::Refusal::Malformed);
    }
    return bag;
}

// The outermost bag has depth 1, so a sixteenth level is read and a seventeenth refused; this
// bounds the recursion on damaged input.
void PropertyBagFormat::ReadBag(base::ByteReader& in, PropertyBag& bag, int depth) {
    if (depth > MaxDepth) {
        RefuseBag(base::Refusal::TooLarge);
    }
    // With 12 bytes left after the count, a count of 3 is refused at once, since 12 / 5 allows 2;
    // an empty bag has count 0 and skips the loop.
    uint32_t count = in.U32();
    // Every entry takes at least a name length, one unit and a tag.
    base::RefuseUnless(count <= in.Remaining() / 5, base::Refusal::Truncated, RefuseBag);
    for (uint32_t i = 0; i < count; ++i) {
        uint16_t nameLength = in.U16();
        base::RefuseUnless(nameLength >= 1 && nameLength <= MaxNameUnits, base::Refusal::Malformed,
                           RefuseBag);
        std::u16string name = ReadUnits(in, nameLength);
        std::size_t valueStart = in.Position();
        uint8_t tag = in.U8();
        switch (tag) {
        case TagEmpty:
            // A name that occurs twice, in whatever case, ends with the later value.
            bag.WriteProperty(name, Variant());
            break;
        case TagNull:
            bag.WriteProperty(name, Variant::Null());
            break;
        case TagInteger:
            bag.WriteProperty(name, Variant(in.I16()));
            break;
        case TagLong:
            bag.WriteProperty(name, Variant(in.I32()));
            break;
        case TagSingle:
            bag.WriteProperty(name, Variant(std::bit_cast<float>(in.U32())));
            break;
        case TagDouble:
            bag.WriteProperty(name, Variant(std::bit_cast<double>(Read64(in))));
            break;
        case TagDate:
            bag.WriteProperty(name, Variant(Date{std::bit_cast<double>(Read64(in))}));
            break;
        case TagString: {
            uint32_t length = in.U32();
            bag.WriteProperty(name, Variant(ReadUnits(in, length)));
            break;
        }
        case TagBoolean: {
            uint8_t b = in.U8();
            base::RefuseUnless(b <= 1, base::Refusal::Malformed, RefuseBag);
            bag.WriteProperty(name, Variant(b == 1));
            break;
        }
        case TagByte:
            bag.WriteProperty(name, Variant(in.U8()));
            break;
        case TagByteArray: {
            uint32_t length = in.U32();
            std::span<const uint8_t> b = in.Take(length);
            bag.WriteProperty(name, Variant(ByteArray(b.begin(), b.end())));
            break;
        }
        case TagFont: {
            uint16_t faceLength = in.U16();
            base::RefuseUnless(faceLength <= MaxNameUnits, base::Refusal::Malformed, RefuseBag);
            std::u16string face = ReadUnits(in, faceLength);
            int64_t size = static_cast<int64_t>(Read64(in));
            int16_t weight = in.I16();
            int16_t charset = in.I16();
            uint8_t style = in.U8();
            base::RefuseUnless(style <= 7, base::Refusal::Malformed, RefuseBag);
            // The record is fully read before the try. InvalidBagFormat is itself an ErrorInfo, so
            // a truncated record read inside would be caught here and cost one key instead of
            // refusing the bag; and after a refused setter the reader already stands at the next
            // entry.
            try {
                auto font = std::make_shared<StdFont>();
                font->SetName(face);
                font->SetSize(static_cast<double>(size) / 10000);
                font->SetWeight(weight);
                font->SetCharset(charset);
                font->SetItalic(style & 1);
                font->SetUnderline(style & 2);
                font->SetStrikethrough(style & 4);
                bag.WriteProperty(name, Variant(font));
            } catch (const base::ErrorInfo&) {
                // Position now stands behind the last field, so the slice runs from the tag to the
                // end of the record: from 10 to 30 it is 20 bytes. It is copied because the input
                // belongs to the caller.
                std::span<const uint8_t> raw = in.Bytes().subspan(valueStart, in.Position() - valueStart);
                bag.WriteUnreadable(name, ByteArray(raw.begin(), raw.end()));
            }
            break;
        }
        case TagPicture: {
            uint32_t length = in.U32();
            std::span<const uint8_t> b = in.Take(length);
            if (length == 0) {
                bag.WriteProperty(name, Variant(std::make_shared<Picture>()));
                break;
            }
            try {
                bag.WriteProperty(name, Variant(LoadPictureFromBytes(b)));
            } catch (const base::ErrorInfo&) {
                std::span<const uint8_t> raw = in.Bytes().subspan(valueStart, in.Position() - valueStart);
                bag.WriteUnreadable(name, ByteArray(raw.begin(), raw.end()));
            }
            break;
        }
        case TagNothing:
            bag.WriteProperty(name, Variant(std::shared_ptr<Object>()));
            break;
        case TagBag: {
            PropertyBag& child = bag.Child(name);
            // Child returns the existing bag when the name occurs twice; clearing it makes the
            // later one replace the earlier instead of merging.
            child.Clear();
            ReadBag(in, child, depth + 1);
            break;
        }
        default:
            // Without a known tag the payload's length is unknown too, so the entry cannot be
            // skipped and the whole bag is refused.
            RefuseBag(base::Refusal::Unsupported);
        }
    }
}

ByteArray PropertyBag::Contents() const {
    return PropertyBagFormat::Write(*this);
}

// Read returns a complete bag or throws before the assignment starts; that order is what keeps the
// old contents on bad input.
void PropertyBag::SetContents(std::span<const uint8_t> bytes) {
    *this = PropertyBagFormat::Read(bytes);
}

} // namespace container
