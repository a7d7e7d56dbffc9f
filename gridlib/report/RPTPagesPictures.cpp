// Page pictures and the images fitted into cells.
#include <algorithm>

#include "gridlib/report/RPTPages.h"
#include "gridlib/report/mdlBMP.h"
#include "gridlib/services/mdlFunction.h"
#include "imaging/cPixImageEx.h"
#include "platform/base/ErrorInfo.h"
#include "platform/base/ScreenUnits.h"
#include "platform/user/User.h"

namespace tavorin {
namespace {

// The inset of an image from a cell edge: the line width and half a millimetre.
double Inset(float lineWidthBymm) {
    // A line of 0.2 mm gives 11.34 + 28.35 = 39.69 twips.
    return lineWidthBymm * TwipsPerMillimetre + 28.35;
}

constexpr int32_t White = 0xFFFFFF;

} // namespace

const RPTBMPRecord* RPTPages::BMP(int32_t p, int32_t i) const {
    return const_cast<RPTPages*>(this)->BMP(p, i);
}

// The pointer leads into the page's vector, so adding or clearing pictures on that page can
// invalidate it. Both the count and the vector's size bound the index, as the two are separate
// fields.
RPTBMPRecord* RPTPages::BMP(int32_t p, int32_t i) {
    RPTPageRecord* page = Page(p);
    if (!page || i < 0 || i >= page->BMPsCount || i >= static_cast<int32_t>(page->BMPs.size()))
        return nullptr;
    return &page->BMPs[static_cast<std::size_t>(i)];
}

int32_t RPTPages::BMPsCount(int32_t p) const {
    const RPTPageRecord* page = PageRecord(p);
    return page ? page->BMPsCount : 0;
}

// Null is returned here for a missing page or entry; an entry whose bytes give no picture shows
// the "PLUS" resource in its place.
container::StdPicture RPTPages::BMP_Picture(int32_t p, int32_t i) const {
    const RPTBMPRecord* b = BMP(p, i);
    if (!b)
        return nullptr;
    if (container::StdPicture picture = mdlBMP::BytesToPicture(b->Data))
        return picture;
    return mdlFunction::LoadCustomResPicture(u"PLUS");
}

void RPTPages::AddBMP(int32_t p, float lLeft, float lTop, const container::StdPicture& cPicture) {
    RPTPageRecord* page = Page(p);
    if (!page)
        return;
    // Counted before it is filled: a picture without data leaves an empty entry.
    page->BMPs.emplace_back();
    page->BMPsCount = static_cast<int32_t>(page->BMPs.size());
    RPTBMPRecord& b = page->BMPs.back();
    mdlBMP::PictureToBytes(cPicture, b.Data);
    // `Size` follows the stored bytes, so an entry without data gets 0 and is not drawn. The scale
    // factors stay 0, which counts as 1.
    b.Size = static_cast<int32_t>(b.Data.size());
    b.Left = lLeft;
    b.Top = lTop;
}

void RPTPages::ClearBMPs(int32_t p) {
    if (RPTPageRecord* page = Page(p)) {
        page->BMPs.clear();
        page->BMPs.shrink_to_fit();
        page->BMPsCount = 0;
    }
}

// Stores the image as JPEG bytes and returns the index of the new entry, or -1 without a page. An
// image that yields no bytes throws.
int32_t RPTPages::AddDIB(int32_t p, float lLeft, float lTop, cPixImage& cDIB) {
    RPTPageRecord* page = Page(p);
    if (!page)
        return -1;
    const int32_t i = static_cast<int32_t>(page->BMPs.size());
    page->BMPs.emplace_back();
    page->BMPsCount = i + 1;
    pixmora::ByteArray jpeg;
    if (!cDIB.SaveToStream_JPG(jpeg, 100, White) || jpeg.data.empty())
        throw base::ErrorInfo(base::Err::InvalidProcedureCall, u"The image holds no bitmap to store",
                              u"RPTPages.AddDIB");
    RPTBMPRecord& b = page->BMPs[static_cast<std::size_t>(i)];
    // The buffer is cut to the stream's own byte size before it is moved, so that `Size` and
    // `Data` agree.
    jpeg.data.resize(jpeg.ByteSize());
    b.Data = std::move(jpeg.data);
    b.Size = static_cast<int32_t>(b.Data.size());
    b.Left = lLeft;
    b.Top = lTop;
    b.Key.clear();
    return i;
}

// Adds the picture first and then overwrites its position and scale. It uses the stored column
// Left and row Top, so the layout must be up to date when this is called.
int32_t RPTPages::AddDIB2Cell(int32_t p, int32_t r, int32_t lRow, int32_t lCol, cPixImage& cDIB,
                              float MaxDIBHeightBymm) {
    const RPTRegionRecord* g = Region(p, r);
    // Tested before anything is added, so a wrong cell leaves the page's pictures unchanged.
    if (!g || lRow < 0 || lCol < 0 || lRow >= g->RowsCount || lCol >= g->ColsCount ||
        lRow >= static_cast<int32_t>(g->Rows.size()) || lCol >= static_cast<int32_t>(g->Cols.size()))
        return -1;
    const float cx = g->Cols[static_cast<std::size_t>(lCol)].Left;
    const float ry = g->Rows[static_cast<std::size_t>(lRow)].Top;
    const float rh = g->Rows[static_cast<std::size_t>(lRow)].Height;
    // The first column lies against the outer border, the others against an inside line. The
    // vertical inset uses the border width in every row.
    const double leftInset = Inset(lCol == 0 ? g->BorderLineWidthBymm : g->InsideLineWidthBymm);
    const double inset = Inset(g->BorderLineWidthBymm);

    const int32_t i = AddDIB(p, cx, ry, cDIB);

    const double ty = ry + inset;
    // A row of 1000 twips with insets of 40 leaves 920; a limit of 10 mm lowers that to 567.
    double h = rh - inset - inset;
    if (MaxDIBHeightBymm > 0 && MaxDIBHeightBymm * TwipsPerMillimetre < h)
        h = MaxDIBHeightBymm * TwipsPerMillimetre;
    const double ih = cDIB.Height() * base::TwipsPerPixel(base::Axis::Y);
    // One factor for both directions keeps the proportions, and images are never enlarged: 1840
    // twips of height in 920 gives 0.5, while 300 stays at 1. Only the height is fitted, so a wide
    // image may run past its column. A row with no room left also gives 1.
    const double w = (h > 0 && ih > 0) ? std::min(1.0, h / ih) : 1.0;
    RPTBMPRecord& b = *BMP(p, i);
    b.Left = static_cast<float>(cx + leftInset);
    // Centres the scaled image within `h`, measured from the top inset. When the height limit
    // applies, the image therefore sits in the upper part of the row and not at its middle.
    b.Top = static_cast<float>(h / 2 + ty - ih * w / 2);
    b.Width = static_cast<float>(w);
    b.Height = static_cast<float>(w);
    return i;
}

// The image object is needed only during the call, as the page keeps the encoded bytes.
int32_t RPTPages::AddImageFile2Cell(int32_t p, int32_t r, int32_t lRow, int32_t lCol,
                                    std::u16string_view FileName, float MaxDIBHeightBymm) {
    cPixImage image(pixmora::eImageVariant::Tavorin);
    image.LoadPicture_File(FileName, 32, 32, false, 32);
    return AddDIB2Cell(p, r, lRow, lCol, image, MaxDIBHeightBymm);
}

int32_t RPTPages::AddStream2Cell(int32_t p, int32_t r, int32_t lRow, int32_t lCol,
                                 std::span<const uint8_t> byteStream, float MaxDIBHeightBymm) {
    cPixImage image(pixmora::eImageVariant::Tavorin);
    // The loader takes a ByteArray, so the caller's bytes are copied and need not outlive the
    // call.
    pixmora::ByteArray bytes = pixmora::ByteArray::OneD(byteStream.size());
    std::copy(byteStream.begin(), byteStream.end(), bytes.data.begin());
    image.LoadPicture_Stream(bytes, 32, 32, 0, 0, false, 32);
    return AddDIB2Cell(p, r, lRow, lCol, image, MaxDIBHeightBymm);
}

} // namespace tavorin
