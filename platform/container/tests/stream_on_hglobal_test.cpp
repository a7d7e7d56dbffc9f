/*
 * Runs streams over global memory blocks and checks who owns the block at each point. The flag
 * given to CreateStreamOnHGlobal decides whether the block goes away with the stream or stays with
 * the caller. GlobalSize serves as the probe: it gives 0 once a block has been freed.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/container/Picture.h"
#include "platform/container/StreamOnHGlobal.h"
#include "testing/PictureBytes.h"

namespace {

using namespace picturebytes;

// Returns an unlocked block filled with the bytes. The caller must free it or hand it to a stream
// that does. A moveable block has to be locked to get a pointer to its memory.
HGLOBAL BlockWith(const Bytes& bytes) {
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    void* p = GlobalLock(mem);
    std::memcpy(p, bytes.data(), bytes.size());
    GlobalUnlock(mem);
    return mem;
}

TEST(StreamOnHGlobal, PictureFromAGlobalBlockThatTheStreamFrees) {
    DibSpec s;
    s.width = 3;
    s.height = 2;
    HGLOBAL mem = BlockWith(MakeBmp(s, [](int x, int) { return x == 1 ? 0xFF0000u : 0u; }));
    {
        std::shared_ptr<IStream> stream;
        ASSERT_EQ(CreateStreamOnHGlobal(mem, TRUE, &stream), S_OK);
        container::StdPicture p;
        ASSERT_EQ(OleLoadPicture(stream.get(), 0, FALSE, &p), S_OK);
        EXPECT_EQ(p->PixelWidth(), 3);
        // The block is still alive while the stream is. The colours differ from the first picture,
        // but the file size depends only on the width, height and format.
        EXPECT_EQ(GlobalSize(mem), MakeBmp(s, [](int, int) { return 0u; }).size());
    }
    EXPECT_EQ(GlobalSize(mem), 0u); // freed with the stream
}

TEST(StreamOnHGlobal, BlockKeptWithoutDeleteOnRelease) {
    HGLOBAL mem = BlockWith({1, 2, 3, 4});
    {
        std::shared_ptr<IStream> stream;
        ASSERT_EQ(CreateStreamOnHGlobal(mem, FALSE, &stream), S_OK);
        uint8_t buf[8] = {};
        ULONG read = 0;
        // Asking for 8 bytes of a 4-byte block still succeeds, so the count must be looked at to
        // know how much of the buffer is filled.
        ASSERT_EQ(stream->Read(buf, 8, &read), S_OK);
        EXPECT_EQ(read, 4u);
        EXPECT_EQ(buf[3], 4);
        // The block keeps its size: writing past its end fails.
        EXPECT_NE(stream->Write(buf, 1, nullptr), S_OK);
    }
    EXPECT_EQ(GlobalSize(mem), 4u);
    // GlobalFree gives back a null handle on success; the block was still the caller's to free.
    EXPECT_FALSE(GlobalFree(mem));
}

TEST(StreamOnHGlobal, GrowingStreamMovesIntoABlock) {
    std::shared_ptr<IStream> stream;
    // Without a block the stream allocates its own and grows it as it is written.
    ASSERT_EQ(CreateStreamOnHGlobal(HGLOBAL(), TRUE, &stream), S_OK);
    const uint8_t data[5] = {9, 8, 7, 6, 5};
    ASSERT_EQ(stream->Write(data, 5, nullptr), S_OK);
    HGLOBAL mem;
    // The handle is asked for after the write, as growing may move the data to another block. It
    // still belongs to the stream and dies with the reset below.
    ASSERT_EQ(GetHGlobalFromStream(stream, &mem), S_OK);
    ASSERT_EQ(GlobalSize(mem), 5u);
    EXPECT_EQ(static_cast<uint8_t*>(GlobalLock(mem))[4], 5);
    GlobalUnlock(mem);
    stream.reset();
    EXPECT_EQ(GlobalSize(mem), 0u);
}

TEST(StreamOnHGlobal, DeadBlockIsRefused) {
    HGLOBAL mem = BlockWith({1});
    GlobalFree(mem);
    std::shared_ptr<IStream> stream;
    EXPECT_EQ(CreateStreamOnHGlobal(mem, TRUE, &stream), E_INVALIDARG);
}

} // namespace
