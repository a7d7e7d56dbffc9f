// A pad frame hosted on a headless form with the fixed-metric test fonts, at
// 15 twips a pixel, and the helpers its tests share.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gridlib/pad/UltoPad.h"
#include "testing/HostedFixture.h"

namespace tavorin::testing {

class PadTest : public testsupport::HostedTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // A run-time frame of w × h pixels at the form's top-left corner.
    UltoPad& MakePad(int w = 400, int h = 300);
    // Pixels of the frame's client area to twips.
    static float Tw(int pixels) { return static_cast<float>(pixels * 15); }

    UltoPad* pad = nullptr;
};

} // namespace tavorin::testing
