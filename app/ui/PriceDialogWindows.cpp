/*
 * Runs each price dialog modally on a form made for that call, and copies its results out once the
 * user has confirmed.
 */
#include "app/ui/PriceDialogWindows.h"

#include <memory>

#include "app/ui/frmImport.h"
#include "app/ui/frmInfoPrice.h"

namespace ferlan {

// Both strings are in and out: they preset the dialog, and on a cancel they keep the caller's
// values.
bool PriceDialogWindows::AskInfoPrice(db::Connection& InfoPriceConn, std::u16string& retPeriod,
                                      std::u16string& retArea) {
    auto f = std::make_shared<frmInfoPrice>();
    f->InfoPriceConn = InfoPriceConn;
    f->retPeriod = retPeriod;
    f->retArea = retArea;
    f->Show(container::vbModal, owner_);
    if (!f->retOk)
        return false;
    retPeriod = f->retPeriod;
    retArea = f->retArea;
    return true;
}

bool PriceDialogWindows::AskImport(std::u16string& retClipboardText) {
    auto f = std::make_shared<frmImport>();
    f->Show(container::vbModal, owner_);
    if (!f->retOk)
        return false;
    retClipboardText = f->retClipboardText;
    return true;
}

} // namespace ferlan
