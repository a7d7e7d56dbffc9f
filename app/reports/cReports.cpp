/*
 * Holds report records in a vector in insertion order and finds them by a linear search on
 * ReportID, which Add keeps unique.
 */
#include "app/reports/cReports.h"

#include <algorithm>

#include "platform/base/ErrorInfo.h"

namespace ferlan {

cReport& cReports::Add(int32_t ReportID, std::u16string_view ReportName, std::u16string_view FileName,
                       int32_t BeginRowIndex, int32_t EndRowIndex) {
    if (Item(ReportID))
        throw base::ErrorInfo(base::Err::KeyAlreadyAssociated,
                              u"This key is already associated with an element of this collection",
                              u"cReports");
    // Records are allocated one by one, so the returned reference and the pointers from Item stay
    // valid while the vector grows, until the record is removed or the list is cleared.
    auto report = std::make_unique<cReport>();
    report->ReportID = ReportID;
    report->ReportName = ReportName;
    report->FileName = FileName;
    report->BeginRowIndex = BeginRowIndex;
    report->EndRowIndex = EndRowIndex;
    items_.push_back(std::move(report));
    return *items_.back();
}

void cReports::Remove(int32_t ReportID) {
    auto at = std::find_if(items_.begin(), items_.end(), [&](const auto& r) { return r->ReportID == ReportID; });
    if (at == items_.end())
        throw base::ErrorInfo(base::Err::InvalidProcedureCall, u"Invalid procedure call or argument", u"cReports");
    items_.erase(at);
}

cReport* cReports::Item(int32_t ReportID) const {
    for (const auto& r : items_)
        if (r->ReportID == ReportID)
            return r.get();
    return nullptr;
}

void cReports::Clear() {
    items_.clear();
}

} // namespace ferlan
