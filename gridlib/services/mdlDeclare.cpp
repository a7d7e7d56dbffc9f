/*
 * Supplies the grid controls with a clipboard object, a default font name, text sizes, themed
 * lines and clean line breaks. The clipboard object, the font name and the system answer are
 * worked out at the first request and then served from thread-local variables, so what they depend
 * on must be set beforehand or, for the font name, the cache reset. Text is measured through a
 * short-lived context object that owns its device contexts and font selection; the multi-line
 * measurement also draws on the cached font name.
 */
#include "gridlib/services/mdlDeclare.h"

#include <algorithm>
#include <exception>
#include <optional>

#include "gridlib/services/mdlFunction.h"
#include "gridlib/services/mdlThemeColor.h"
#include "imaging/cPixImageEx.h"
#include "platform/base/Text.h"
#include "platform/container/StdFont.h"
#include "platform/gdi/Fonts.h"
#include "platform/gdi/SelectedObject.h"

namespace tavorin {

std::u16string NormalizeLineBreaks(std::u16string_view text) {
    if (text.empty()) {
        return std::u16string(text);
    }
    // Splitting first takes the real pairs out, so the removal below meets only stray characters:
    // "a", CR, CR LF, "b" splits into "a" with a CR and "b", and is joined as "a", CR LF, "b".
    std::vector<std::u16string> pieces = base::Split(text, u"\r\n");
    for (std::u16string& piece : pieces) {
        std::erase_if(piece, [](char16_t c) { return c == u'\r' || c == u'\n'; });
    }
    return base::Join(pieces, u"\r\n");
}

namespace mdlDeclare {

namespace {

// The object a host offered and the one in use are held apart, so a later offer cannot switch the
// clipboard once it has been used.
thread_local std::shared_ptr<ClipboardObject> GlobalUniClipboard;
thread_local std::shared_ptr<ClipboardObject> ClipboardObjectInUse;
thread_local std::u16string UIFontName;
// Optional, so that a stored false differs from not asked yet.
thread_local std::optional<bool> NewerWindows;

// A context compatible with the screen with a font of the given object
// selected, for one measurement: regular or bold by the font, never italic or
// underlined.
class MeasuringContext {
public:
    explicit MeasuringContext(const container::StdFont& font)
        : screen_(GetDC(HWND{})), dc_(CreateCompatibleDC(screen_)) {
        LOGFONTA lf{};
        mdlFunction::StdFontToLogFont(dc_, font, lf);
        lf.lfItalic = 0;
        lf.lfUnderline = 0;
        lf.lfWeight = font.Bold() ? FW_BOLD : FW_NORMAL;
        font_.emplace(dc_, CreateFontIndirectA(&lf));
    }
    ~MeasuringContext() {
        // The selection was made on dc_ and must end while that context exists. Left to the
        // automatic destruction of members, it would end only after DeleteDC.
        font_.reset();
        DeleteDC(dc_);
        ReleaseDC(HWND{}, screen_);
    }
    // A copy would delete and release the same contexts a second time.
    MeasuringContext(const MeasuringContext&) = delete;
    MeasuringContext& operator=(const MeasuringContext&) = delete;

    SIZE Measure(std::u16string_view text) const {
        SIZE size{};
        GetTextExtentPoint32W(dc_, text.data(), static_cast<int>(text.size()), &size);
        return size;
    }

private:
    HDC screen_;
    HDC dc_;
    std::optional<gdi::SelectedObject> font_;
};

void DrawThemedLine(HDC dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    // The border colour is read for each line, so a changed theme shows at the next drawing. The
    // pen is selected out again before it is deleted, as GDI does not delete a pen in use.
    HPEN pen =
        CreatePen(PS_SOLID, 1, static_cast<COLORREF>(LightenColor(mdlThemeColor::GlobalBorderColor, 68)));
    HGDIOBJ previous = SelectObject(dc, pen);
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
    SelectObject(dc, previous);
    DeleteObject(pen);
}

} // namespace

void SetGlobalUniClipboard(std::shared_ptr<ClipboardObject> clipboard) {
    GlobalUniClipboard = std::move(clipboard);
}

std::shared_ptr<ClipboardObject> GetClipboardObject() {
    if (!ClipboardObjectInUse) {
        ClipboardObjectInUse =
            GlobalUniClipboard ? GlobalUniClipboard : std::make_shared<PlatformClipboard>();
    }
    return ClipboardObjectInUse;
}

std::u16string NormalizeFontName(std::u16string_view name) {
    try {
        container::StdFont font;
        font.SetName(name);
        return font.Name();
    } catch (const std::exception&) {
        // Callers get an empty name instead of an exception.
        return {};
    }
}

std::u16string GetUIFontName() {
    if (!UIFontName.empty()) {
        return UIFontName;
    }
    std::u16string candidate = u"宋体";
    // Any value other than 1, or a failed system query, keeps the fixed name.
    if (mdlThemeColor::UseSystemFont == 1) {
        LOGFONTA iconTitle{};
        if (SystemParametersInfoA(SPI_GETICONTITLELOGFONT, sizeof iconTitle, &iconTitle, 0)) {
            candidate = gdi::FaceName(iconTitle);
        }
    }
    // A failed normalising leaves the cache empty, so the next call tries again. A change of
    // UseSystemFont is not noticed while a name is cached: ResetUIFontName has to be called with
    // it.
    UIFontName = NormalizeFontName(candidate);
    return UIFontName;
}

void ResetUIFontName() {
    UIFontName.clear();
}

std::u16string GetWindowClassName(HWND hwnd) {
    WCHAR buffer[260] = {};
    const int n = GetClassNameW(hwnd, buffer, 260);
    const WCHAR* begin = buffer;
    // A failed query returns 0 and so gives an empty name; the clamp keeps the end inside the
    // buffer.
    const WCHAR* end = buffer + std::clamp(n, 0, 260);
    return std::u16string(begin, std::find(begin, end, u'\0'));
}

int32_t GetTextWidth(std::u16string_view text, const container::StdFont& font) {
    MeasuringContext context(font);
    return context.Measure(text).cx;
}

void GetMultiLineTextSize(std::u16string_view text, float size, bool bold, int32_t& width, int32_t& height) {
    container::StdFont font;
    font.SetName(GetUIFontName());
    font.SetSize(size);
    font.SetBold(bold);
    MeasuringContext context(font);
    const std::vector<std::u16string> lines = base::Split(text, u"\r\n");
    width = 0;
    int32_t lineHeight = 0;
    for (const std::u16string& line : lines) {
        const SIZE extent = context.Measure(line);
        width = std::max(width, static_cast<int32_t>(extent.cx));
        lineHeight = extent.cy;
    }
    height = lineHeight * static_cast<int32_t>(lines.size());
}

bool IsNewerWindows() {
    if (!NewerWindows) {
        // The version this platform reports, as the image object reads it.
        NewerWindows = pixmora::SystemVersion{}.majorVersion > 5;
    }
    return *NewerWindows;
}

// From x1 = 2 to x2 = 10 the pixels 2 to 9 are painted.
void DrawHorzLine(HDC dc, int32_t x1, int32_t x2, int32_t y) {
    DrawThemedLine(dc, x1, y, x2, y);
}

void DrawVertLine(HDC dc, int32_t x, int32_t y1, int32_t y2) {
    DrawThemedLine(dc, x, y1, x, y2);
}

} // namespace mdlDeclare
} // namespace tavorin
