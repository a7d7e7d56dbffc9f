// The information-price and import dialogs, headless: answered by the
// modal-form driver, alone and behind the project session's commands over
// the sample price database.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/core/SqlExtensions.h"
#include "app/core/mdlMain.h"
#include "app/core/tests/SessionFixture.h"
#include "app/ui/PriceDialogWindows.h"
#include "app/ui/frm.h"
#include "app/ui/frmImport.h"
#include "app/ui/frmInfoPrice.h"
#include "app/ui/frmTips.h"
#include "flatctls/drawing/FlatButton.h"
#include "flatctls/editors/xAComboxA.h"
#include "gridlib/services/ClipboardObject.h"
#include "gridlib/services/mdlDeclare.h"
#include "platform/base/Files.h"
#include "platform/container/ImageControl.h"
#include "platform/container/Label.h"
#include "platform/container/Screen.h"
#include "platform/display/Headless.h"
#include "platform/gdi/Fonts.h"
#include "testing/ModalFormDriver.h"

namespace ferlan {
namespace {

// Each call runs the script into a connection of its own, so no test sees another's price data.
// The extensions are added here because they belong to the connection, and the dialog queries it
// as soon as it loads.
db::Connection SamplePrices() {
    db::Connection conn = test::DatabaseFromSql("infoprices.sql");
    AddSqlExtensions(conn);
    return conn;
}

// Reads by index from 0 in the list's own order, so a comparison with the result checks the
// sorting as well as the contents. An empty list gives an empty vector.
std::vector<std::u16string> Items(const quensel::xAComboxA& list) {
    std::vector<std::u16string> out;
    for (int32_t i = 0; i < list.ListCount(); ++i)
        out.push_back(list.List(i));
    return out;
}

class PriceDialogsTest : public test::SessionTest {
protected:
    // The base set-up runs first. The clipboard is emptied because its object is shared by the
    // whole process: text left by an earlier test would defeat the empty-clipboard case.
    void SetUp() override {
        SessionTest::SetUp();
        gdi::SetFixedMetricFonts(true);
        mdlMain::ApplyTheme(1);
        tavorin::mdlDeclare::GetClipboardObject()->Clear();
        // Each notice is kept as "prompt|title", so one string comparison covers both, and the
        // order of the entries is the order in which they appeared.
        driver_.Answer<frm>([this](frm& box) { notices_.push_back(box.Prompt + u"|" + box.Title); });
    }
    void TearDown() override {
        // Forms go before the base tears down the session they may still use, and the pump then
        // handles what their unloading left in the queue.
        for (container::Form* f : container::Forms())
            f->Unload();
        headless.Pump();
        gdi::SetFixedMetricFonts(false);
        container::Screen.SetMousePointer(container::vbDefault);
        SessionTest::TearDown();
    }
    // Declared ahead of the driver and the notices: members are destroyed in reverse order, so the
    // display outlives both.
    display::Headless headless;
    testsupport::ModalFormDriver driver_;
    std::vector<std::u16string> notices_;
};

TEST_F(PriceDialogsTest, PeriodsNewestFirstAreasInPinyinOrderPresetAndEmptyChoicesRefused) {
    std::vector<std::u16string> periods, areas;
    std::u16string presetPeriod, presetArea, caption;
    bool stayedOpen = true;
    // This runs inside the modal Show below, so the locals it fills by reference are ready once
    // Show returns.
    driver_.Answer<frmInfoPrice>([&](frmInfoPrice& f) {
        caption = f.Caption();
        periods = Items(f.cboPeriod);
        areas = Items(f.cboArea);
        presetPeriod = f.cboPeriod.Text();
        presetArea = f.cboArea.Text();
        // The area still holds its preset, so only the missing period can cause this refusal;
        // further down the roles are swapped.
        f.cboPeriod.SetText(u"");
        f.cmdOk.Click();
        stayedOpen = stayedOpen && f.Loaded() && !f.retOk;
        // Index 1 is 2025年12月, while the preset 2025年11月 sits at index 2. The result therefore
        // proves that the choice was read back, not the preset left standing.
        f.cboPeriod.SetListIndex(1);
        f.cboArea.SetText(u"");
        f.cmdOk.Click();
        stayedOpen = stayedOpen && f.Loaded() && !f.retOk;
        f.cboArea.SetListIndex(0);
        f.cmdOk.Click();
    });
    auto f = std::make_shared<frmInfoPrice>();
    f->InfoPriceConn = SamplePrices();
    // The ret fields work both ways: set before Show they preselect the lists, and after OK they
    // hold the choice.
    f->retPeriod = u"2025年11月";
    f->retArea = u"重庆";
    f->Show(container::vbModal);
    EXPECT_EQ(caption, u"信息价");
    EXPECT_EQ(periods, (std::vector<std::u16string>{u"2026年01月", u"2025年12月", u"2025年11月", u"2025年10月"}));
    // Code point order would begin with 北京 and 四川; by pinyin 安徽 (an) leads, and 重庆 sorts under
    // chong, between bei and shan.
    EXPECT_EQ(areas, (std::vector<std::u16string>{u"安徽", u"北京", u"重庆", u"陕西", u"四川", u"新疆"}));
    EXPECT_EQ(presetPeriod, u"2025年11月");
    EXPECT_EQ(presetArea, u"重庆");
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(notices_, (std::vector<std::u16string>{u"请选择价格时期！|提示消息", u"请选择所属地域！|提示消息"}));
    EXPECT_TRUE(f->retOk);
    EXPECT_EQ(f->retPeriod, u"2025年12月");
    EXPECT_EQ(f->retArea, u"安徽");
}

TEST_F(PriceDialogsTest, ImportRefusesAnEmptyClipboardShowsItsTextAndTakesIt) {
    std::u16string tipsText, tipsCaption;
    driver_.Answer<frmTips>([&](frmTips& t) {
        tipsText = t.txt.Text();
        tipsCaption = t.Caption();
    });
    bool stayedOpen = false;
    std::u16string caption, picture;
    driver_.Answer<frmImport>([&](frmImport& f) {
        caption = f.Caption();
        f.cmdLookClip.Click(); // nothing on the clipboard
        f.cmdOk.Click();
        stayedOpen = f.Loaded() && !f.retOk;
        tavorin::mdlDeclare::GetClipboardObject()->SetText(u"101\t钢\r\n102\t砂\r\n");
        f.cmdLookClip.Click();
        f.cmdOk.Click();
    });
    auto f = std::make_shared<frmImport>();
    f->Show(container::vbModal);
    EXPECT_EQ(caption, u"从电子表格剪贴板导入");
    EXPECT_TRUE(stayedOpen);
    // One notice comes from the look button and one from OK; the later clicks, with text present,
    // add none.
    EXPECT_EQ(notices_, (std::vector<std::u16string>(2, u"剪贴板上没有发现有效文本内容！|提示消息")));
    EXPECT_EQ(tipsText, u"101\t钢\r\n102\t砂\r\n");
    EXPECT_EQ(tipsCaption, u"查看剪贴板文本");
    EXPECT_TRUE(f->retOk);
    EXPECT_EQ(f->retClipboardText, u"101\t钢\r\n102\t砂\r\n");
}

TEST_F(PriceDialogsTest, ImportLoadsTheSamplePictureOfTheThemeAndLaysOutItsButtons) {
    // The pictures are copied into the test's own root, where SamplePicturePath looks, before any
    // form is built.
    const std::filesystem::path styles = root_ / "app" / "ccdata" / "Styles";
    std::filesystem::create_directories(styles);
    for (const char* name : {"sample_0.jpg", "sample_1.jpg"})
        std::filesystem::copy_file(std::filesystem::path(FERLAN_SOURCE_DIR) / "data/ccdata/Styles" / name,
                                   styles / name);
    EXPECT_EQ(frmImport::SamplePicturePath(0), base::FromPath(styles / "sample_0.jpg"));
    for (int32_t style : {0, 1}) {
        // The theme is switched before the form exists, so that its loading picks the matching
        // picture and colours.
        mdlMain::ApplyTheme(style);
        frmImport f;
        f.Show();
        headless.Pump();
        ASSERT_TRUE(f.Img.Picture()) << style;
        // Beside the test, to look at.
        headless.SavePng(f.hWnd(), "price_import_" + std::to_string(style) + ".png");
        EXPECT_EQ(f.lbl1.ForeColor(), static_cast<OLE_COLOR>(mdlMain::Theme().WindowForeColor));
        // Buttons are placed from the right edge: with a ScaleWidth of 6000 and a Cancel 1200
        // wide, Cancel spans 4560 to 5760 and OK ends at 4500.
        EXPECT_DOUBLE_EQ(f.cmdCancel.Left() + f.cmdCancel.Width(), f.ScaleWidth() - 240);
        EXPECT_DOUBLE_EQ(f.cmdOk.Left() + f.cmdOk.Width(), f.cmdCancel.Left() - 60);
        EXPECT_DOUBLE_EQ(f.cmdLookClip.Top(), f.cmdCancel.Top());
        f.Unload();
    }
}

// The commands through the real dialogs: the unit's rows priced by the
// sample database, then a block imported from the clipboard.
TEST_F(PriceDialogsTest, SessionCommandsThroughTheDialogs) {
    AddRows({{u"R1", 10, 3800, 3800, u"", 1000103}, {u"R2", 1, 400, 400, u"甲供", 1000601}});
    Show();
    // The session is given this object's address, so it has to live through both commands.
    PriceDialogWindows windows;
    Session().SetPriceDialogs(&windows);
    Session().SetInfoPriceConnection(SamplePrices());
    driver_.Answer<frmInfoPrice>([&](frmInfoPrice& f) {
        f.cboPeriod.SetListIndex(0); // 2026年01月
        f.cboArea.SetListIndex(1);   // 北京
        f.cmdOk.Click();
    });
    Session().SetInfoPriceProc();
    ASSERT_TRUE(window_.ErrorTitles().empty());
    const double price = Session().GetInfoPrice(u"2026年01月", u"北京", 1000103);
    // R1 was added with 3800, so a higher sample price means the equality below cannot be met by
    // an untouched row.
    EXPECT_GT(price, 3800);
    EXPECT_EQ(Stored(u"R1", u"CurrentPrice").AsDouble(), price);
    EXPECT_EQ(window_.values.InfoPrice, u"信息价：2026年01月,北京");

    tavorin::mdlDeclare::GetClipboardObject()->SetText(u"1000601\t水泥\tt\t自购\t5\t5\t400\t0\t410\r\n");
    driver_.Answer<frmImport>([&](frmImport& f) { f.cmdOk.Click(); });
    Session().ImportProc();
    ASSERT_TRUE(window_.ErrorTitles().empty());
    // R2 already carries the code 1000601, yet the imported line becomes a third row and is not
    // merged into it.
    ASSERT_EQ(Nodes().Count(), 3);
    EXPECT_EQ(Nodes().Node_Text(3), u"水泥");
    EXPECT_EQ(Cell(3, u"CurrentPrice"), u"410");
    // The import dialog asks for no period or area; the expected price uses those chosen in the
    // first dialog, so the two commands must run in this order.
    EXPECT_EQ(Conn().ExecuteScalar(u"SELECT StdInfoPrice FROM CCPrices WHERE Title='水泥'").AsDouble(),
              Session().GetInfoPrice(u"2026年01月", u"北京", 1000601));
    // A plain notice would not show up here, since the fixture answers that form and files it in
    // notices_.
    EXPECT_TRUE(driver_.Unexpected().empty());
}

} // namespace
} // namespace ferlan
