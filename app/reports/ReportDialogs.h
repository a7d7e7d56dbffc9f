// The report windows as the main window's project dialogs: ShowReportStyle
// opens the report definition window over the project's working database;
// every other dialog is that of the set it is given (`rest`), which the
// program builds from its other windows. Without a rest those dialogs fail
// with the error the session shows for a window that offers no dialogs.
//
// The program puts one into AppDialogs().UnitDialogs before its first main
// window opens:
//
//     static ferlan::ReportDialogs reports(mdlMain::OpenModelConnection(), AppDialogs().UnitDialogs);
//     AppDialogs().UnitDialogs = &reports;
#pragma once

#include "app/core/ProjectDialogs.h"
#include "app/ui/WindowMessages.h"

namespace ferlan {

// The message boxes of the report windows: the program's own, over the
// active form; the pointer through the screen object.
class ReportMessages : public WindowMessages {
public:
    void SetMousePointer(MousePointer pointer) override;
    void status(std::u16string_view) override {}
    void ShowStatusValues(const StatusValues&) override {}
    void ShowContextMenu(ContextMenu) override {}
};

class ReportDialogs : public ProjectDialogs {
public:
    ReportDialogs(db::Connection model, ProjectDialogs* rest) : model_(std::move(model)), rest_(rest) {}

    bool AskUnitName(std::u16string& retName) override { return Rest().AskUnitName(retName); }
    bool ManageUnits(db::Connection& DataConn, std::u16string_view CurrentCCKey) override {
        return Rest().ManageUnits(DataConn, CurrentCCKey);
    }
    bool AskQuantityRatio(double& retBiLi, int32_t& retPointLength) override {
        return Rest().AskQuantityRatio(retBiLi, retPointLength);
    }
    bool ShowProperty(db::Connection& DataConn) override { return Rest().ShowProperty(DataConn); }
    void ShowSum(db::Connection& DataConn, std::u16string_view CCKey) override { Rest().ShowSum(DataConn, CCKey); }
    void ShowReportView(db::Connection& DataConn, std::u16string_view CCKey) override {
        Rest().ShowReportView(DataConn, CCKey);
    }
    // frmReportStyle, modal: its retChanged.
    bool ShowReportStyle(db::Connection& DataConn) override;

private:
    ProjectDialogs& Rest();

    db::Connection model_;
    ProjectDialogs* rest_;
    ReportMessages messages_;
};

} // namespace ferlan
