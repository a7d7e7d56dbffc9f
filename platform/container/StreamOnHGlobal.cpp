/*
 * Puts streams over global memory blocks and gets the block back from a stream. GlobalBlock adapts
 * a handle to the StreamBlock interface, and its type is how GetHGlobalFromStream recognises a
 * stream that already has a global block.
 */
#include "platform/container/StreamOnHGlobal.h"

#include <cstring>

namespace {

class GlobalBlock : public container::StreamBlock {
public:
    GlobalBlock(HGLOBAL mem, bool deleteOnRelease) : mem_(mem), delete_(deleteOnRelease) {}
    ~GlobalBlock() override {
        // With the flag off, the memory stays the caller's to free.
        if (delete_)
            GlobalFree(mem_);
    }
    GlobalBlock(const GlobalBlock&) = delete;
    GlobalBlock& operator=(const GlobalBlock&) = delete;

    uint8_t* Data() override {
        // The block stays where it is while it lives; the lock only proves that.
        void* p = GlobalLock(mem_);
        if (p)
            GlobalUnlock(mem_);
        return static_cast<uint8_t*>(p);
    }
    std::size_t Size() const override { return GlobalSize(mem_); }
    // The block is not reallocated, so its handle stays the same; a size succeeds if it already
    // fits.
    bool Resize(std::size_t size) override { return size <= GlobalSize(mem_); }
    HGLOBAL Handle() const { return mem_; }

private:
    HGLOBAL mem_;
    bool delete_;
};

} // namespace

HRESULT CreateStreamOnHGlobal(HGLOBAL mem, BOOL deleteOnRelease, std::shared_ptr<IStream>* stream) {
    if (!stream)
        return E_POINTER;
    if (!mem) {
        *stream = std::make_shared<IStream>();
        return S_OK;
    }
    // Locking serves as the validity test for the handle, and the unlock balances it.
    if (!GlobalLock(mem))
        return E_INVALIDARG;
    GlobalUnlock(mem);
    *stream = std::make_shared<IStream>(std::make_unique<GlobalBlock>(mem, deleteOnRelease != FALSE));
    return S_OK;
}

HRESULT GetHGlobalFromStream(const std::shared_ptr<IStream>& stream, HGLOBAL* mem) {
    if (!stream || !mem)
        return E_INVALIDARG;
    // Ownership does not change here: the stream still frees the block if it was created to do so.
    if (auto* block = dynamic_cast<GlobalBlock*>(&stream->Block())) {
        *mem = block->Handle();
        return S_OK;
    }
    // A stream over its own buffer: its bytes move into a new global block.
    std::size_t size = static_cast<std::size_t>(stream->Size());
    // Win32 gives an empty movable block no memory to lock, so an empty stream gets one byte.
    HGLOBAL moved = GlobalAlloc(GMEM_MOVEABLE, size == 0 ? 1 : size);
    void* p = moved ? GlobalLock(moved) : nullptr;
    if (!p) {
        if (moved)
            GlobalFree(moved);
        // The stream has not been touched yet and keeps its own buffer.
        return E_OUTOFMEMORY;
    }
    if (size > 0)
        std::memcpy(p, stream->Block().Data(), size);
    GlobalUnlock(moved);
    // The bytes must be copied before this call, which replaces the buffer they came from.
    stream->ReplaceBlock(std::make_unique<GlobalBlock>(moved, true));
    *mem = moved;
    return S_OK;
}
