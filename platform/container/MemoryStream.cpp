/*
 * Implements a byte stream with a position over an exchangeable block of memory, and the growing
 * buffer used when no other block is given. Read and Write ask the block for its size and address
 * anew on each call, since it may have been resized, replaced or freed in between. The position is
 * independent of the size: it may lie past the end, where reads give nothing and writes first grow
 * the block.
 */
#include "platform/container/MemoryStream.h"

#include <algorithm>
#include <cstring>

namespace container {

namespace {

class OwnBlock : public StreamBlock {
public:
    OwnBlock() = default;
    explicit OwnBlock(std::span<const uint8_t> bytes) : bytes_(bytes.begin(), bytes.end()) {}
    uint8_t* Data() override { return bytes_.data(); }
    std::size_t Size() const override { return bytes_.size(); }
    bool Resize(std::size_t size) override {
        if (size > MaxStreamBytes)
            return false;
        bytes_.resize(size, 0);
        return true;
    }

private:
    std::vector<uint8_t> bytes_;
};

} // namespace

MemoryStream::MemoryStream() : block_(std::make_unique<OwnBlock>()) {}
MemoryStream::MemoryStream(std::span<const uint8_t> bytes) : block_(std::make_unique<OwnBlock>(bytes)) {}
// The stream takes the block over. It must not be null, as the calls below use it unchecked.
MemoryStream::MemoryStream(std::unique_ptr<StreamBlock> block) : block_(std::move(block)) {}

HRESULT MemoryStream::Read(void* buffer, ULONG count, ULONG* read) {
    if (!buffer && count > 0)
        return E_POINTER;
    ULONG done = 0;
    std::size_t size = block_->Size();
    if (position_ < size && count > 0) {
        uint8_t* data = block_->Data();
        if (!data)
            return E_FAIL;
        // A read that meets the end is cut short and still returns S_OK; the caller learns of it
        // from the count. With 10 bytes and position 8, asking for 5 gives 2.
        done = static_cast<ULONG>(std::min<uint64_t>(count, size - position_));
        std::memcpy(buffer, data + position_, done);
    }
    position_ += done;
    if (read)
        *read = done;
    return S_OK;
}

HRESULT MemoryStream::Write(const void* buffer, ULONG count, ULONG* written) {
    if (!buffer && count > 0)
        return E_POINTER;
    uint64_t end = position_ + count;
    if (end > MaxStreamBytes)
        return STG_E_MEDIUMFULL;
    // Growing up to the end of the write also fills a gap left by seeking. In an own buffer of 4
    // bytes, writing 2 at position 10 makes 12 bytes, with 4 to 9 zero.
    if (block_->Size() < end && !block_->Resize(static_cast<std::size_t>(end)))
        return STG_E_MEDIUMFULL;
    if (count > 0) {
        uint8_t* data = block_->Data();
        if (!data)
            return E_FAIL;
        std::memcpy(data + position_, buffer, count);
    }
    position_ = end;
    if (written)
        *written = count;
    return S_OK;
}

HRESULT MemoryStream::Seek(int64_t move, DWORD origin, uint64_t* newPosition) {
    int64_t from = 0;
    if (origin == STREAM_SEEK_CUR) {
        from = static_cast<int64_t>(position_);
    } else if (origin == STREAM_SEEK_END) {
        from = static_cast<int64_t>(Size());
    } else if (origin != STREAM_SEEK_SET) {
        return STG_E_INVALIDFUNCTION;
    }
    int64_t target = 0;
    // Overflow and a target before the start are refused with the position unchanged. From the end
    // of 10 bytes, a move of -3 gives 7.
    if (__builtin_add_overflow(from, move, &target) || target < 0)
        return STG_E_INVALIDFUNCTION;
    position_ = static_cast<uint64_t>(target);
    if (newPosition)
        *newPosition = position_;
    return S_OK;
}

HRESULT MemoryStream::SetSize(uint64_t size) {
    // The position is left alone, so after shrinking it may lie past the end.
    if (size > MaxStreamBytes || !block_->Resize(static_cast<std::size_t>(size)))
        return STG_E_MEDIUMFULL;
    return S_OK;
}

} // namespace container
