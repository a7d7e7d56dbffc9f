// A fake container on a headless screen, with the fixed-metric test fonts
// (narrow characters 6 pixels, wide ones 12, lines of 12), for the tests of
// controls hosted on a form. Units of the container: twips unless a test
// sets its scale factor.
#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "platform/display/Headless.h"
#include "platform/gdi/Fonts.h"
#include "testing/FakeContainer.h"

namespace testsupport {

class HostedTest : public ::testing::Test {
protected:
    void SetUp() override {
        gdi::SetFixedMetricFonts(true);
        host = std::make_shared<FakeContainer>();
    }
    void TearDown() override {
        if (host->Loaded()) {
            host->Unload();
        }
        host.reset();
        headless.Pump();
        gdi::SetFixedMetricFonts(false);
    }
    // Adds a control and shows the container.
    template <class T>
    T& Hosted(std::u16string_view name, container::Placement at,
              const container::PropertyBag* bag = nullptr) {
        T& c = host->Controls().Add<T>(name, at, bag);
        host->Show();
        headless.Pump();
        return c;
    }

    display::Headless headless;
    std::shared_ptr<FakeContainer> host;
};

} // namespace testsupport
