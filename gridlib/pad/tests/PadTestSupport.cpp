/*
 * Puts the shared theme state back to its unnamed default before each test and hosts the frame
 * under test on a form sized to show all of it.
 */
#include "gridlib/pad/tests/PadTestSupport.h"

#include "gridlib/services/mdlThemeColor.h"

namespace tavorin::testing {

void PadTest::SetUp() {
    testsupport::HostedTest::SetUp();
    mdlThemeColor::ThemeName.clear();
    mdlThemeColor::Office2016Style = false;
    mdlThemeColor::RecalcThemeColors();
}

void PadTest::TearDown() {
    pad = nullptr;
    testsupport::HostedTest::TearDown();
}

UltoPad& PadTest::MakePad(int w, int h) {
    // Static, so the bag passed by address outlives the call.
    static const container::PropertyBag empty;
    // A form large enough to show the whole frame.
    host->Move(0, 0, (w + 40) * 15.0, (h + 60) * 15.0);
    pad = &Hosted<UltoPad>(u"xPad", {0, 0, w * 15.0, h * 15.0}, &empty);
    return *pad;
}

} // namespace tavorin::testing
