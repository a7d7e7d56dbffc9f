// The check of a report's template file before its pages are filled, on
// arbitrary files: the first byte chooses the columns the report needs (13
// or 14), the next two its first and last data row (signed), the rest is the
// file in the report folder. A template that is refused raises the report
// error naming the file; one that passes is a page file that loads into a
// page with the predefined regions, a main region with the data rows and
// the columns, and an entry whose data rows run forward from row 0 on.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/reports/mdlReport.h"
#include "fuzz/FuzzSupport.h"
#include "gridlib/report/RPTFileFormat.h"
#include "gridlib/report/RPTPages.h"
#include "platform/base/ErrorInfo.h"
#include "platform/base/Files.h"

using fuzzsupport::Require;

namespace {

struct Folder {
    fuzzsupport::ScratchFolder scratch{"report-template"};
    std::filesystem::path reports;
    Folder() {
        base::SetAppPath(scratch.Path());
        reports = base::ToPath(ferlan::mdlReport::GetReportFolder());
        std::filesystem::create_directories(reports);
    }
};

Folder& TheFolder() {
    static Folder folder;
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    TheFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 3)
        return 0;
    const Folder& folder = TheFolder();
    const int32_t columns = 13 + (data[0] & 1);
    ferlan::mdlReport::cReport report;
    report.ReportID = 2;
    report.ReportName = u"自购材料价差调整明细表";
    report.FileName = u"report2.page";
    report.BeginRowIndex = static_cast<int8_t>(data[1]);
    report.EndRowIndex = static_cast<int8_t>(data[2]);
    const std::span<const uint8_t> file(data + 3, size - 3);
    std::filesystem::remove(folder.reports / "report2.page");
    if (!(data[0] & 2)) // a missing file is one of the inputs
        base::WriteFileBytes(folder.reports / "report2.page", file.data(), file.size());
    try {
        ferlan::mdlReport::CheckTemplate(report, columns);
    } catch (const base::ErrorInfo& e) {
        Require(e.Number() == ferlan::mdlReport::ErrReport, "a refused template raises the report error");
        Require(e.Description().find(u"report2.page") != std::u16string::npos &&
                    e.Description().find(report.ReportName) != std::u16string::npos,
                "a refusal names the template and its report");
        return 0;
    }
    Require(!(data[0] & 2), "a missing template is refused");
    Require(report.BeginRowIndex >= 0 && report.BeginRowIndex <= report.EndRowIndex,
            "a passed entry's data rows run forward from row 0 on");
    const std::string_view signature = tavorin::RPTFile::PageSignature;
    Require(file.size() >= signature.size() &&
                std::equal(signature.begin(), signature.end(), file.begin(),
                           [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; }),
            "a passed template is a page file");
    tavorin::RPTPages doc;
    const int32_t p = doc.AddNewPage(tavorin::xRPTPageGridRegion, u"", false, -2);
    doc.LoadPageFromBytes(p, std::vector<uint8_t>(file.begin(), file.end()));
    Require(doc.Page_RegionsCount(p) >= tavorin::PredefinedRegionsCount, "a passed template has the regions");
    Require(doc.RowsCount(p, tavorin::RegionMain) > report.EndRowIndex &&
                doc.ColsCount(p, tavorin::RegionMain) >= columns,
            "a passed template's main region holds the data rows and columns");
    return 0;
}
