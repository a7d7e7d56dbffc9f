// The information-price browser ("主要材料价格信息"): the periods of the
// information-price database on the left, newest first; on the right the
// material prices of the chosen period and area (rows without an area are
// valid everywhere and show with every area), filtered by a title search.
//
// A plain browser over AppMain::InfoPriceConnection(): it writes nothing to
// any project. The main window opens it without waiting (ShowInfoPrices);
// several may be open at once, and the theme command repaints each through
// RefreshProc.
//
// The search text (cboSearch's search button, or Enter in it) is trimmed and
// cleaned of quotation marks and goes into the statement as a bound value
// inside a LIKE pattern, so "%" and "_" typed by the user act as wildcards.
// The recent search texts are cboSearch's list, most recent first: read from
// [InfoPrices] SearchStr1 … SearchStr20 of the settings file when the window
// opens (up to the first empty one), the first 20 written back when it
// closes; keys beyond those written are left as they are.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/container/Event.h"
#include "platform/container/Form.h"

namespace quensel {
class FlatButton;
class xAComboxA;
} // namespace quensel
namespace tavorin {
class Ramora;
class SuperNode;
} // namespace tavorin

namespace ferlan {

class FrameFace;

class frmInfoPrices : public container::Form {
public:
    frmInfoPrices();
    ~frmInfoPrices() override;
    std::u16string TypeName() const override { return u"frmInfoPrices"; }

    FrameFace& FrameFace1;
    tavorin::Ramora& xSg0; // the periods
    tavorin::Ramora& xSg;  // the prices
    quensel::xAComboxA& cboArea;
    quensel::xAComboxA& cboSearch;
    quensel::FlatButton& cmdShowAll;
    quensel::FlatButton& cmdCancel;

    // Repaints the two grids, the two combo boxes, the two buttons and the window.
    void RefreshProc();

protected:
    void Form_Load() override;
    void Form_Unload(int16_t& Cancel) override;
    void Form_Resize() override;

private:
    void SetUpGrids();
    // The prices of the period of `node` (the selected period when null) and
    // the chosen area, with the search text when not empty.
    void QueryPrices(std::shared_ptr<tavorin::SuperNode> node, std::u16string_view search);
    void Search();

    std::vector<container::Connection> relays_;
};

// Opens a new browser without waiting for it (the busy pointer meanwhile).
void ShowInfoPrices();
// RefreshProc of every open browser (after a theme change).
void RefreshInfoPriceBrowsers();

} // namespace ferlan
