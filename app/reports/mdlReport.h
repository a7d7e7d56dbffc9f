// The application's reports without a window: the report list and the
// template files, the stored styles of a project (titles, header and footer
// regions kept compressed in CCReports), the macros of report texts and the
// assembly of the summary and unit reports into a report document.
//
// Two connections meet here: the model database (base_Reports, base_Macros)
// and the project's working database (CCReports, CCMain, CCPrices, CCInfos).
// Every value reaches SQL as a bound parameter; the only name that comes from
// data, a macro's InfoKey, is accepted only when it is one of CCInfos' own
// columns and enters the statement quoted.
//
// The assembly works on the report document that the report page control
// shares (UltoReport::Pages()); it only appends pages.
//
// Sections: stored styles and the blob container; macros; assembly.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/db/Connection.h"

namespace tavorin {
class RPTPages;
}

namespace ferlan {

class MessageService;

// --- stored styles and the blob container ----------------------------------------------

// A report's stored titles and the paths of its temporary header and footer
// region files. It owns the files: when it ends it deletes each one that is
// named and exists as a file.
class cRPTStyle {
public:
    cRPTStyle() = default;
    ~cRPTStyle();
    cRPTStyle(const cRPTStyle&) = delete;
    cRPTStyle& operator=(const cRPTStyle&) = delete;

    std::u16string Subtitle;
    std::u16string Title;
    std::u16string PeriodDesc;
    std::u16string HeaderFileName;
    std::u16string FooterFileName;
};

// Moves region files into and out of blob fields. A stored blob is a ZIP
// archive of one member "BillFile.bll" (no folder) whose content is the region
// file; it is made and read in memory, without work files.
class BlobContainer {
public:
    // Expands the blob of the field into `destination`. A blob that is no such
    // archive (damaged, other members, bad checksum) or a file that cannot be
    // written raises ErrorInfo; the destination is then left as it was.
    static void ReadSqliteBlob(const db::Field& sqliteField, const std::filesystem::path& destination);
    // Puts the archive of the file into the field (the caller writes the
    // record back). A file that cannot be read raises before the field changes.
    static void WriteSqliteBlob(const std::filesystem::path& SourFileName, db::Field sqliteField);
    // The destination gets the source's bytes as they are.
    static void CopySqliteBlob(const db::Field& sourField, db::Field destField);
};

namespace mdlReport {

// The error number of a report that cannot be made or stored (a refused
// template, a report without its CCReports row).
inline constexpr int32_t ErrReport = 5;
inline constexpr char16_t ErrSource[] = u"mdlReport";

// The report identifiers of base_Reports.
inline constexpr int32_t SummaryReportID = 1;
inline constexpr int32_t SelfBoughtReportID = 2;
inline constexpr int32_t OwnerSuppliedReportID = 3;

// The application folder followed by "/ccdata/Report/".
std::u16string GetReportFolder();
// The report folder followed by the FileName of the report's first
// base_Reports row; ErrorInfo when the list has no such report.
std::u16string GetReportTemplateFile(db::Connection& model, int32_t ReportID);
// A new style from the report's CCReports row (an empty one when there is
// none). A stored header or footer is expanded into a new work file; one
// that cannot be read shows the error box once through `messages` (when
// given) and leaves its file name empty.
std::unique_ptr<cRPTStyle> GetReportStyle(db::Connection& DataConn, int32_t ReportID,
                                          MessageService* messages);
// Stores region 5 of page 0 of the document as the report's footer (true) or
// header (false): the region file's length and its archive. A report without
// a CCReports row raises ErrorInfo and nothing is written; a failure leaves
// the row as it was. No work file stays behind.
void SaveReportRegion(db::Connection& DataConn, int32_t ReportID, tavorin::RPTPages& pages, bool footer);

// --- macros -------------------------------------------------------------------------------

// One row of base_Macros.
struct MacroRow {
    std::u16string Macro;
    std::u16string InfoKey;
    std::u16string Desc;
};
// The rows in their stored order, or in OrderNo order for the macro list window.
std::vector<MacroRow> ReadMacros(db::Connection& model, bool byOrderNo);

// The text of the column in the first CCInfos row. The name must be one of
// CCInfos' columns (compared without regard to case); another name, or a
// project without a CCInfos row, raises ErrorInfo. NULL reads as "".
std::u16string GetInfoValue(db::Connection& DataConn, std::u16string_view column);
// The column of the CCMain row with that key; NULL when there is none. The
// column must be one of CCMain's.
db::Value GetUnitValue(db::Connection& DataConn, std::u16string_view CCKey, std::u16string_view column);

// The macros of one page with their values, in the stored order: found once
// and applied to every text of the page (the values do not change within a page).
class PageMacros {
public:
    PageMacros(db::Connection& model, db::Connection& DataConn, std::u16string_view CCKey, int32_t pageNumber,
               int32_t pageCount);
    // Markers and their values, in order.
    explicit PageMacros(std::vector<std::pair<std::u16string, std::u16string>> values)
        : values_(std::move(values)) {}
    // Every occurrence of each macro, in order and without regard to case,
    // replaced by its value; later macros see the values of earlier ones.
    std::u16string Apply(std::u16string_view text) const;

private:
    std::vector<std::pair<std::u16string, std::u16string>> values_;
};

// The macros of one report run: the rows and the project information are read
// (and every InfoKey checked) once; the unit name and the page text are filled
// in per page. Nothing a run reads changes while it runs, so its pages show
// what reading everything anew would give.
class RunMacros {
public:
    RunMacros(db::Connection& model, db::Connection& DataConn);
    PageMacros ForPage(std::u16string_view CCKey, int32_t pageNumber, int32_t pageCount);

private:
    enum class Kind { Info, Unit, Page };
    struct Row {
        std::u16string macro;
        Kind kind;
        std::u16string value; // the project information (Info)
    };
    db::Connection& conn_;
    std::vector<Row> rows_;
    std::u16string unitKey_, unitName_;
    bool unitRead_ = false;
};

// One text with its macros replaced (the macros read anew).
std::u16string ReplaceMacros(db::Connection& model, db::Connection& DataConn, std::u16string_view text,
                             std::u16string_view CCKey, int32_t pageNumber, int32_t pageCount);
// "第 n 页共 m 页".
std::u16string PageFlagText(int32_t pageNumber, int32_t pageCount);

// --- assembly -----------------------------------------------------------------------------

// One report of the list with its style and the unit it reports (empty: all).
struct cReport {
    int32_t ReportID = 0;
    std::u16string ReportName;
    std::u16string FileName;
    int32_t BeginRowIndex = 0;
    int32_t EndRowIndex = -1;
    std::shared_ptr<cRPTStyle> RPTStyle;
    std::u16string CCKey;
};
// The entries of base_Reports in OrderNo order, without styles.
std::vector<cReport> ReadReportList(db::Connection& model);

// Texts of the data cells.
std::u16string FormatAmount(double value);
std::u16string FormatPercent(double value);
std::u16string FormatCode(double value);

// Refuses, with ErrorInfo naming the template, a template file that is not a
// page file with the six predefined regions and a Main region of at least
// EndRowIndex + 1 rows and `columns` columns, and an entry whose rows per page
// are fewer than one.
void CheckTemplate(const cReport& report, int32_t columns);

// Dresses a freshly loaded page: the style's titles and stored regions, then
// the macros in every cell of the regions other than Main. A stored region
// that cannot be loaded shows the error box (when `messages` is given) and the
// template's region stays.
void ApplyReportStyle(tavorin::RPTPages& pages, int32_t page, db::Connection& model, db::Connection& DataConn,
                      const cRPTStyle* style, std::u16string_view CCKey, int32_t pageNumber,
                      int32_t pageCount, MessageService* messages);
// Appends the summary report's pages.
void FillSummaryReport(tavorin::RPTPages& pages, db::Connection& model, db::Connection& DataConn,
                       const cReport& report, MessageService* messages);
// Appends a unit report's pages: "自购" (any letter case) the rows that are
// not owner-supplied, any other method the owner-supplied rows.
void FillUnitReport(tavorin::RPTPages& pages, db::Connection& model, db::Connection& DataConn,
                    const cReport& report, std::u16string_view method, MessageService* messages);

} // namespace mdlReport
} // namespace ferlan
