// The property bag's stored form on arbitrary bytes: what does not read is
// refused with error 321 and its reason, never a crash or a read outside the
// bytes; what reads answers every key as every type (a bad value gives the
// default), and its stored form, written and read again, gives the same bytes.
// fuzz-sources: platform/container/PropertyBag.cpp platform/container/PropertyBagFormat.cpp
// platform/container/Variant.cpp platform/container/Picture.cpp (and the picture loader)
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/FuzzSupport.h"
#include "platform/container/PropertyBag.h"
#include "platform/container/PropertyBagFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    container::PropertyBag bag;
    try {
        bag.SetContents({data, size});
    } catch (const container::InvalidBagFormat& refused) {
        fuzzsupport::Require(refused.Number() == container::ErrInvalidFileFormat &&
                                 refused.Reason() != base::Refusal::None,
                             "a bag that does not read is refused with 321 and its reason");
        return 0;
    }
    for (const std::u16string& key : bag.Keys()) {
        bag.ReadProperty(key, false);
        bag.ReadProperty(key, int16_t{0});
        bag.ReadProperty(key, 0);
        bag.ReadProperty(key, 0.0);
        bag.ReadProperty(key, u"");
        bag.ReadProperty(key, container::ByteArray{});
        bag.ReadProperty(key, container::StdFontPtr{});
        bag.ReadProperty(key, container::StdPicture{});
    }
    container::ByteArray once = bag.Contents();
    container::PropertyBag back;
    back.SetContents(once); // what was written must read
    if (back.Contents() != once) {
        std::abort();
    }
    return 0;
}
