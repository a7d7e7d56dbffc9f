// Property pages in their dialog: the selected controls reach the page, a
// change makes Apply available, Apply and OK write back, Cancel does not.
#include <gtest/gtest.h>

#include "platform/container/PropertyPage.h"
#include "platform/container/tests/ProbeControl.h"
#include "platform/display/Headless.h"
#include "testing/FakeContainer.h"
#include "testing/ModalFormDriver.h"

namespace {

using containertest::ProbeControl;
using testsupport::ModalFormDriver;

// Edits the caption of the selected probes.
class CaptionPage : public container::PropertyPage {
public:
    // What an edit box on the page would hold: filled from the selection, changed by Type and
    // written out on apply.
    std::u16string text;
    // Names are added at each selection change and never cleared, so a selection reported twice
    // would show up as repeated names.
    std::vector<std::u16string> seen;
    CaptionPage() {
        SetPageSize(4800, 1800);
        SetCaption(u"通用");
    }
    // Plays the user's edit. Setting the text alone would not do: SetChanged is what makes Apply
    // available.
    void Type(std::u16string_view value) {
        text = value;
        SetChanged(true);
    }

protected:
    // With several controls selected the page shows the caption of the first. The selection must
    // not be empty, and the cast throws for a control that is not a ProbeControl.
    void PropertyPage_SelectionChanged() override {
        for (container::Control* c : SelectedControls()) {
            seen.push_back(c->Name());
        }
        text = dynamic_cast<ProbeControl&>(*SelectedControls().front()).Caption();
    }
    // Writes the one text to every selected control, so captions that differed before become the
    // same.
    void PropertyPage_ApplyChanges() override {
        for (container::Control* c : SelectedControls()) {
            dynamic_cast<ProbeControl&>(*c).SetCaption(text);
        }
    }
};

TEST(PropertyPages, ApplyAndOKWriteTheSelectedControlsAndCancelDoesNot) {
    display::Headless headless;
    auto host = std::make_shared<testsupport::FakeContainer>();
    host->SetUserMode(false); // a designer's surface
    auto& a = host->Controls().Add<ProbeControl>(u"a", {0, 0, 600, 300});
    auto& b = host->Controls().Add<ProbeControl>(u"b", {0, 600, 600, 300});
    host->Show();

    std::shared_ptr<CaptionPage> page = std::make_shared<CaptionPage>();
    ModalFormDriver driver;
    // The handler is set up before the dialog is shown, because ShowPropertyPages returns only
    // after the dialog has closed. Close::Leave goes with handlers that close the dialog
    // themselves.
    driver.Answer<container::PropertyPageDialog>(
        [&](container::PropertyPageDialog& d) {
            EXPECT_EQ(page->seen, (std::vector<std::u16string>{u"a", u"b"}));
            EXPECT_EQ(page->text, u"a");
            EXPECT_FALSE(d.CanApply());
            page->Type(u"标题");
            EXPECT_TRUE(d.CanApply());
            d.ClickApply();
            // Applying clears the changed state, and the next Type sets it again.
            EXPECT_FALSE(d.CanApply());
            EXPECT_EQ(b.Caption(), u"标题");
            page->Type(u"not kept");
            d.ClickCancel();
        },
        ModalFormDriver::Close::Leave);
    // The result is true although the dialog ended with Cancel, as an Apply went before it.
    EXPECT_TRUE(container::ShowPropertyPages({page}, {&a, &b}, host.get()));
    EXPECT_EQ(a.Caption(), u"标题");
    // One entry for each control comes from the single Apply. The text typed before Cancel adds
    // none.
    EXPECT_EQ(host->ChangedProperties(), (std::vector<std::u16string>{u"a.Caption", u"b.Caption"}));

    // A fresh page with only b selected: OK must write b without a separate Apply and leave a with
    // the caption from the first dialog.
    auto second = std::make_shared<CaptionPage>();
    ModalFormDriver ok;
    ok.Answer<container::PropertyPageDialog>(
        [&](container::PropertyPageDialog& d) {
            second->Type(u"OK");
            d.ClickOK();
        },
        ModalFormDriver::Close::Leave);
    EXPECT_TRUE(container::ShowPropertyPages({second}, {&b}, host.get()));
    EXPECT_EQ(b.Caption(), u"OK");
    EXPECT_EQ(a.Caption(), u"标题");
    host->Unload();
}

TEST(PropertyPages, TheDialogsButtonsAreClickedLikeAnyControl) {
    display::Headless headless;
    auto host = std::make_shared<testsupport::FakeContainer>();
    auto& a = host->Controls().Add<ProbeControl>(u"a", {0, 0, 600, 300});
    host->Show();
    auto one = std::make_shared<CaptionPage>();
    auto two = std::make_shared<CaptionPage>();
    two->SetCaption(u"第二");
    ModalFormDriver driver;
    driver.Answer<container::PropertyPageDialog>(
        [&](container::PropertyPageDialog& d) {
            // The page buttons share one name and are told apart by an index from zero, so 1 is
            // the button of the second page.
            container::Control* tab = d.Controls().Find(u"cmdPage", 1);
            ASSERT_NE(tab, nullptr);
            headless.Click(tab->hWnd(), 5, 5);
            // The click is only queued until the messages are pumped; the checks below need it to
            // have been handled.
            headless.Pump();
            EXPECT_EQ(d.CurrentPage(), 1);
            EXPECT_FALSE(one->Visible());
            two->Type(u"clicked");
            headless.Pump();
            EXPECT_TRUE(headless.SavePng(d.hWnd(), "property_pages.png")); // to look at
            container::Control* okButton = d.Controls().Find(u"cmdOK");
            headless.Advance(1000);
            headless.Click(okButton->hWnd(), 5, 5); // the modal loop delivers it
        },
        ModalFormDriver::Close::Leave);
    EXPECT_TRUE(container::ShowPropertyPages({one, two}, {&a}, host.get()));
    // The text typed on the second page reached the control through a real click on OK, not
    // through ClickOK.
    EXPECT_EQ(a.Caption(), u"clicked");
    host->Unload();
}

} // namespace
