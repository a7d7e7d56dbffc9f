// Shared pieces of the flat-control tests: a theme set for one test and put
// back afterwards, a white 32-bit memory surface to draw on and probe, a
// one-colour icon, and a fake form on the headless display to host the controls.
#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "flatctls/drawing/clsThemeColor.h"
#include "flatctls/drawing/mdlThemeColor.h"
#include "platform/container/Picture.h"
#include "testing/HostedFixture.h"
#include "platform/display/Headless.h"
#include "platform/gdi/Gdi.h"
#include "testing/PixelCompare.h"

namespace quensel::testing {

inline std::string Rgb(int r, int g, int b) {
    return testsupport::ColorText(RGB(r, g, b));
}
inline std::string Text(COLORREF c) {
    return testsupport::ColorText(c);
}

// Sets the suite's theme and font style; the previous ones come back at the end.
class ThemeScope {
public:
    explicit ThemeScope(std::u16string_view theme) : name_(mdlThemeColor::SuiteThemeName) {
        clsThemeColor::SetQuenselThemeColor(theme);
    }
    ~ThemeScope() {
        clsThemeColor::SetQuenselThemeColor(name_);
        clsThemeColor::SetCtlSuiteFontStyle(0);
    }
    ThemeScope(const ThemeScope&) = delete;
    ThemeScope& operator=(const ThemeScope&) = delete;

private:
    std::u16string name_;
};

class MemorySurface {
public:
    MemorySurface(int width, int height) : dc_(CreateCompatibleDC(HDC{})) {
        HDC screen = GetDC(HWND{});
        bitmap_ = CreateCompatibleBitmap(screen, width, height);
        ReleaseDC(HWND{}, screen);
        previous_ = SelectObject(dc_, bitmap_);
        RECT r{0, 0, width, height};
        FillRect(dc_, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    ~MemorySurface() {
        SelectObject(dc_, previous_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    MemorySurface(const MemorySurface&) = delete;
    MemorySurface& operator=(const MemorySurface&) = delete;
    HDC Dc() const { return dc_; }
    std::string At(int x, int y) const { return Text(GetPixel(dc_, x, y)); }

private:
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ previous_;
};

// A 16 × 16 icon picture of one opaque colour.
inline container::StdPicture SolidIcon(COLORREF colour) {
    HDC screen = GetDC(HWND{});
    HBITMAP bits = CreateCompatibleBitmap(screen, 16, 16);
    ReleaseDC(HWND{}, screen);
    HDC dc = CreateCompatibleDC(HDC{});
    HGDIOBJ old = SelectObject(dc, bits);
    HBRUSH brush = CreateSolidBrush(colour);
    RECT r{0, 0, 16, 16};
    FillRect(dc, &r, brush);
    DeleteObject(brush);
    SelectObject(dc, old);
    DeleteDC(dc);
    ICONINFO info;
    info.hbmColor = bits;
    info.hbmMask = CreateBitmap(16, 16, 1, 1, nullptr); // all 0: opaque
    HICON icon = CreateIconIndirect(&info);
    DeleteObject(info.hbmMask);
    DeleteObject(bits);
    return std::make_shared<container::Picture>(icon, true);
}

// A fake form on the headless display (with the fixed-metric test fonts);
// controls are added in twips.
class Hosted : public testsupport::HostedTest {
protected:
    void ShowHost() {
        host->Show();
        headless.Pump();
    }
    std::string At(HWND h, int x, int y) const { return Text(headless.PixelAt(h, x, y)); }
};

} // namespace quensel::testing
