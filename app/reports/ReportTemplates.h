// The template page files of the shipped reports, described here and written
// at build time (ccdata/Report/report1.page .. report3.page): titles with
// macros, a header, two rows of column titles, the data rows and a footer with
// the page text.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace ferlan::mdlReport {

// The page file of report 1, 2 or 3 (an empty result for any other).
std::vector<uint8_t> ReportTemplateBytes(int32_t ReportID);
// Writes the three templates into `folder` under their shipped names; false
// when one cannot be written.
bool WriteReportTemplates(const std::filesystem::path& folder);

} // namespace ferlan::mdlReport
