// A shown fake form on the headless display for the tests of the text box and
// the label, with helpers to place them and to read an edit's state.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/display/Headless.h"
#include "testing/FakeContainer.h"
#include "unictls/UniLabel.h"
#include "unictls/UniTextBox.h"
#include "unictls/clsThemeColor.h"

namespace unitest {

class Hosted : public ::testing::Test {
protected:
    Hosted();
    ~Hosted() override;

    // A box at (300, 300) twips, 2400 × 375 (160 × 25 pixels), started from
    // `settings` when given, else as a new control.
    lintavo::UniTextBox& AddBox(std::u16string_view name = u"Text1",
                                const container::PropertyBag* settings = nullptr,
                                container::Placement at = {300, 300, 2400, 375});
    lintavo::UniLabel& AddLabel(std::u16string_view name = u"Label1",
                                const container::PropertyBag* settings = nullptr,
                                container::Placement at = {300, 900, 3000, 375});
    void Show();
    // Focus into the box's edit window, input pumped.
    void FocusEdit(lintavo::UniTextBox& box);

    display::Headless headless;
    std::shared_ptr<testsupport::FakeContainer> host;
};

// Every theme name of the palette as hosts hand it over, the default (empty)
// name last; ThemeLabel names a test case by it.
const std::vector<std::u16string>& ThemeNames();
std::string ThemeLabel(const ::testing::TestParamInfo<std::u16string>& info);

// (start, end) of an edit's selection.
std::pair<int, int> Sel(HWND edit);

} // namespace unitest
