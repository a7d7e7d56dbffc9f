// The unit and project commands' dialogs as the program shows them: the unit
// name (frmCCName), the unit manager (frmUnits), the project properties
// (frmProperty), the quantity ratio (frmCalcQuantities) and the unit summary
// (frmSum), each made for one call, shown modally over the active form and
// released.
//
// The two report windows are windows of their own module;
// they are reached through the entries below, which those modules fill. A
// command whose window is not there fails, and its command shows the error
// box.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "app/core/ProjectDialogs.h"

namespace ferlan {

class ProjectDialogWindows : public ProjectDialogs {
public:
    bool AskUnitName(std::u16string& retName) override;
    bool ManageUnits(db::Connection& DataConn, std::u16string_view CurrentCCKey) override;
    bool AskQuantityRatio(double& retBiLi, int32_t& retPointLength) override;
    bool ShowProperty(db::Connection& DataConn) override;
    void ShowSum(db::Connection& DataConn, std::u16string_view CCKey) override;
    void ShowReportView(db::Connection& DataConn, std::u16string_view CCKey) override;
    bool ShowReportStyle(db::Connection& DataConn) override;

    std::function<void(db::Connection& DataConn, std::u16string_view CCKey)> ReportViewWindow;
    std::function<bool(db::Connection& DataConn)> ReportStyleWindow;
};

// The program's set, which InstallAppDialogs names as the unit dialogs.
ProjectDialogWindows& AppProjectDialogs();

} // namespace ferlan
