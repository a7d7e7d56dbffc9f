// The dialogs that the unit and project commands of a project session open:
// the unit name, the unit manager, the quantity ratio, the project
// properties, the unit summary and the two report windows.
//
// Each call shows its dialog modally with the given fields preset and
// returns its answers. The main window implements it over the application's
// dialogs and hands it to the session; tests answer from recorded values.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/db/Connection.h"

namespace ferlan {

class ProjectDialogs {
public:
    virtual ~ProjectDialogs() = default;

    // The unit name dialog with `retName` preset: true when confirmed, with
    // the entered name in `retName`.
    virtual bool AskUnitName(std::u16string& retName) = 0;
    // The unit manager over the working database, the current unit marked:
    // true when it changed the units (its retChanged).
    virtual bool ManageUnits(db::Connection& DataConn, std::u16string_view CurrentCCKey) = 0;
    // The quantity ratio dialog: a percentage (preset 100) and the decimals
    // of the result (preset 3); true when confirmed.
    virtual bool AskQuantityRatio(double& retBiLi, int32_t& retPointLength) = 0;
    // The project properties: true when the dialog changed them (its IsDirty).
    virtual bool ShowProperty(db::Connection& DataConn) = 0;
    // The summary of a unit.
    virtual void ShowSum(db::Connection& DataConn, std::u16string_view CCKey) = 0;
    // The report viewer: the reports of the unit, or all reports for an empty key.
    virtual void ShowReportView(db::Connection& DataConn, std::u16string_view CCKey) = 0;
    // The report style editor: true when it changed the styles (its retChanged).
    virtual bool ShowReportStyle(db::Connection& DataConn) = 0;
};

} // namespace ferlan
