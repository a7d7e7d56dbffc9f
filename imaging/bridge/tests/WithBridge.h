// Test support: the GDI+ bridge installed for the image objects a test makes.
#pragma once

#include <gtest/gtest.h>

#include "imaging/bridge/GdiPlusBridge.h"
#include "imaging/cGDIPlus.h"
#include "platform/gdiplus/GdiPlus.h"

namespace bridgetest {

// The bridge installed for the image objects made in a test; every session
// and every layer object is gone again at the end.
class WithBridge : public ::testing::Test {
protected:
    void SetUp() override { pixmora::InstallGdiPlusBridge(); }
    void TearDown() override {
        pixmora::SetGDIPlusFactory({});
        EXPECT_EQ(gdiplus::LiveSessionCount(), 0u);
        EXPECT_EQ(gdiplus::LiveObjectCount(), 0u);
    }
};

} // namespace bridgetest
