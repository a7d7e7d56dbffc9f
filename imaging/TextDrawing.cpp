// Text drawing of the image object: the text is written once, white on black,
// into a temporary image whose coverage becomes premultiplied alpha in the
// text colour (or onto an opaque background), and that image is drawn with
// Render, so opacity, grey scale, rotation and centring work as for pictures.
#include <algorithm>
#include <cstring>
#include <vector>

#include "imaging/cPixImageEx.h"
#include "platform/base/Numbers.h"
#include "platform/base/ScreenUnits.h"
#include "platform/gdi/Fonts.h"

namespace pixmora {

namespace {

// Lines split at every CR LF pair; a lone CR or LF stays in its line.
std::vector<std::u16string_view> SplitLines(std::u16string_view text) {
    // The views point into the caller's text, which has to outlive them. "a\r\n\r\nb" gives "a",
    // an empty line and "b".
    std::vector<std::u16string_view> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(u"\r\n", start);
        if (at == std::u16string_view::npos)
            break;
        lines.push_back(text.substr(start, at - start));
        start = at + 2;
    }
    // The rest is added even when it is empty, so the result has at least one line, and a text
    // ending in CR LF ends with an empty one.
    lines.push_back(text.substr(start));
    return lines;
}

} // namespace

LOGFONTA cPixImageEx::BuildLogFont(const FontValues& font) {
    LOGFONTA lf{};
    // The name is cut on a character boundary and terminated (not
    // blank-padded), so that it resolves as written.
    gdi::FontRecordSpec spec{.name = font.Name,
                             .points = font.Size,
                             .weight = font.Bold ? FW_BOLD : FW_NORMAL,
                             .italic = font.Italic,
                             .underline = font.Underline,
                             .strikeOut = font.Strikethrough,
                             .charset = static_cast<BYTE>(font.Charset),
                             .quality = CLEARTYPE_NATURAL_QUALITY};
    // The point size is turned into a height with the vertical screen resolution, not that of the
    // image or of a target device.
    gdi::FillFontRecord(lf, spec, base::ScreenDpi(base::Axis::Y));
    return lf;
}

// The font made here belongs to this call. RenderText has selected it out of its device contexts
// by the time it returns, so it can be deleted straight afterwards.
bool cPixImageEx::DrawText_fontValues(const FontValues& font, std::u16string_view theText,
                                      const TextArgs& args) {
    const LOGFONTA lf = BuildLogFont(font);
    HFONT made = CreateFontIndirectA(&lf);
    if (!made)
        return false;
    const bool result = RenderText(made, theText, args);
    DeleteObject(made);
    return result;
}

// The caller keeps ownership of the font handle. A slanted font is replaced by an upright copy,
// because RenderText measures and stacks horizontal lines; turning the text is left to the Angle
// argument. If the copy cannot be made, the caller's font is used as it is.
bool cPixImageEx::DrawText_hFont(HFONT theFontHandle, std::u16string_view theText, const TextArgs& args) {
    if (!theFontHandle)
        return false;
    LOGFONTW lf{};
    HFONT made{};
    if (GetObjectW(theFontHandle, sizeof(lf), &lf) != 0 && (lf.lfEscapement != 0 || lf.lfOrientation != 0)) {
        lf.lfEscapement = 0;
        lf.lfOrientation = 0;
        made = CreateFontIndirectW(&lf);
    }
    const bool result = RenderText(made ? made : theFontHandle, theText, args);
    if (made)
        DeleteObject(made);
    return result;
}

// Works in four steps: measure the lines, write them into a block image, turn coverage into colour
// and alpha, then draw the block. An object without a picture takes the block over as its picture,
// and position, size, opacity and angle are then not applied.
bool cPixImageEx::RenderText(HFONT font, std::u16string_view text, const TextArgs& a) {
    if (!font || text.empty())
        return false;

    // Measuring.
    const bool hadDIB = static_cast<bool>(handle_);
    // Remembered so that releaseImageDC deselects the DIB only if this call selected it; a caller
    // that had it selected finds it still selected.
    const bool wasSelected = IsSelected();
    HDC measure{};
    HDC screen{};
    if (hadDIB) {
        measure = LoadDIBinDC(true);
    } else {
        screen = CreateCompatibleDC(HDC{});
        measure = screen;
    }
    auto releaseImageDC = [&] {
        if (hadDIB && !wasSelected)
            LoadDIBinDC(false);
    };
    if (!measure) {
        releaseImageDC();
        return false;
    }
    const std::vector<std::u16string_view> lines = SplitLines(text);
    int32_t W0 = 0, H0 = 0;
    TEXTMETRICW metrics{};
    {
        HGDIOBJ previous = SelectObject(measure, font);
        for (std::u16string_view line : lines) {
            SIZE extent{};
            GetTextExtentPoint32W(measure, reinterpret_cast<const WCHAR*>(line.data()),
                                  static_cast<int>(line.size()), &extent);
            // The widest line sets the block width and the tallest one the pitch of all lines, so
            // an empty line between others still takes a full row.
            W0 = std::max<int32_t>(W0, extent.cx);
            H0 = std::max<int32_t>(H0, extent.cy);
        }
        GetTextMetricsW(measure, &metrics);
        SelectObject(measure, previous);
    }
    if (screen)
        DeleteDC(screen);

    // Computed in 64 bits so that the product of line count and height cannot wrap before the
    // range check below. Three lines of 16 pixels give a height of 48.
    const int64_t blockW = int64_t{W0} + metrics.tmOverhang;
    const int64_t blockH = static_cast<int64_t>(lines.size()) * H0;
    cPixImageEx block(variant_->library);
    if (blockW > INT32_MAX || blockH > INT32_MAX ||
        !block.InitializeDIB(static_cast<int32_t>(blockW), static_cast<int32_t>(blockH))) {
        releaseImageDC();
        return false;
    }

    // Writing the lines.
    const bool opaque = a.BackColor >= 0;
    {
        HDC dc = block.LoadDIBinDC(true);
        if (!dc) {
            releaseImageDC();
            return false;
        }
        // A BackColor below zero means no background.
        if (opaque) {
            SetTextColor(dc, static_cast<COLORREF>(a.ForeColor));
            // The text cells, drawn opaque, show the block's own colour.
            SetBkColor(dc, static_cast<COLORREF>(a.BackColor));
            HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(a.BackColor));
            const RECT r{0, 0, block.width_ + 1, block.height_ + 1};
            FillRect(dc, &r, brush);
            DeleteObject(brush);
            block.imageType_ = eImageFormat::imgBitmap;
            block.alpha_ = AlphaTypeEnum::AlphaNone;
        } else {
            // White on black makes a channel's value the coverage of the pixel: 0 outside the
            // glyph, 255 inside, values between on smoothed edges.
            SetTextColor(dc, RGB(255, 255, 255));
            SetBkColor(dc, RGB(0, 0, 0));
            block.imageType_ = eImageFormat::imgBmpPARGB;
        }
        HGDIOBJ previousFont = SelectObject(dc, font);
        SetBkMode(dc, 3);
        int32_t x = 0;
        // TA_CENTER (6) contains the bit of TA_RIGHT (2), so centring has to be tested first. With
        // W0 = 100 the reference point is 50 for centred, 100 for right-aligned and 0 for
        // left-aligned text.
        if ((a.Alignment & 6) == 6)
            x = W0 / 2;
        else if (a.Alignment & 2)
            x = W0;
        const UINT previousAlign = SetTextAlign(dc, static_cast<UINT>(a.Alignment));
        for (std::size_t i = 0; i < lines.size(); ++i) {
            TextOutW(dc, x, static_cast<int>(i) * H0, reinterpret_cast<const WCHAR*>(lines[i].data()),
                     static_cast<int>(lines[i].size()));
        }
        SelectObject(dc, previousFont);
        SetTextAlign(dc, previousAlign);
        block.LoadDIBinDC(false);
    }

    // Coverage to colour.
    {
        uint8_t* p = block.bits_;
        const std::size_t n =
            static_cast<std::size_t>(block.width_) * static_cast<std::size_t>(block.height_);
        if (opaque) {
            for (std::size_t i = 0; i < n; ++i, p += 4)
                p[3] = 255;
        } else {
            // ForeColor holds red in its lowest byte, while the pixels are stored as blue, green,
            // red, alpha.
            const int32_t r = a.ForeColor & 255, g = (a.ForeColor / 256) & 255,
                          b = (a.ForeColor / 65536) & 255;
            for (std::size_t i = 0; i < n; ++i, p += 4) {
                // Read before the colour bytes are overwritten, since the first byte serves as the
                // coverage of the whole pixel.
                const int32_t u = p[0];
                if (a.ForeColor == 0) {
                    p[0] = p[1] = p[2] = 0;
                } else if (a.ForeColor == 0xFFFFFF) {
                    p[1] = p[2] = static_cast<uint8_t>(u);
                } else {
                    // Colour is scaled by coverage to give premultiplied values: a red of 128 at
                    // coverage 128 is stored as 64, with alpha 128. The black and white branches
                    // give the same results without the divisions.
                    p[0] = static_cast<uint8_t>(b * u / 255);
                    p[1] = static_cast<uint8_t>(g * u / 255);
                    p[2] = static_cast<uint8_t>(r * u / 255);
                }
                p[3] = static_cast<uint8_t>(u);
            }
        }
    }

    if (!hadDIB) {
        SwapDIBs(&block);
        return true;
    }
    ReleaseHeldGDIplus();
    RenderArgs args;
    args.destX = a.destX;
    args.destY = a.destY;
    args.destWidth = a.destWidth;
    args.destHeight = a.destHeight;
    args.Opacity = a.Opacity;
    args.grayScale = a.grayScale;
    args.Angle = a.Angle;
    args.CenterOnDestXY = a.CenterOnDestXY;
    // Draws into this image's own device context, which has held the DIB since the measuring step;
    // that is why releaseImageDC comes only after it.
    const bool result = block.Render(ownDC_, args);
    releaseImageDC();
    return result;
}

} // namespace pixmora
