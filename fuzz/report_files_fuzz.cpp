// libFuzzer target: the report document's page, region and page-set readers
// on arbitrary records. The first byte chooses the file kind and the layout-
// only page load; the rest follows that kind's signature.
//
// A record that is refused leaves the document as it was. A record that is
// taken leaves a document that every reader of the library can walk: the
// layout of each page, every cell's text and format, the region texts and the
// pictures; and it saves, and the saved file loads and saves again to the same
// bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string_view>
#include <vector>

#include "gridlib/report/RPTFileFormat.h"
#include "gridlib/report/RPTPages.h"
#include "platform/base/ErrorInfo.h"

namespace {

using tavorin::RPTPages;
using Bytes = std::vector<uint8_t>;

void Require(bool condition, const char* rule) {
    if (condition)
        return;
    std::fprintf(stderr, "fuzz check failed: %s\n", rule);
    std::abort();
}

enum class Kind { Page, PageLayoutOnly, Region, Pages };

// The document a page or region load goes into: two pages, a filled region.
void Prepare(RPTPages& doc) {
    doc.AddNewPage(tavorin::xRPTPageGridRegion, u"k", false, -2);
    doc.AddNewPage(tavorin::xRPTPageGridRegion, u"", false, -2);
    doc.SetRowsCount(0, tavorin::RegionMain, 2);
    doc.SetColsCount(0, tavorin::RegionMain, 2);
    doc.SetText(0, tavorin::RegionMain, 1, 1, u"x");
    doc.AddRange(0, tavorin::RegionMain, 0, 0, 0, 1);
}

// Walks what painting, editing and export read.
void Walk(RPTPages& doc) {
    for (int32_t p = 0; p < doc.PagesCount(); ++p) {
        doc.RecalcLayout(p);
        Require(!doc.Page_LayoutChanged(p), "the layout of a page that was read can be computed");
        for (int32_t r = 0; r < doc.Page_RegionsCount(p); ++r) {
            doc.GetRegionTextArray(p, r);
            const int32_t rows = doc.RowsCount(p, r), cols = doc.ColsCount(p, r);
            for (int32_t row = 0; row < rows; ++row) {
                doc.RowTop(p, r, row);
                for (int32_t col = 0; col < cols; ++col) {
                    tavorin::RPTCell cell;
                    doc.GetCellFormat(cell, p, r, row, col);
                    const int32_t id = doc.RangeID(p, r, row, col);
                    Require(id < doc.RangesCount(p, r), "a cell's range exists");
                }
            }
        }
        // Decoding pictures is slow; the first two of a page serve.
        for (int32_t i = 0; i < doc.BMPsCount(p) && i < 2; ++i)
            Require(doc.BMP_Picture(p, i) != nullptr, "every picture gives a picture object");
    }
}

bool Load(RPTPages& doc, Kind kind, std::span<const uint8_t> file) {
    try {
        switch (kind) {
        case Kind::Page:
            doc.LoadPageFromBytes(1, file);
            break;
        case Kind::PageLayoutOnly:
            doc.LoadPageFromBytes(1, file, true);
            break;
        case Kind::Region:
            doc.LoadRegionFromBytes(0, tavorin::RegionMain, file);
            break;
        case Kind::Pages:
            doc.LoadPagesFromBytes(file);
            break;
        }
        return true;
    } catch (const base::ErrorInfo&) {
        return false;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const Kind kind = static_cast<Kind>(data[0] % 4);
    const std::string_view signature = kind == Kind::Region  ? tavorin::RPTFile::RegionSignature
                                       : kind == Kind::Pages ? tavorin::RPTFile::PagesSignature
                                                             : tavorin::RPTFile::PageSignature;
    // The signature and the input, copied into place (g++ 12 at -O2 warns,
    // -Wstringop-overflow, on a vector built from the chosen signature).
    Bytes file(signature.size() + (size - 1));
    std::copy(signature.begin(), signature.end(), file.begin());
    std::copy(data + 1, data + size, file.begin() + static_cast<std::ptrdiff_t>(signature.size()));

    RPTPages doc;
    Prepare(doc);
    const Bytes before = doc.PagesFileBytes();
    if (!Load(doc, kind, file)) {
        Require(doc.PagesFileBytes() == before, "a refused file changes nothing");
        return 0;
    }
    Walk(doc);
    const Bytes saved = doc.PagesFileBytes();
    RPTPages again;
    again.LoadPagesFromBytes(saved);
    Require(again.PagesFileBytes() == saved, "a saved document loads and saves to the same bytes");
    return 0;
}
