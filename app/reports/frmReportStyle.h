// The report definition window ("报表定义"): one row per report of the list
// with its titles and whether a header and a footer are stored; from there
// the user sets a title (frmReportTitle), edits the header or footer
// (frmFooter), looks at the report's page (frmFooter_View) or goes back to
// the defaults. The title dialog frmReportTitle takes one title text.
//
// A title store that changes no CCReports row shows the error box and leaves
// the grid cell as it was; "已定义" and retChanged follow only a real store.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/cmdbars/CommandBars.h"
#include "platform/container/Event.h"
#include "platform/container/Form.h"
#include "platform/db/Connection.h"

namespace quensel {
class FlatButton;
class xATextBox;
} // namespace quensel
namespace tavorin {
class Ramora;
class SuperNodes;
class SuperNode;
} // namespace tavorin

namespace ferlan {

class FrameFace;
class MessageService;

// The title dialog ("报表标题").
class frmReportTitle : public container::Form {
public:
    frmReportTitle(db::Connection model, MessageService& messages);
    ~frmReportTitle() override;
    std::u16string TypeName() const override { return u"frmReportTitle"; }

    FrameFace& FrameFace1;
    quensel::xATextBox& txt;
    quensel::FlatButton& cmdOk;
    quensel::FlatButton& cmdCancel;
    quensel::FlatButton& cmdMacro;

    std::u16string retTitle;
    int16_t TitleType = 0; // 1 subtitle, 2 title, 3 period description
    bool retOk = false;

    void cmdOk_Click();
    void cmdMacro_Click();

protected:
    void Form_Load() override;
    void Form_Resize() override;

private:
    db::Connection model_;
    MessageService& messages_;
};

class frmReportStyle : public container::Form {
public:
    frmReportStyle(db::Connection model, MessageService& messages);
    ~frmReportStyle() override;
    std::u16string TypeName() const override { return u"frmReportStyle"; }

    db::Connection DataConn;
    bool retChanged = false;

    cmdbars::CommandBars CommandBarsFrame1;
    tavorin::Ramora& xSg; // made by its registered name "RamoraLib.Ramora"
    quensel::FlatButton& cmdMacro;
    quensel::FlatButton& cmdCancel;

    void SetReportTitleProc(int32_t row, int16_t titleType);
    void SetReportRegionProc(int32_t row, bool isFooter);
    void ReportViewProc(int32_t row);
    void ResetAsDefaultRPTStyleProc(int32_t row);
    void LoadReports();
    void ShowReportState(db::Recordset& report, int32_t row);

    // The grid's events.
    void xSg_DblClick(tavorin::SuperNodes* region, int16_t button, int32_t row, int32_t col,
                      const std::u16string& colKey);
    void xSg_MouseUpInNodeRemarksRegion(tavorin::SuperNodes* region, const std::shared_ptr<tavorin::SuperNode>& node,
                                        int16_t button, const std::u16string& remarkFlag);
    // A command of the definition menu 401, on the row the menu was opened from.
    void CommandBarsFrame1_Execute(int32_t id);
    int32_t PopupNodeIndex() const { return popupNodeIndex_; }

protected:
    void Form_Activate() override;
    void Form_Load() override;
    void Form_Paint() override;
    void Form_Resize() override;

private:
    bool maximized_ = false;
    int32_t ReportIDOf(int32_t row) const;
    void SetCellByKey(int32_t row, std::u16string_view key, const std::u16string& text);

    db::Connection model_;
    MessageService& messages_;
    int32_t popupNodeIndex_ = 0;
    std::vector<container::Connection> relays_;
};

} // namespace ferlan
