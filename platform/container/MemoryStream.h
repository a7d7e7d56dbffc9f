// Memory streams, for loading pictures from bytes.
//
// The picture loader reads from a stream (OleLoadPicture). A stream reads and
// writes at its position over a block of bytes: its own growing buffer, or a
// global memory block of the window layer handed to CreateStreamOnHGlobal
// (StreamOnHGlobal.h), which the stream may free when it is released (the
// last reference dropped). A block that has been freed under the stream makes
// its calls fail; it is never reached.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/gdi/WinTypes.h"

inline constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
inline constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
inline constexpr HRESULT STG_E_INVALIDFUNCTION = static_cast<HRESULT>(0x80030001u);
inline constexpr HRESULT STG_E_MEDIUMFULL = static_cast<HRESULT>(0x80030070u);
inline constexpr DWORD STREAM_SEEK_SET = 0, STREAM_SEEK_CUR = 1, STREAM_SEEK_END = 2;

namespace container {

// Largest stream.
inline constexpr std::size_t MaxStreamBytes = std::size_t{1} << 30;

// The bytes under a stream.
class StreamBlock {
public:
    virtual ~StreamBlock() = default;
    // nullptr when the block is gone.
    virtual uint8_t* Data() = 0;
    virtual std::size_t Size() const = 0;
    // False when the block cannot take that size.
    virtual bool Resize(std::size_t size) = 0;
};

class MemoryStream {
public:
    // An empty stream over a growing buffer of its own.
    MemoryStream();
    // A stream over a copy of the bytes.
    explicit MemoryStream(std::span<const uint8_t> bytes);
    explicit MemoryStream(std::unique_ptr<StreamBlock> block);
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;

    // Up to `count` bytes from the position; `read` gets the count read.
    HRESULT Read(void* buffer, ULONG count, ULONG* read);
    // Writes at the position, growing the block as far as it can grow.
    HRESULT Write(const void* buffer, ULONG count, ULONG* written);
    HRESULT Seek(int64_t move, DWORD origin, uint64_t* newPosition);
    HRESULT SetSize(uint64_t size);
    uint64_t Size() const { return block_->Size(); }
    uint64_t Position() const { return position_; }
    StreamBlock& Block() { return *block_; }
    // Puts another block under the stream (same position).
    void ReplaceBlock(std::unique_ptr<StreamBlock> block) { block_ = std::move(block); }

private:
    std::unique_ptr<StreamBlock> block_;
    uint64_t position_ = 0;
};

} // namespace container

using IStream = container::MemoryStream;
