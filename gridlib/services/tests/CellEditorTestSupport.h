// A shown fake form on the headless display for the tests of the cell
// editors, with the theme set back to its default around each test and
// helpers to read a dropped list and a child's place in twips.
#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/container/ComboBox.h"
#include "platform/display/Headless.h"
#include "testing/FakeContainer.h"

namespace tavorin::testing {

class EditorTest : public ::testing::Test {
protected:
    EditorTest();
    ~EditorTest() override;

    // An editor of class T on the form at `at` (twips), started from `settings`
    // when given, else as a new control.
    template <class T>
    T& Add(std::u16string_view name, container::Placement at,
           const container::PropertyBag* settings = nullptr) {
        return host->Controls().Add<T>(name, at, settings);
    }
    void Show();

    display::Headless headless;
    std::shared_ptr<testsupport::FakeContainer> host;
};

// A control's place in its container's units (twips on the editors).
struct Place {
    double left = 0, top = 0, width = 0, height = 0;
    friend bool operator==(const Place&, const Place&) = default;
};
Place PlaceOf(const container::Control& c);
void PrintTo(const Place& p, std::ostream* os);

// The height of "J" (or the width of a text) in a font of that face and size,
// in twips, as the editors measure.
int TextHeightTwips(std::u16string_view face, double size, std::u16string_view text = u"J");
int TextWidthTwips(std::u16string_view face, double size, std::u16string_view text);

// The combo's dropped list: whether it is open, and its rectangle (screen pixels).
bool Dropped(const container::ComboBox& combo);
RECT DroppedRect(const container::ComboBox& combo);
// The width the list drops with (at least the combo's own).
int DroppedWidth(const container::ComboBox& combo);

} // namespace tavorin::testing
