// The two dialogs of the information-price and import commands of a project
// session: the choice of a period and an area, and the import's explanation
// with the clipboard text it takes.
//
// Each call shows its dialog modally with the given fields preset and returns
// its answers. The main window implements it over the application's dialogs
// and hands it to the session; tests answer from recorded values.
#pragma once

#include <string>

#include "platform/db/Connection.h"

namespace ferlan {

class PriceDialogs {
public:
    virtual ~PriceDialogs() = default;

    // The period and area dialog over the information-price database, with
    // `retPeriod` and `retArea` preset: true when submitted, with the chosen
    // period and area in them.
    virtual bool AskInfoPrice(db::Connection& InfoPriceConn, std::u16string& retPeriod,
                              std::u16string& retArea) = 0;
    // The import dialog: true when submitted, with the clipboard text it took.
    virtual bool AskImport(std::u16string& retClipboardText) = 0;
};

} // namespace ferlan
