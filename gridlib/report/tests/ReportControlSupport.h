// A report page control hosted on a headless form with the fixed-metric test
// fonts, at 15 twips a pixel, in the default theme.
#pragma once

#include <gtest/gtest.h>

#include "gridlib/report/UltoReport.h"
#include "testing/HostedFixture.h"

namespace tavorin::testing {

class ReportTest : public testsupport::HostedTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // A run-time control of w x h pixels at the form's top-left corner, read
    // from `bag` (an empty bag when none).
    UltoReport& MakeReport(int w = 400, int h = 300, const container::PropertyBag* bag = nullptr);

    UltoReport* report = nullptr;
};

} // namespace tavorin::testing
