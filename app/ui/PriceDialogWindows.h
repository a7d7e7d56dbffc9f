// The price commands' dialogs as the main window shows them: frmInfoPrice
// and frmImport, each made for one call, shown modally over the owner form
// and released. The main window hands one to its project session
// (ProjectSession::SetPriceDialogs).
#pragma once

#include <string>

#include "app/core/PriceDialogs.h"

namespace container {
class Form;
}

namespace ferlan {

class PriceDialogWindows : public PriceDialogs {
public:
    explicit PriceDialogWindows(container::Form* owner = nullptr) : owner_(owner) {}

    bool AskInfoPrice(db::Connection& InfoPriceConn, std::u16string& retPeriod, std::u16string& retArea) override;
    bool AskImport(std::u16string& retClipboardText) override;

private:
    container::Form* owner_;
};

} // namespace ferlan
