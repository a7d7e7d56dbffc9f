// Streams over the window layer's global memory blocks.
//
// CreateStreamOnHGlobal puts a MemoryStream over a block from GlobalAlloc
// (platform/user); with deleteOnRelease the block is freed when the last
// reference to the stream goes. A null block gives a stream over a new
// growing buffer; GetHGlobalFromStream then moves its bytes into a global
// block, which the stream owns and frees from then on. A block of the window
// layer keeps its size: writes past its end fail.
#pragma once

#include <memory>

#include "platform/container/MemoryStream.h"
#include "platform/user/User.h"

HRESULT CreateStreamOnHGlobal(HGLOBAL mem, BOOL deleteOnRelease, std::shared_ptr<IStream>* stream);
HRESULT GetHGlobalFromStream(const std::shared_ptr<IStream>& stream, HGLOBAL* mem);
