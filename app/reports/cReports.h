// The report list of the preview window: the reports of the model's list
// with their styles, keyed by their ReportID and kept in the order added.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "app/reports/mdlReport.h"

namespace ferlan {

using mdlReport::cReport;

class cReports {
public:
    // A report with these fields under its identifier; an identifier already
    // held raises error 457 and nothing is added.
    cReport& Add(int32_t ReportID, std::u16string_view ReportName, std::u16string_view FileName,
                 int32_t BeginRowIndex, int32_t EndRowIndex);
    int32_t Count() const { return static_cast<int32_t>(items_.size()); }
    // Error 5 when no report has the identifier.
    void Remove(int32_t ReportID);
    // Null when no report has the identifier.
    cReport* Item(int32_t ReportID) const;
    void Clear();

    // The reports in the order added.
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    std::vector<std::unique_ptr<cReport>> items_;
};

} // namespace ferlan
