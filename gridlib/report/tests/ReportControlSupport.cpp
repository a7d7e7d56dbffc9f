/*
 * Hosts the report control for tests. The base fixture comes up before the theme is reset, and
 * MakeReport makes the form 40 by 60 pixels larger than the control, which leaves room to press
 * beside it.
 */
#include "gridlib/report/tests/ReportControlSupport.h"

#include "gridlib/services/mdlThemeColor.h"

namespace tavorin::testing {

void ReportTest::SetUp() {
    testsupport::HostedTest::SetUp();
    mdlThemeColor::ThemeName.clear();
    mdlThemeColor::Office2016Style = false;
    mdlThemeColor::RecalcThemeColors();
}

void ReportTest::TearDown() {
    report = nullptr;
    testsupport::HostedTest::TearDown();
}

UltoReport& ReportTest::MakeReport(int w, int h, const container::PropertyBag* bag) {
    static const container::PropertyBag empty;
    host->Move(0, 0, (w + 40) * 15.0, (h + 60) * 15.0);
    report = &Hosted<UltoReport>(u"xReport", {0, 0, w * 15.0, h * 15.0}, bag ? bag : &empty);
    return *report;
}

} // namespace tavorin::testing
