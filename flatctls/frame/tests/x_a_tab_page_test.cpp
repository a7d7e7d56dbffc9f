// The tab control's property page in its dialog: the first tab loaded on
// selection, edits applied when another tab is shown, when a tab is added and
// on Apply (an empty width becoming 60), adding a "Tab" + n tab, deleting the
// last tab, and a control without tabs that still takes new ones.
#include <gtest/gtest.h>

#include "flatctls/drawing/tests/FlatTestSupport.h"
#include "flatctls/frame/xATab.h"
#include "flatctls/frame/xATabPage.h"
#include "platform/container/TextBox.h"

namespace quensel::testing {
namespace {

class TabPage : public Hosted {
protected:
    // The dialog was given a plain pointer to the tab control, which sits on the host, so it is
    // unloaded and dropped before Hosted::TearDown runs. A test that opens no dialog skips this
    // part.
    void TearDown() override {
        if (dialog) {
            dialog->Unload();
            dialog.reset();
        }
        Hosted::TearDown();
    }
    xATab& Control(std::initializer_list<std::u16string> captions) {
        xATab& t = host->Controls().Add<xATab>(u"tabMain", {0, 0, 4500, 2400});
        for (std::u16string c : captions) {
            // The 0 is no width request: the tab gets one from its caption, as the 24 read back in
            // the first test shows.
            int32_t w = 0;
            t.AddTab(w, c, true);
        }
        ShowHost();
        return t;
    }
    Tabs& Open(xATab& t) {
        auto page = std::make_shared<Tabs>();
        // The dialog shares ownership of the page, and the local pointer ends with this method, so
        // the returned reference is good only while the dialog lives.
        dialog = std::make_shared<container::PropertyPageDialog>(
            std::vector<std::shared_ptr<container::PropertyPage>>{page},
            std::vector<container::Control*>{&t});
        dialog->Show();
        headless.Pump();
        return *page;
    }
    std::shared_ptr<container::PropertyPageDialog> dialog;
};

TEST_F(TabPage, EditsReachTheControlWhenAnotherTabIsShownAndOnApply) {
    xATab& t = Control({u"常规", u"高级"});
    Tabs& page = Open(t);
    EXPECT_EQ(page.Caption(), u"通用");
    EXPECT_EQ(page.IndexBox().Text(), u"1");
    EXPECT_EQ(page.CaptionBox().Text(), u"常规");
    // The stored width of a two-character caption: 2 * 6 + 12 = 24.
    EXPECT_EQ(page.WidthBox().Text(), u"24");
    EXPECT_EQ(page.ScrollMax(), 2);
    EXPECT_FALSE(dialog->CanApply()) << "loading is no change";
    page.CaptionBox().SetText(u"基本");
    EXPECT_TRUE(dialog->CanApply());
    EXPECT_EQ(t.TabCaption(1), u"常规") << "not yet";
    // Moving to tab 2 is what writes the pending caption into tab 1; until then the edit lives in
    // the text box alone.
    page.SetScrollValue(2);
    EXPECT_EQ(t.TabCaption(1), u"基本");
    EXPECT_EQ(page.IndexBox().Text(), u"2");
    EXPECT_EQ(page.CaptionBox().Text(), u"高级");
    page.WidthBox().SetText(u"");
    dialog->ClickApply();
    EXPECT_EQ(t.TabWidth(2), 60) << "an empty width becomes 60";
    EXPECT_EQ(page.WidthBox().Text(), u"60");
}

TEST_F(TabPage, AddAppliesFirstAndShowsTheNewTabAndDeleteTakesTheLast) {
    xATab& t = Control({u"一", u"二"});
    Tabs& page = Open(t);
    page.CaptionBox().SetText(u"首");
    // The caption is still unsaved here, so the add has to write "首" into tab 1 before the page
    // moves on to tab 3.
    page.ClickAdd();
    EXPECT_EQ(t.TabCaption(1), u"首");
    EXPECT_EQ(t.NumberOfTabs(), 3);
    EXPECT_EQ(t.TabCaption(3), u"Tab3");
    EXPECT_EQ(page.ScrollValue(), 3);
    EXPECT_EQ(page.IndexShown(), 3);
    EXPECT_EQ(page.CaptionBox().Text(), u"Tab3");
    // Showing tab 1 while there are three tells the two possible deletions apart: losing the shown
    // tab would leave "二" as tab 1.
    page.SetScrollValue(1);
    page.ClickDelete();
    EXPECT_EQ(t.NumberOfTabs(), 2);
    EXPECT_EQ(t.TabCaption(2), u"二") << "the last tab went, not the one shown";
    EXPECT_EQ(page.ScrollMax(), 2);
    EXPECT_TRUE(page.DeleteEnabled());
}

TEST_F(TabPage, AControlWithoutTabsStaysUsable) {
    xATab& t = Control({u"一"});
    Tabs& page = Open(t);
    page.ClickDelete();
    EXPECT_EQ(t.NumberOfTabs(), 0);
    // A second delete with no tab left must neither fail nor push the count below 0.
    page.ClickDelete();
    page.ClickAdd();
    EXPECT_EQ(t.NumberOfTabs(), 1);
    // The number in the default caption follows the present count, 0 + 1, and not how many tabs
    // there once were.
    EXPECT_EQ(t.TabCaption(1), u"Tab1");
    EXPECT_EQ(page.CaptionBox().Text(), u"Tab1");
    page.CaptionBox().SetText(u"新");
    dialog->ClickOK();
    EXPECT_EQ(t.TabCaption(1), u"新");
}

} // namespace
} // namespace quensel::testing
