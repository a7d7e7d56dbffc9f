// The small windows of the region editor: the column width and row height
// dialogs, which set the sizes of the editor's selected columns or rows in
// millimetres, and the page preview, which shows a report's template page
// with its titles and region files in place, read-only.
//
// Millimetres convert at 56.7 twips each: a size shows as twips / 56.7 to two
// decimals (a half to the even neighbour), a typed value v becomes v x 56.7
// twips. Zero and negative values are taken as typed; a value whose twips do
// not fit a Single is refused like a text that is no number (nothing is
// written, the dialog closes).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/container/Form.h"
#include "platform/db/Connection.h"

namespace quensel {
class FlatButton;
class xAUDTextBox;
} // namespace quensel
namespace tavorin {
class UltoReport;
}

namespace ferlan {

class FrameFace;
class MessageService;

namespace mdlFooter {
// The text a size shows: twips / 56.7 to two decimals, without trailing zeros.
std::u16string TwipsToMillimetreText(float twips);
// The twips of a typed text: nothing when it is no number or too large for a Single.
std::optional<float> MillimetreTextToTwips(std::u16string_view text);
} // namespace mdlFooter

// The column width ("列宽") and row height ("行高") dialogs: one class, two kinds.
class frmFooter_Size : public container::Form {
public:
    enum class Kind { ColWidth, RowHeight };
    explicit frmFooter_Size(Kind kind);
    ~frmFooter_Size() override;

    FrameFace& FrameFace1;
    quensel::xAUDTextBox& txt;
    quensel::FlatButton& cmdOk;
    quensel::FlatButton& cmdCancel;

    // The editor's report control, set before the dialog is shown.
    tavorin::UltoReport* xRpt = nullptr;

    Kind SizeKind() const { return kind_; }
    // Writes the typed size to every selected column (row); refreshes and closes.
    void Confirm();

protected:
    void Form_Load() override;
    void Form_Resize() override;

private:
    Kind kind_;
};

class frmFooter_ColWidth : public frmFooter_Size {
public:
    frmFooter_ColWidth() : frmFooter_Size(Kind::ColWidth) {}
    std::u16string TypeName() const override { return u"frmFooter_ColWidth"; }
};

class frmFooter_RowHeight : public frmFooter_Size {
public:
    frmFooter_RowHeight() : frmFooter_Size(Kind::RowHeight) {}
    std::u16string TypeName() const override { return u"frmFooter_RowHeight"; }
};

// The page preview ("报表页面预览"): the report's template page, its titles
// (as they are, macros not replaced) and the two region files in place of
// the template's Header and Footer. It owns the two files and deletes them
// when it closes. A template or region file that cannot be read shows the
// error box; the page shows what could be read.
class frmFooter_View : public container::Form {
public:
    frmFooter_View(db::Connection model, MessageService& messages);
    ~frmFooter_View() override;
    std::u16string TypeName() const override { return u"frmFooter_View"; }

    FrameFace& FrameFace1;
    tavorin::UltoReport& xRpt;

    int32_t ReportID = 0;
    std::u16string Subtitle, Title, PeriodDesc;
    std::u16string HeaderFileName, FooterFileName;

protected:
    void Form_Activate() override;
    void Form_Load() override;
    void Form_Resize() override;
    void Form_Unload(int16_t& Cancel) override;

private:
    bool maximized_ = false;
    db::Connection model_;
    MessageService& messages_;
};

} // namespace ferlan
