// A headless screen with a host window for the command bars, the fixed-metric
// test font (narrow characters 6 pixels, wide ones 12, lines of 12), and the
// frame's events recorded.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/cmdbars/CommandBars.h"
#include "platform/display/Headless.h"
#include "platform/gdi/Fonts.h"

namespace cmdbarstest {

// A colour image of 16 × 16 pixels in one colour (opaque).
std::unique_ptr<gdi::Bitmap> Solid(COLORREF color, int width = 16, int height = 16);

class CmdbarsTest : public ::testing::Test {
protected:
    explicit CmdbarsTest(DWORD hostStyle = WS_POPUP);
    ~CmdbarsTest() override;

    // The visible top-level windows of a class.
    std::vector<HWND> WindowsOf(const WCHAR* cls);
    HWND FirstOf(const WCHAR* cls) {
        auto all = WindowsOf(cls);
        return all.empty() ? HWND{} : all.front();
    }

    display::Headless headless;
    gdi::FixedMetricFontScope fonts;
    HWND host;
    std::unique_ptr<cmdbars::CommandBars> bars = std::make_unique<cmdbars::CommandBars>();
    std::vector<int32_t> executed;
    std::vector<std::u16string> executedTexts;
    std::vector<int32_t> updated;
    int resized = 0;
};

} // namespace cmdbarstest
