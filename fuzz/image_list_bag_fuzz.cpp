// A control's image list read from the stored form of its property bag:
// the count under "ListimagesCount" and the icon files under "ListimagePicture"
// 1, 2, ... Whatever the bytes, the list gets no more entries than the bag has
// keys, every entry has a picture (its own or the library's default icon) and
// keeps its bytes, the list written back and read again is the same, and no
// picture's handle outlives the list. A bag that does not read is refused
// with 321 and its reason. Each input runs as given and with the chunk CRCs of
// the PNG entries in it made right (Checksums.h).
#include <cstddef>
#include <cstdint>

#include "fuzz/Checksums.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/GdiBalance.h"
#include "gridlib/services/Listimages.h"
#include "platform/container/PropertyBagFormat.h"

namespace {

void Exercise(std::span<const uint8_t> bytes) {
    container::PropertyBag bag;
    try {
        bag.SetContents(bytes);
    } catch (const container::InvalidBagFormat& refused) {
        fuzzsupport::Require(refused.Number() == container::ErrInvalidFileFormat &&
                                 refused.Reason() != base::Refusal::None,
                             "a bag that does not read is refused with 321 and its reason");
        return;
    }
    // Keep to small pictures, so that each run stays fast (the loader's own
    // limits are covered by its tests).
    for (const std::u16string& key : bag.Keys()) {
        const container::ByteArray bytes = bag.ReadProperty(key, container::ByteArray{});
        if (!fuzzsupport::PictureSizesWithin(bytes)) {
            return;
        }
    }
    fuzzsupport::GdiBalance balance;
    {
        tavorin::Listimages list;
        const int32_t recorded = tavorin::ReadListimages(bag, list);
        fuzzsupport::Require(recorded == list.Count(), "the recorded count is the number of entries made");
        fuzzsupport::Require(static_cast<std::size_t>(list.Count()) <= bag.Count(),
                             "no more entries than the bag has keys");
        for (int32_t i = 1; i <= list.Count(); ++i) {
            tavorin::Listimages::Entry e = list.Item(i);
            fuzzsupport::Require(e && e->Index() == i, "entries stand at their Index");
            fuzzsupport::Require(e->Picture && e->Picture->Type() != container::vbPicTypeNone,
                                 "every entry has a picture");
        }
        container::PropertyBag written;
        tavorin::WriteListimages(written, list, recorded);
        tavorin::Listimages again;
        fuzzsupport::Require(tavorin::ReadListimages(written, again) == recorded, "the count comes back");
        for (int32_t i = 1; i <= recorded; ++i) {
            fuzzsupport::Require(again.Item(i)->IconBytes() == list.Item(i)->IconBytes(),
                                 "the bytes come back");
        }
    }
    balance.Check();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzzsupport::AsGivenAndFixed({data, size}, fuzzsupport::WithPngChecksums, Exercise);
    return 0;
}
