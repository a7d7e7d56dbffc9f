/*
 * Builds a project's summary and unit reports as pages of an RPTPages document, and loads and
 * stores their titles, header and footer. A fill function first tries the template and the stored
 * regions in scratch documents, then feeds rows of cell texts to a PageWriter, which adds a page
 * from the template bytes whenever its row cursor is at the first data row. Each new page is
 * dressed at once: titles, then stored regions, then macros. Page numbers and counts are part of
 * the macro values, so the row total must be announced through Begin before the first row is
 * written. Stored regions travel as compressed blobs in CCReports and as temporary files owned by
 * a cRPTStyle.
 */
#include "app/reports/mdlReport.h"

#include <optional>

#include "app/core/MessageService.h"
#include "app/core/mdlFile.h"
#include "app/core/mdlFunction.h"
#include "gridlib/report/RPTFileFormat.h"
#include "gridlib/report/RPTPages.h"
#include "platform/archive/MemberArchive.h"
#include "platform/base/ErrorInfo.h"
#include "platform/base/Files.h"
#include "platform/base/Text.h"
#include "platform/db/DbErrors.h"

namespace ferlan {

namespace {

using tavorin::RegionFooter;
using tavorin::RegionHeader;
using tavorin::RegionMain;
using tavorin::RegionTitle1;
using tavorin::RegionTitle2;
using tavorin::RegionTitle3;

// Raises a report error under this module's number and source. Being [[noreturn]], it lets callers
// go on after a failed check as if the check had held.
[[noreturn]] void Fail(std::u16string description) {
    throw base::ErrorInfo(mdlReport::ErrReport, std::move(description), mdlReport::ErrSource);
}

std::filesystem::path PathOf(std::u16string_view text) {
    return base::ToPath(text);
}

// Deletes a work file when it goes out of scope, unless released.
class WorkFile {
public:
    explicit WorkFile(std::filesystem::path path) : path_(std::move(path)) {}
    ~WorkFile() {
        // An empty path means the file was released, so there is nothing to delete.
        if (!path_.empty())
            mdlFile::DeleteFileSafe(path_);
    }
    // A copy would hold the same path, and the first of the two to end would delete the file under
    // the other.
    WorkFile(const WorkFile&) = delete;
    WorkFile& operator=(const WorkFile&) = delete;
    const std::filesystem::path& path() const { return path_; }
    // Hands the path over and empties the member, so the destructor leaves the file alone. From
    // here on the receiver must see to its deletion.
    std::filesystem::path Release() { return std::exchange(path_, {}); }

private:
    std::filesystem::path path_;
};

// The column of `table` whose name equals `name` without regard to case, as
// the table spells it; ErrorInfo as for a query on a missing column.
std::u16string CheckedColumn(db::Connection& conn, std::u16string_view table, std::u16string_view name) {
    // A column name cannot be bound as a parameter, so the callers put it into the SQL text.
    // Returning the table's own spelling, and not the caller's text, means that only names the
    // table really has get there.
    for (const std::u16string& column : conn.TableColumns(table))
        if (base::EqualsNoCase(column, name))
            return column;
    throw base::ErrorInfo(db::Err::Sql, u"no such column: " + std::u16string(name), u"db");
}

} // namespace

// --- stored styles and the blob container ----------------------------------------------

cRPTStyle::~cRPTStyle() {
    // The two names are handled alike and either may be empty, which is the normal state of a
    // report without that stored region. The copy operations are deleted, so two styles cannot
    // claim the same files; reports share one style through a shared_ptr.
    for (const std::u16string* name : {&HeaderFileName, &FooterFileName})
        if (!name->empty() && mdlFile::FileExistsAsFile(PathOf(*name)))
            mdlFile::DeleteFileSafe(PathOf(*name));
}

void BlobContainer::ReadSqliteBlob(const db::Field& sqliteField, const std::filesystem::path& destination) {
    const db::Blob stored = sqliteField.GetValue().AsBlob();
    // The archive is expanded completely in memory before the file is written, so a damaged blob
    // raises while the destination is still untouched.
    const std::vector<uint8_t> region = archive::Expand(stored, archive::BillFileMember);
    if (!base::WriteFileBytes(destination, region.data(), region.size()))
        throw base::ErrorInfo(base::Err::PathFileAccessError,
                              u"The region file cannot be written: " + base::FromPath(destination),
                              mdlReport::ErrSource);
}

void BlobContainer::WriteSqliteBlob(const std::filesystem::path& SourFileName, db::Field sqliteField) {
    // Reading comes before SetValue so that an unreadable file raises with the field unchanged. An
    // empty optional means the read failed; a file of zero bytes still yields a value.
    const std::optional<std::vector<uint8_t>> bytes = base::ReadFileBytes(SourFileName);
    if (!bytes)
        throw base::ErrorInfo(base::Err::FileNotFound,
                              u"The region file cannot be read: " + base::FromPath(SourFileName),
                              mdlReport::ErrSource);
    sqliteField.SetValue(db::Blob(archive::Compress(*bytes, archive::BillFileMember)));
}

void BlobContainer::CopySqliteBlob(const db::Field& sourField, db::Field destField) {
    // The blob stays compressed on the way: it is neither expanded nor checked here, so a damaged
    // blob is copied as it is.
    destField.SetValue(sourField.GetValue().AsBlob());
}

namespace mdlReport {

std::u16string GetReportFolder() {
    // The trailing slash is part of the result, since callers append a FileName directly.
    return base::FromPath(base::AppFile(u"\\ccdata\\Report")) + u"/";
}

std::u16string GetReportTemplateFile(db::Connection& model, int32_t ReportID) {
    db::Recordset rs =
        model.OpenRecordset(u"SELECT FileName FROM base_Reports WHERE ReportID = ? LIMIT 1", {ReportID});
    if (rs.Eof())
        Fail(u"The report list has no report " + base::U16(std::to_string(ReportID)));
    return GetReportFolder() + rs[u"FileName"].GetValue().AsText();
}

namespace {

// Expands one stored region of the row into a new work file; its path, or
// empty when none is stored or it cannot be read (the error box told).
std::u16string ExpandStoredRegion(const db::Recordset& rs, std::u16string_view contentColumn,
                                  std::u16string_view lengthColumn, std::u16string_view extension,
                                  MessageService* messages) {
    // The stored length decides whether there is a region at all: zero or less means none,
    // whatever the blob column holds. SaveReportRegion must therefore keep the length and the blob
    // in step.
    if (rs[lengthColumn].GetValue().AsLong() <= 0)
        return {};
    // The guard exists before the first step that can fail, so the early return for an empty blob
    // and the error path both remove the work file.
    WorkFile file(mdlFile::MakeTempFilePath(extension, true));
    const db::Field content = rs[contentColumn];
    if (content.BlobSize() == 0)
        return {};
    try {
        BlobContainer::ReadSqliteBlob(content, file.path());
    } catch (const base::ErrorInfo& e) {
        if (messages)
            messages->ShowError(e, u"GetReportStyle");
        // The error ends here and gives an empty name, so a bad header does not stop the titles or
        // the footer from loading.
        return {};
    }
    // Ownership passes to the caller: GetReportStyle stores the path in the style, whose
    // destructor deletes the file.
    return base::FromPath(file.Release());
}

} // namespace

std::unique_ptr<cRPTStyle> GetReportStyle(db::Connection& DataConn, int32_t ReportID,
                                          MessageService* messages) {
    auto style = std::make_unique<cRPTStyle>();
    db::Recordset rs = DataConn.OpenRecordset(
        u"SELECT Subtitle, Title, PeriodDesc, HeaderContent, HeaderContentLength, FooterContent, "
        u"FooterContentLength FROM CCReports WHERE ReportID = ? LIMIT 1",
        {ReportID});
    // A report without a row still gets a style object. Its empty fields later leave the
    // template's own titles and regions in place.
    if (rs.Eof())
        return style;
    style->Subtitle = rs[u"Subtitle"].GetValue().AsText();
    style->Title = rs[u"Title"].GetValue().AsText();
    style->PeriodDesc = rs[u"PeriodDesc"].GetValue().AsText();
    style->HeaderFileName =
        ExpandStoredRegion(rs, u"HeaderContent", u"HeaderContentLength", u"rptheader", messages);
    style->FooterFileName =
        ExpandStoredRegion(rs, u"FooterContent", u"FooterContentLength", u"rptfooter", messages);
    return style;
}

void SaveReportRegion(db::Connection& DataConn, int32_t ReportID, tavorin::RPTPages& pages, bool footer) {
    db::Recordset rs = DataConn.OpenRecordset(u"SELECT * FROM CCReports WHERE ReportID = ?", {ReportID});
    // The row must already exist, because this function only edits it and does not insert one. The
    // check comes first, before a work file is made.
    if (rs.Eof())
        Fail(u"The project has no stored style for report " + base::U16(std::to_string(ReportID)) +
             u"; nothing was stored");
    WorkFile file(mdlFile::MakeTempFilePath(u"region", false));
    // The source is the footer region of page 0 in both cases. The `footer` flag only chooses
    // which pair of columns receives it.
    pages.SaveRegionToFileName(0, RegionFooter, base::FromPath(file.path()));
    // This is the length of the plain region file, not of the compressed blob. ExpandStoredRegion
    // takes a value above zero as the sign that a region is stored.
    const int32_t length = mdlFile::FileByteLength(file.path());
    BlobContainer::WriteSqliteBlob(file.path(), rs[footer ? u"FooterContent" : u"HeaderContent"]);
    rs[footer ? u"FooterContentLength" : u"HeaderContentLength"].SetValue(length);
    // Blob and length reach the row together in this one update. A failure in any step above
    // leaves before it, so neither column is stored without the other.
    rs.Update();
}

// --- macros -------------------------------------------------------------------------------

std::vector<MacroRow> ReadMacros(db::Connection& model, bool byOrderNo) {
    // Desc is an SQL keyword and must stay quoted to be read as a column. Both statements select
    // the same columns in the same order, because the loop below reads them by position.
    db::Recordset rs =
        model.OpenRecordset(byOrderNo ? u"SELECT Macro, InfoKey, \"Desc\" FROM base_Macros ORDER BY OrderNo"
                                      : u"SELECT Macro, InfoKey, \"Desc\" FROM base_Macros");
    std::vector<MacroRow> rows;
    for (; !rs.Eof(); rs.MoveNext())
        rows.push_back({rs[0].GetValue().AsText(), rs[1].GetValue().AsText(), rs[2].GetValue().AsText()});
    return rows;
}

std::u16string GetInfoValue(db::Connection& DataConn, std::u16string_view column) {
    // The name is checked before any row is looked for, so a wrong InfoKey raises the same error
    // whether or not the project has its information row.
    const std::u16string name = CheckedColumn(DataConn, u"CCInfos", column);
    db::Recordset rs =
        DataConn.OpenRecordset(u"SELECT " + db::QuoteIdentifier(name) + u" FROM CCInfos LIMIT 1");
    if (rs.Eof())
        throw base::ErrorInfo(db::Err::NoCurrentRow, u"The project has no project information", u"db");
    return rs[0].GetValue().AsText();
}

db::Value GetUnitValue(db::Connection& DataConn, std::u16string_view CCKey, std::u16string_view column) {
    const std::u16string name = CheckedColumn(DataConn, u"CCMain", column);
    db::Recordset rs = DataConn.OpenRecordset(
        u"SELECT " + db::QuoteIdentifier(name) + u" FROM CCMain WHERE CCKey = ? LIMIT 1", {CCKey});
    // An unknown key is no error here, unlike a missing row in GetInfoValue: the caller gets an
    // empty value. A wrong column name still raises, since it is checked first.
    if (rs.Eof())
        return {};
    return rs[0].GetValue();
}

// Page 2 of 5 gives "第 2 页共 5 页".
std::u16string PageFlagText(int32_t pageNumber, int32_t pageCount) {
    return u"第 " + base::U16(std::to_string(pageNumber)) + u" 页共 " + base::U16(std::to_string(pageCount)) +
           u" 页";
}

// Sorts each macro by its InfoKey. CCName and PageFlag are reserved keys whose values depend on
// the page, so they are only marked here; any other key is taken as a column of CCInfos and its
// value is fetched now. An unknown key therefore raises from the constructor, before any page has
// been dressed with these macros.
RunMacros::RunMacros(db::Connection& model, db::Connection& DataConn) : conn_(DataConn) {
    for (MacroRow& row : ReadMacros(model, false)) {
        Row r{std::move(row.Macro), Kind::Info, {}};
        if (base::EqualsNoCase(row.InfoKey, u"CCName"))
            r.kind = Kind::Unit;
        else if (base::EqualsNoCase(row.InfoKey, u"PageFlag"))
            r.kind = Kind::Page;
        else
            r.value = GetInfoValue(DataConn, row.InfoKey);
        rows_.push_back(std::move(r));
    }
}

// Builds the complete value list for one page, keeping the order of rows_, since Apply lets later
// macros act on the values of earlier ones. The object keeps the last unit name, so it is not
// const.
PageMacros RunMacros::ForPage(std::u16string_view CCKey, int32_t pageNumber, int32_t pageCount) {
    std::vector<std::pair<std::u16string, std::u16string>> values;
    values.reserve(rows_.size());
    for (const Row& r : rows_) {
        switch (r.kind) {
        case Kind::Info:
            values.emplace_back(r.macro, r.value);
            break;
        case Kind::Page:
            values.emplace_back(r.macro, PageFlagText(pageNumber, pageCount));
            break;
        case Kind::Unit:
            // The name is queried again only when the key changes, so a unit that fills many pages
            // costs one query. The name is looked up only if some macro asks for it.
            if (!unitRead_ || unitKey_ != CCKey) {
                unitKey_ = std::u16string(CCKey);
                // An empty key stands for a report over all units. It has no CCMain row to look
                // up, and its name is empty text.
                unitName_ = CCKey.empty() ? std::u16string() : GetUnitValue(conn_, CCKey, u"CCName").AsText();
                unitRead_ = true;
            }
            values.emplace_back(r.macro, unitName_);
            break;
        }
    }
    return PageMacros(std::move(values));
}

PageMacros::PageMacros(db::Connection& model, db::Connection& DataConn, std::u16string_view CCKey,
                       int32_t pageNumber, int32_t pageCount)
    : PageMacros(RunMacros(model, DataConn).ForPage(CCKey, pageNumber, pageCount)) {}

// Runs one pass over the text per macro, copying the stretches between matches and the values into
// a new string. For the text "a&Nb&N", the macro "&N" and the value "7", the first match is at
// 1-based position 2: "a" and "7" are copied and `from` becomes 3. The second match, at 5, adds
// "b" and "7", and the result is "a7b7". The search resumes behind each match in the old string,
// so a value that contains its own macro is not expanded again and cannot loop.
std::u16string PageMacros::Apply(std::u16string_view text) const {
    std::u16string result(text);
    for (const auto& [macro, value] : values_) {
        // An empty marker has no length by which `from` could move on, so a match of it would keep
        // the search from ending.
        if (macro.empty())
            continue;
        std::u16string out;
        std::size_t from = 0; // 0-based position in `result` not yet copied
        for (;;) {
            const std::size_t at = base::InStr(from + 1, result, macro, true);
            if (at == 0)
                break;
            out.append(result, from, at - 1 - from);
            out += value;
            from = at - 1 + macro.size();
        }
        // Nothing was found, so `result` stays as it is for the next macro. A match would have
        // moved `from` past zero, as the marker is not empty.
        if (from == 0 && out.empty())
            continue;
        out.append(result, from, std::u16string::npos);
        result = std::move(out);
    }
    return result;
}

std::u16string ReplaceMacros(db::Connection& model, db::Connection& DataConn, std::u16string_view text,
                             std::u16string_view CCKey, int32_t pageNumber, int32_t pageCount) {
    return PageMacros(model, DataConn, CCKey, pageNumber, pageCount).Apply(text);
}

// --- assembly -----------------------------------------------------------------------------

std::vector<cReport> ReadReportList(db::Connection& model) {
    db::Recordset rs = model.OpenRecordset(u"SELECT ReportID, ReportName, FileName, BeginRowIndex, "
                                           u"EndRowIndex FROM base_Reports ORDER BY OrderNo");
    std::vector<cReport> list;
    for (; !rs.Eof(); rs.MoveNext()) {
        // Fields are read by position, so the order of the SELECT list and these indexes must
        // change together. RPTStyle stays null and CCKey empty until a caller sets them.
        cReport r;
        r.ReportID = static_cast<int32_t>(rs[0].GetValue().AsLong());
        r.ReportName = rs[1].GetValue().AsText();
        r.FileName = rs[2].GetValue().AsText();
        r.BeginRowIndex = static_cast<int32_t>(rs[3].GetValue().AsLong());
        r.EndRowIndex = static_cast<int32_t>(rs[4].GetValue().AsLong());
        list.push_back(std::move(r));
    }
    return list;
}

std::u16string FormatAmount(double value) {
    return mdlFunction::FormatFixedOrEmpty(value, -1);
}

// Two exact values stand for the infinities and must be caught before ordinary formatting, or they
// would print as large percentages. Zero gives an empty cell; 88888888 gives "+∞".
std::u16string FormatPercent(double value) {
    if (value == -88888888.0)
        return u"-∞";
    if (value == 88888888.0)
        return u"+∞";
    if (value == 0)
        return {};
    return mdlFunction::FormatWithSign(value);
}

// The value -666666 marks a cell that shows a dash; every other value is formatted as an amount.
std::u16string FormatCode(double value) {
    return value == -666666.0 ? std::u16string(u"-") : FormatAmount(value);
}

namespace {

// The template's bytes, checked once per report; its pages are loaded from them.
struct CheckedTemplate {
    std::vector<uint8_t> bytes;
};

// Goes from cheap checks to costly ones: the row range, the file, its signature, a trial load and
// finally the size of the main region. Each later check relies on the ones before it, as `refuse`
// leaves by exception. The bytes that passed are returned, so every page of the run comes from the
// same checked content without reading the file again.
CheckedTemplate LoadCheckedTemplate(const cReport& report, int32_t columns) {
    const std::u16string path = GetReportFolder() + report.FileName;
    auto refuse = [&](std::u16string_view why) -> void {
        Fail(u"The report template \"" + path + u"\" of \"" + report.ReportName + u"\" cannot be used: " +
             std::u16string(why));
    };
    // PageWriter divides by the rows per page, End - Begin + 1, so an empty range must not get
    // through. Rows 3 to 22 give 20 per page; the cReport defaults 0 and -1 would give 0 and are
    // refused.
    if (report.EndRowIndex < report.BeginRowIndex || report.BeginRowIndex < 0)
        refuse(u"its data rows run from " + base::U16(std::to_string(report.BeginRowIndex)) + u" to " +
               base::U16(std::to_string(report.EndRowIndex)));
    std::optional<std::vector<uint8_t>> bytes;
    // An empty name is tested first because `path` would then be the folder alone. The assignment
    // runs only when the file exists, and an empty optional also counts as missing.
    if (report.FileName.empty() || !mdlFile::FileExistsAsFile(PathOf(path)) ||
        !(bytes = base::ReadFileBytes(PathOf(path))))
        refuse(u"the file is missing");
    const auto startsWith = [&](std::string_view signature) {
        // The length is compared first so that a file shorter than the signature is not read past
        // its end.
        return bytes->size() >= signature.size() &&
               std::equal(signature.begin(), signature.end(), bytes->begin(),
                          [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; });
    };
    // Both signatures are tested: a file that starts with PagesSignature is refused even if its
    // first bytes also match PageSignature.
    if (!startsWith(tavorin::RPTFile::PageSignature) || startsWith(tavorin::RPTFile::PagesSignature))
        refuse(u"it is not a page file");
    // The trial load goes into a scratch document, so a template that fails to load leaves no
    // half-built page in the caller's document.
    tavorin::RPTPages scratch;
    const int32_t p = scratch.AddNewPage(tavorin::xRPTPageGridRegion, u"", false, -2);
    try {
        scratch.LoadPageFromBytes(p, *bytes);
    } catch (const base::ErrorInfo& e) {
        refuse(e.Description());
    }
    // The region count must be known to suffice before the main region is asked for its size
    // below.
    if (scratch.Page_RegionsCount(p) < tavorin::PredefinedRegionsCount)
        refuse(u"it lacks some of the regions Title1 to Footer");
    // Row indexes are 0-based, so the last index 22 needs 23 rows.
    if (scratch.RowsCount(p, RegionMain) < report.EndRowIndex + 1)
        refuse(u"its main region has " + base::U16(std::to_string(scratch.RowsCount(p, RegionMain))) +
               u" rows, " + base::U16(std::to_string(report.EndRowIndex + 1)) + u" are needed");
    if (scratch.ColsCount(p, RegionMain) < columns)
        refuse(u"its main region has " + base::U16(std::to_string(scratch.ColsCount(p, RegionMain))) +
               u" columns, " + base::U16(std::to_string(columns)) + u" are needed");
    return {std::move(*bytes)};
}

// The stored regions of a style, read and tried once per report.
struct StyleRegions {
    std::optional<std::vector<uint8_t>> header, footer;
};

// Unlike a bad template, a bad region does not stop the report: the result is empty and the
// template's own region stays. An empty name or a missing file is passed over silently, while a
// file that cannot be read or loaded is reported once here and not again on every page.
std::optional<std::vector<uint8_t>> TriedRegion(const std::u16string& fileName, MessageService* messages) {
    if (fileName.empty() || !mdlFile::FileExistsAsFile(PathOf(fileName)))
        return std::nullopt;
    std::optional<std::vector<uint8_t>> bytes = base::ReadFileBytes(PathOf(fileName));
    try {
        // Thrown into the handler below, so that an unreadable file and an unloadable one are
        // reported in the same way.
        if (!bytes)
            throw base::ErrorInfo(base::Err::FileNotFound, u"The region file cannot be read: " + fileName,
                                  ErrSource);
        tavorin::RPTPages scratch;
        const int32_t p = scratch.AddNewPage(tavorin::xRPTPageGridRegion, u"", false, -2);
        // Header and footer files alike are tried in the header region of a scratch page; the
        // trial only shows whether the bytes load.
        scratch.LoadRegionFromBytes(p, RegionHeader, *bytes);
        return bytes;
    } catch (const base::ErrorInfo& e) {
        if (messages)
            messages->ShowError(e, u"ApplyReportStyle");
        return std::nullopt;
    }
}

StyleRegions ReadStyleRegions(const cRPTStyle* style, MessageService* messages) {
    StyleRegions regions;
    if (style) {
        regions.header = TriedRegion(style->HeaderFileName, messages);
        regions.footer = TriedRegion(style->FooterFileName, messages);
    }
    return regions;
}

// Changes a page that already holds the template. Empty style texts and absent regions leave the
// template's content, and a null style leaves all of it. Macros come last so that those inside the
// style's titles and stored regions are replaced too.
void DressPage(tavorin::RPTPages& pages, int32_t p, const cRPTStyle* style, const StyleRegions& regions,
               const PageMacros& macros) {
    if (style) {
        if (!style->Subtitle.empty())
            pages.SetText(p, RegionTitle1, 0, 0, style->Subtitle);
        if (!style->Title.empty())
            pages.SetText(p, RegionTitle2, 0, 0, style->Title);
        if (!style->PeriodDesc.empty())
            pages.SetText(p, RegionTitle3, 0, 0, style->PeriodDesc);
        if (regions.header)
            pages.LoadRegionFromBytes(p, RegionHeader, *regions.header);
        if (regions.footer)
            pages.LoadRegionFromBytes(p, RegionFooter, *regions.footer);
    }
    // The main region is left out, so a data cell that happens to contain a macro's text is
    // printed as it is. Sizes are read after the regions are loaded, because a stored region may
    // differ in size from the template's.
    for (const int32_t region : {RegionTitle1, RegionTitle2, RegionTitle3, RegionHeader, RegionFooter}) {
        const int32_t rows = pages.RowsCount(p, region);
        const int32_t cols = pages.ColsCount(p, region);
        for (int32_t r = 0; r < rows; ++r)
            for (int32_t c = 0; c < cols; ++c) {
                const std::u16string text = pages.Text(p, region, r, c);
                if (!text.empty())
                    pages.SetText(p, region, r, c, macros.Apply(text));
            }
    }
}

// The pages of one report run: the row cursor, page numbers and page count.
class PageWriter {
public:
    // The writer keeps references to all its arguments, so they must outlive it. The fill
    // functions hold them as parameters or as locals declared before the writer.
    PageWriter(tavorin::RPTPages& pages, db::Connection& model, db::Connection& conn, const cReport& report,
               const CheckedTemplate& tmpl, const StyleRegions& regions)
        : pages_(pages), model_(model), conn_(conn), report_(report), tmpl_(tmpl), regions_(regions) {}

    // A new run (the summary report, or one unit) of `rows` rows in all.
    void Begin(int32_t rows, std::u16string unitKey) {
        // The page count is rounded up, with at least one page. At 20 rows per page, 40 rows give
        // 39 / 20 + 1 = 2 pages, 41 give 3, and 0 gives 1. It must be known in advance because
        // StartPage writes it into the macros of the first page.
        const int32_t perPage = report_.EndRowIndex - report_.BeginRowIndex + 1;
        pageCount_ = rows <= 0 ? 1 : (rows - 1) / perPage + 1;
        pageNumber_ = 0;
        // Putting the cursor back on the first data row makes the next WriteRow open a new page,
        // so a unit starts on its own page even when the last one is only partly filled. No page
        // is added here.
        cursor_ = report_.BeginRowIndex;
        unitKey_ = std::move(unitKey);
    }

    void WriteRow(const std::vector<std::u16string>& cells) {
        // The page is added only when a row needs it. After a row that exactly fills a page the
        // cursor wraps, but no blank page follows unless more rows come.
        if (cursor_ == report_.BeginRowIndex)
            StartPage();
        // The index in `cells` is the template column. The column count passed to
        // LoadCheckedTemplate must therefore be no less than the longest row written.
        for (std::size_t c = 0; c < cells.size(); ++c)
            pages_.SetText(page_, RegionMain, cursor_, static_cast<int32_t>(c), cells[c]);
        if (++cursor_ > report_.EndRowIndex)
            cursor_ = report_.BeginRowIndex;
    }

private:
    void StartPage() {
        page_ = pages_.AddNewPage(tavorin::xRPTPageGridRegion, u"", false, -2);
        pages_.LoadPageFromBytes(page_, tmpl_.bytes);
        pages_.SetPage_PageID(page_, static_cast<int16_t>(report_.ReportID));
        pages_.SetPage_Parameter(page_, report_.ReportName);
        // Counted before the macros are built, so the first page after Begin is page 1.
        ++pageNumber_;
        if (!macros_) // read with the first page, as reading them per page would
            macros_.emplace(model_, conn_);
        // The style may be null. The macros are taken for the current unit and page, so this call
        // must follow Begin.
        DressPage(pages_, page_, report_.RPTStyle.get(), regions_,
                  macros_->ForPage(unitKey_, pageNumber_, pageCount_));
    }

    tavorin::RPTPages& pages_;
    db::Connection& model_;
    db::Connection& conn_;
    std::optional<RunMacros> macros_;
    const cReport& report_;
    const CheckedTemplate& tmpl_;
    const StyleRegions& regions_;
    int32_t pageCount_ = 1;
    int32_t pageNumber_ = 0;
    int32_t cursor_ = 0;
    // Index of the page being filled; it has no valid value until the first StartPage.
    int32_t page_ = -1;
    std::u16string unitKey_;
};

double Num(const db::Recordset& rs, std::u16string_view column) {
    return rs[column].GetValue().AsDouble();
}

// Puts the 14 cells into the template's column order: number and name, then amounts of group 0, of
// group 1 and of both together. Each group ends with bill plus tax. With bill0 100, tax0 10, bill1
// 50 and tax1 5, the cells at index 5, 9 and 13 are 110, 55 and 165.
std::vector<std::u16string> SummaryCells(std::u16string number, std::u16string name, double calc0,
                                         double bill0, double tax0, double calc1, double bill1, double tax1) {
    return {std::move(number),           std::move(name),
            FormatAmount(calc0),         FormatAmount(bill0),
            FormatAmount(tax0),          FormatAmount(bill0 + tax0),
            FormatAmount(calc1),         FormatAmount(bill1),
            FormatAmount(tax1),          FormatAmount(bill1 + tax1),
            FormatAmount(calc0 + calc1), FormatAmount(bill0 + bill1),
            FormatAmount(tax0 + tax1),   FormatAmount(bill0 + tax0 + bill1 + tax1)};
}

// These must match the rows written: 14 cells from SummaryCells and 13 in each row of
// FillUnitReport. The template check uses them, so a report that gains a column needs its constant
// raised as well.
constexpr int32_t SummaryColumns = 14;
constexpr int32_t UnitColumns = 13;

} // namespace

void CheckTemplate(const cReport& report, int32_t columns) {
    // Runs the same checks as a real fill and drops the bytes, so a template can be refused before
    // any page is made.
    LoadCheckedTemplate(report, columns);
}

void ApplyReportStyle(tavorin::RPTPages& pages, int32_t page, db::Connection& model, db::Connection& DataConn,
                      const cRPTStyle* style, std::u16string_view CCKey, int32_t pageNumber,
                      int32_t pageCount, MessageService* messages) {
    // For a single page: the stored regions and the macros are read anew on each call, whereas a
    // fill run reads them once and reuses them for all its pages.
    const StyleRegions regions = ReadStyleRegions(style, messages);
    DressPage(pages, page, style, regions, PageMacros(model, DataConn, CCKey, pageNumber, pageCount));
}

void FillSummaryReport(tavorin::RPTPages& pages, db::Connection& model, db::Connection& DataConn,
                       const cReport& report, MessageService* messages) {
    // Checked before any page is appended, so a refused template leaves the document as it was.
    const CheckedTemplate tmpl = LoadCheckedTemplate(report, SummaryColumns);
    const StyleRegions regions = ReadStyleRegions(report.RPTStyle.get(), messages);
    PageWriter writer(pages, model, DataConn, report, tmpl, regions);

    const int64_t units = DataConn.ExecuteScalar(u"SELECT COUNT(*) FROM CCMain").AsLong();
    // The extra row is the closing total. With 20 rows per page, 25 units make 26 rows on 2 pages;
    // a project without units still gets one page with its total. The empty key leaves the unit
    // name macro blank.
    writer.Begin(static_cast<int32_t>(units + 1), u"");
    db::Recordset rs = DataConn.OpenRecordset(
        u"SELECT CCName, CalcTotal0, BillTotal0, CCTax0, CalcTotal1, BillTotal1, CCTax1 FROM CCMain "
        u"ORDER BY SortedNo");
    int32_t k = 0;
    for (; !rs.Eof(); rs.MoveNext())
        writer.WriteRow(SummaryCells(base::U16(std::to_string(++k)), rs[u"CCName"].GetValue().AsText(),
                                     Num(rs, u"CalcTotal0"), Num(rs, u"BillTotal0"), Num(rs, u"CCTax0"),
                                     Num(rs, u"CalcTotal1"), Num(rs, u"BillTotal1"), Num(rs, u"CCTax1")));
    // SQLite's TOTAL gives 0.0 over no rows, where SUM would give NULL. The aliases repeat the
    // column names so that the cells are read as for a unit.
    db::Recordset totals = DataConn.OpenRecordset(
        u"SELECT TOTAL(CalcTotal0) AS CalcTotal0, TOTAL(BillTotal0) AS BillTotal0, TOTAL(CCTax0) AS CCTax0, "
        u"TOTAL(CalcTotal1) AS CalcTotal1, TOTAL(BillTotal1) AS BillTotal1, TOTAL(CCTax1) AS CCTax1 FROM "
        u"CCMain");
    writer.WriteRow(SummaryCells(u"", u"以上合计", Num(totals, u"CalcTotal0"), Num(totals, u"BillTotal0"),
                                 Num(totals, u"CCTax0"), Num(totals, u"CalcTotal1"),
                                 Num(totals, u"BillTotal1"), Num(totals, u"CCTax1")));
}

void FillUnitReport(tavorin::RPTPages& pages, db::Connection& model, db::Connection& DataConn,
                    const cReport& report, std::u16string_view method, MessageService* messages) {
    const CheckedTemplate tmpl = LoadCheckedTemplate(report, UnitColumns);
    const StyleRegions regions = ReadStyleRegions(report.RPTStyle.get(), messages);
    PageWriter writer(pages, model, DataConn, report, tmpl, regions);

    // Only this one method name is recognised, and any other text selects the owner-supplied side.
    // The choice decides both the CCMain columns used for the totals and the filter on the price
    // rows.
    const bool selfBought = base::EqualsNoCase(method, u"自购");
    const char16_t* suffix = selfBought ? u"0" : u"1";
    // The suffix is one of two literals, not data. The aliases hide it, so the code below reads
    // CalcTotal or BillTotal for either method.
    const std::u16string unitColumns = std::u16string(u"CCKey, CalcTotal") + suffix +
                                       u" AS CalcTotal, LumpTotal" + suffix + u" AS LumpTotal, BillTotal" +
                                       suffix + u" AS BillTotal, CCTax" + suffix + u" AS CCTax";
    // An empty CCKey reports all units in their sorted order; a key that matches no row leaves the
    // loop without a pass and adds no page.
    db::Recordset units =
        report.CCKey.empty()
            ? DataConn.OpenRecordset(u"SELECT " + unitColumns + u" FROM CCMain ORDER BY SortedNo")
            : DataConn.OpenRecordset(u"SELECT " + unitColumns + u" FROM CCMain WHERE CCKey = ? LIMIT 1",
                                     {report.CCKey});
    // A comparison with NULL is not true in SQL, so without IFNULL a price row with no
    // ProvideMethod would be missing from both reports. With it, such rows count as self-bought.
    // Both variants take the same two parameters: the unit key and the owner-supplied name.
    const std::u16string priceSql =
        std::u16string(
            u"SELECT DH, Title, Unit, AllQuantities, Quantities, BudgetPrice, CurrentInfoPrice, "
            u"CurrentPrice, Percent, CalcDelta, CtrlDelta, BillDelta FROM CCPrices WHERE CCKey = ? AND ") +
        (selfBought ? u"IFNULL(ProvideMethod, '') <> ?" : u"ProvideMethod = ?") + u" ORDER BY SortedNo";
    for (; !units.Eof(); units.MoveNext()) {
        const std::u16string key = units[u"CCKey"].GetValue().AsText();
        db::Recordset prices = DataConn.OpenRecordset(priceSql, {key, u"甲供"});
        const int32_t count = prices.RecordCount();
        // A unit with no matching price rows is left out entirely, without a page of zero totals.
        if (count == 0)
            continue;
        // The 3 stands for the closing rows written after the prices: subtotal, tax and grand
        // total. Adding or removing one must change this number, or the printed page count is
        // wrong. With 20 rows per page, 18 prices make 21 rows and so 2 pages.
        writer.Begin(count + 3, key);
        int32_t j = 0;
        for (; !prices.Eof(); prices.MoveNext())
            writer.WriteRow(
                {base::U16(std::to_string(++j)), FormatCode(Num(prices, u"DH")),
                 prices[u"Title"].GetValue().AsText(), prices[u"Unit"].GetValue().AsText(),
                 FormatAmount(Num(prices, u"AllQuantities")), FormatAmount(Num(prices, u"Quantities")),
                 FormatAmount(Num(prices, u"BudgetPrice")), FormatAmount(Num(prices, u"CurrentInfoPrice")),
                 FormatAmount(Num(prices, u"CurrentPrice")), FormatPercent(Num(prices, u"Percent")),
                 FormatAmount(Num(prices, u"CalcDelta")), FormatAmount(Num(prices, u"CtrlDelta")),
                 FormatAmount(Num(prices, u"BillDelta"))});
        // The closing amounts come from the unit's CCMain row and are not summed from the price
        // rows above them.
        const double bill = Num(units, u"BillTotal");
        const double tax = Num(units, u"CCTax");
        // The empty cells keep the label under Title and the three amounts under CalcDelta,
        // CtrlDelta and BillDelta, at index 10 to 12.
        writer.WriteRow({u"", u"", u"以上合计", u"", u"", u"", u"", u"", u"", u"",
                         FormatAmount(Num(units, u"CalcTotal")), FormatAmount(Num(units, u"LumpTotal")),
                         FormatAmount(bill)});
        // Tax and grand total go in the last column, below the bill amount they belong to. A bill
        // of 100 with a tax of 9 closes with 100, 9 and 109.
        writer.WriteRow({u"", u"", u"税金", u"", u"", u"", u"", u"", u"", u"", u"", u"", FormatAmount(tax)});
        writer.WriteRow(
            {u"", u"", u"总计", u"", u"", u"", u"", u"", u"", u"", u"", u"", FormatAmount(bill + tax)});
    }
}

} // namespace mdlReport
} // namespace ferlan
