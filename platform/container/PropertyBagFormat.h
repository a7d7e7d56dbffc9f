// The stored form of a property bag (PropertyBag::Contents / SetContents):
// the settings of a control or form as bytes, which read back exactly.
//
//     file      := "FPB1" bag
//     bag       := count:u32 entry{count}
//     entry     := nameLength:u16 name:u16{nameLength} tag:u8 payload
//
// Numbers are little-endian; names and texts are UTF-16 units. A name has 1 to
// 1024 units. The payload by tag:
//
//     0  Empty      -
//     1  Null       -
//     2  Integer    i16
//     3  Long       i32
//     4  Single     u32, the IEEE bits
//     5  Double     u64, the IEEE bits
//     7  Date       u64, the IEEE bits of the automation date
//     8  String     length:u32 units:u16{length}
//     11 Boolean    u8: 0 False, 1 True
//     17 Byte       u8
//     18 ByteArray  length:u32 bytes{length}
//     20 Font       nameLength:u16 name:u16{nameLength} size:i64 (points × 10000)
//                   weight:i16 charset:i16 style:u8 (1 italic, 2 underline, 4 strikethrough)
//     21 Picture    length:u32 bytes{length}: the picture's persisted form
//                   (SavePictureToBytes: a BMP or an ICO file)
//     22 Nothing    - (an object set to nothing)
//     30 Bag        a child bag (bags nest at most 16 deep)
//
// Reading checks every length against the bytes that remain before it takes
// anything, and refuses a bag that is truncated, too deep, has an unknown tag
// or a value out of its range with error 321 "Invalid file format" and the
// reason (InvalidBagFormat::Reason). A picture or font whose bytes are well
// formed but cannot be made into an object (the picture loader refuses them, a
// font size out of range) does not refuse the bag: its key alone reads the
// default, and it is written back unchanged.
#pragma once

#include <cstdint>
#include <span>

#include "platform/base/ByteReader.h"
#include "platform/base/ErrorInfo.h"
#include "platform/container/PropertyBag.h"

namespace container {

inline constexpr int32_t ErrInvalidFileFormat = 321;

class InvalidBagFormat : public base::ErrorInfo {
public:
    explicit InvalidBagFormat(base::Refusal reason);
    base::Refusal Reason() const noexcept { return reason_; }

private:
    base::Refusal reason_;
};

class PropertyBagFormat {
public:
    static constexpr int MaxDepth = 16;
    static constexpr std::size_t MaxNameUnits = 1024;

    static ByteArray Write(const PropertyBag& bag);
    static PropertyBag Read(std::span<const uint8_t> bytes);

private:
    static void WriteBag(ByteArray& out, const PropertyBag& bag);
    static void ReadBag(base::ByteReader& in, PropertyBag& bag, int depth);
};

} // namespace container
