// The header and footer region editor ("报表签别定义"): edits one report's
// stored header or footer on a report page control and stores it in the
// report's CCReports row.
//
// The edited region is always region 5 (Footer) of the one page of xRpt, for
// a header as well; tmpRpt, hidden, takes the region out of the report's
// template page when none is stored. While editing the region shows grid
// lines (the editing look); every file written from it (the store, "另存",
// the preview files) is written in the stored look, after which the editing
// look returns, also when the write fails.
//
// A store that fails shows the error box and changes nothing else: the edits
// stay marked as changed, retOk keeps its value and the window stays open. A
// region file that cannot be read ("提取", or the stored one) shows the error
// box and leaves the region as it was.
//
// The tool bar and the context menu, their commands and the checked states
// of the tool bar are in frmFooterCommands.cpp.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/cmdbars/CommandBars.h"
#include "platform/container/Event.h"
#include "platform/container/Form.h"
#include "platform/db/Connection.h"

namespace quensel {
class FlatButton;
}
namespace tavorin {
class UltoReport;
}

namespace ferlan {

class MessageService;

class frmFooter : public container::Form {
public:
    // `model` is the model database (the report list, the macros).
    frmFooter(db::Connection model, MessageService& messages);
    ~frmFooter() override;
    std::u16string TypeName() const override { return u"frmFooter"; }

    // Set by the caller before the window is shown.
    db::Connection DataConn;
    int32_t ReportID = 0;
    bool IsFooter = true;
    // True once the region was stored while the window was open.
    bool retOk = false;

    cmdbars::CommandBars CommandBars;
    tavorin::UltoReport& xRpt;
    tavorin::UltoReport& tmpRpt;
    quensel::FlatButton& cmdMacro;
    quensel::FlatButton& cmdView;
    quensel::FlatButton& cmdOk;
    quensel::FlatButton& cmdCancel;

    bool RegionChanged() const { return regionChanged_; }
    void SetRegionChanged() { regionChanged_ = true; }

    void ApplyEditingLook();
    void ApplyStoredLook();
    // Stores the region in the database; false (after the error box) when it failed.
    bool SaveStyle();
    // "另存" and "提取": the region as a stand-alone ".region" file.
    void SaveRegionAs();
    void LoadRegionFrom();
    void cmdOk_Click();
    void cmdView_Click();
    void cmdMacro_Click();

    // --- commands (frmFooterCommands.cpp) ---------------------------------------------------
    // Runs the command of the id (the window takes no input meanwhile).
    void CommandBars_Execute(cmdbars::CommandBarControl& control);
    // The checked state or combo text of a tool-bar control from the reference cell.
    void CommandBars_Update(cmdbars::CommandBarControl& control);
    // Lays the window out in the client area the tool bar leaves.
    void CommandBars_Resize();
    void RunCommand(int32_t id, cmdbars::CommandBarControl* control);

    // The screen fonts whose name begins with a double-byte character of the
    // system code page, in the order of the system's font list.
    static std::vector<std::u16string> DoubleByteFontNames();

protected:
    void Form_Activate() override;
    void Form_Load() override;
    void Form_QueryUnload(int16_t& Cancel, int16_t UnloadMode) override;
    void Form_Paint() override;
    void Form_Resize() override;

private:
    bool maximized_ = false;
    void BuildCommandBars();
    void SetupPage();
    void LoadRegion();
    void LoadDefaultRegion();
    void ApplyLook(bool editing);
    void WriteRegionFile(int32_t region, const std::u16string& path);
    template <class Set>
    void ForActiveArea(Set set);
    void ToggleCellFlag(int32_t id);
    void AddColumn();
    void RemoveLastColumn();
    void AddRow();
    void RemoveLastRow();
    bool Ask(std::u16string_view prompt);

    db::Connection model_;
    MessageService& messages_;
    bool regionChanged_ = false;
    bool closingStored_ = false;
    std::vector<container::Connection> relays_;
};

} // namespace ferlan
