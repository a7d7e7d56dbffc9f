// The picture source the painters use unless one is given: the library's
// named images and the control's image list.
#include "gridlib/treegrid/RamoraPaintState.h"

namespace tavorin {

namespace {

// The grid library does not carry its named images and image list yet, so
// this source has nothing to draw: every picture is left blank, as a picture
// that fails to load is.
class BlankPictures final : public GridPictureSource {
public:
    void DrawPicture(HDC, GridPicture, int32_t, int32_t, int32_t, int32_t) override {}
    void DrawListImage(HDC, int32_t, int32_t, int16_t) override {}
};

} // namespace

std::shared_ptr<GridPictureSource> LibraryPictures() {
    return std::make_shared<BlankPictures>();
}

} // namespace tavorin
