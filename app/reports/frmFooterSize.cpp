/*
 * Converts between twips and millimetres and runs two windows on a report control: a modal dialog
 * for column width or row height, and a maximised page preview. The dialog shows the size of the
 * first column or row of the active area and, when confirmed, gives the typed size to the whole
 * area. The preview fills page 0 from the report's template, then lays the titles and the header
 * and footer files over it. Both read what the caller set on them while they load, so those fields
 * must be filled before the window is shown. Closing the preview deletes its header and footer
 * files.
 */
#include "app/reports/frmFooterSize.h"

#include <cfloat>
#include <cmath>

#include "app/core/MessageService.h"
#include "app/core/SessionSupport.h"
#include "app/core/mdlFile.h"
#include "app/core/mdlFunction.h"
#include "app/reports/mdlReport.h"
#include "app/ui/FrameFace.h"
#include "flatctls/drawing/FlatButton.h"
#include "flatctls/editors/xAUDTextBox.h"
#include "gridlib/report/UltoReport.h"
#include "platform/base/ErrorInfo.h"
#include "platform/base/Files.h"
#include "platform/base/IgnoredFailure.h"
#include "platform/base/Numbers.h"
#include "platform/base/Text.h"
#include "platform/container/PropertyBag.h"
#include "platform/container/Screen.h"
#include "platform/container/StdFont.h"

namespace ferlan {

namespace mdlFooter {

// Rounded to two decimals: 1000 twips give 17.64 mm. The text is therefore not an exact inverse,
// and converting it back can differ from the stored size by a fraction of a twip.
std::u16string TwipsToMillimetreText(float twips) {
    const double mm = base::RoundHalfEven(static_cast<double>(twips) / tavorin::TwipsPerMillimetre, 2);
    return mdlFunction::FormatFixed(mm, -1);
}

// Empty when the text is no number or the result does not fit a float, which Confirm takes as
// nothing to set. A typed 30 gives about 1701 twips.
std::optional<float> MillimetreTextToTwips(std::u16string_view text) {
    const std::optional<double> number = TypedNumber(text);
    if (!number)
        return std::nullopt;
    const double twips = *number * tavorin::TwipsPerMillimetre;
    // Tested while still a double, because converting a value beyond the float range is undefined
    // behaviour.
    if (!std::isfinite(twips) || std::fabs(twips) > FLT_MAX)
        return std::nullopt;
    return static_cast<float>(twips);
}

} // namespace mdlFooter

namespace {

// In the unit of the control positions below: cmdCancel ends at 1875 + 1155 = 3030, inside this
// width, and the buttons end at 2139 + 375 = 2514, inside the height.
constexpr double SizeDialogWidth = 3168;
constexpr double SizeDialogHeight = 2784;

} // namespace

// --- the size dialogs -----------------------------------------------------------------------

frmFooter_Size::frmFooter_Size(Kind kind)
    : FrameFace1(Controls().Add<FrameFace>(u"FrameFace1")),
      txt(Controls().Add<quensel::xAUDTextBox>(u"txt", {780, 780, 1635, 465})),
      cmdOk(Controls().Add<quensel::FlatButton>(u"cmdOk", {660, 2139, 1155, 375})),
      cmdCancel(Controls().Add<quensel::FlatButton>(u"cmdCancel", {1875, 2139, 1155, 375})), kind_(kind) {
    SetCaption(kind == Kind::ColWidth ? u"列宽" : u"行高");
    SetFixedDialogStyle(*this);
    SetDialogClientSize(*this, SizeDialogWidth, SizeDialogHeight);
    SetBackColor(static_cast<OLE_COLOR>(0x452A26)); // RGB(38, 42, 69)
    txt.SetFont(DialogTextFont());
    // Stays in the box when Form_Load finds no active area.
    txt.SetText(u"0");
    txt.SetToolTipText(kind == Kind::ColWidth ? u"列宽(mm) " : u"行高(mm) ");
    SetConfirmCancelButtons(*this, cmdOk, cmdCancel, [this] { Confirm(); });
}

frmFooter_Size::~frmFooter_Size() = default;

void frmFooter_Size::Form_Load() {
    if (!xRpt || !xRpt->HaveActiveCells()) {
        // Confirm tests this same state, so a dialog opened without an active area can only be
        // cancelled.
        cmdOk.SetEnabled(false);
        return;
    }
    tavorin::RPTPages& doc = xRpt->Pages();
    const int32_t page = xRpt->ActivePageIndexBase0(), region = xRpt->ActiveRegionIndexBase0();
    // Only the first column or row is shown, even if the others in the area differ; confirming
    // makes them all equal.
    const float twips = kind_ == Kind::ColWidth ? doc.ColWidth(page, region, xRpt->ActiveFromCol())
                                                : doc.RowHeight(page, region, xRpt->ActiveFromRow());
    txt.SetText(mdlFooter::TwipsToMillimetreText(twips));
}

void frmFooter_Size::Confirm() {
    if (!xRpt || !cmdOk.Enabled())
        return;
    // Text that gives no size leaves the report as it was, yet the dialog still closes.
    if (const std::optional<float> twips = mdlFooter::MillimetreTextToTwips(txt.Text())) {
        tavorin::RPTPages& doc = xRpt->Pages();
        const int32_t page = xRpt->ActivePageIndexBase0(), region = xRpt->ActiveRegionIndexBase0();
        if (kind_ == Kind::ColWidth) {
            // Both ends are included: an area from column 1 to column 3 sets three widths.
            for (int32_t c = xRpt->ActiveFromCol(); c <= xRpt->ActiveToCol(); ++c)
                doc.SetColWidth(page, region, c, *twips);
        } else {
            for (int32_t r = xRpt->ActiveFromRow(); r <= xRpt->ActiveToRow(); ++r)
                doc.SetRowHeight(page, region, r, *twips);
        }
    }
    xRpt->Refresh();
    Unload();
}

void frmFooter_Size::Form_Resize() {
    ApplyDialogLayout(*this, &cmdCancel, &cmdOk);
}

// --- the page preview ---------------------------------------------------------------------------

namespace {

// Runs in the constructor's initialiser list, where the xRpt reference has to be bound. The empty
// bag is static so that its address stays valid after the return.
tavorin::UltoReport& AddPreviewReport(container::ControlCollection& controls) {
    static const container::PropertyBag empty;
    return controls.Add<tavorin::UltoReport>(u"xRpt", {0, 0, 9000, 6000}, &empty);
}

// An empty name is ruled out before it becomes a path, so a header or footer the caller left unset
// is skipped both on loading and on deleting.
bool IsFile(const std::u16string& path) {
    return !path.empty() && mdlFile::FileExistsAsFile(base::ToPath(path));
}

} // namespace

frmFooter_View::frmFooter_View(db::Connection model, MessageService& messages)
    : FrameFace1(Controls().Add<FrameFace>(u"FrameFace1")), xRpt(AddPreviewReport(Controls())),
      model_(std::move(model)), messages_(messages) {
    SetCaption(u"报表页面预览");
    SetShowInTaskbar(false);
    SetStartUpPosition(container::vbStartUpScreen);
}

frmFooter_View::~frmFooter_View() = default;

// The window opens maximised (its style is set anew while it loads, so the
// state is given once it shows).
void frmFooter_View::Form_Activate() {
    // Done on the first activation only; later ones keep the size the user has chosen since.
    if (!maximized_) {
        maximized_ = true;
        SetWindowState(container::vbMaximized);
    }
}

void frmFooter_View::Form_Load() {
    xRpt.SetShrinkToFit(true);
    session::Trapped(messages_, u"frmFooter_View Load", [&] {
        const std::u16string templateFile = mdlReport::GetReportTemplateFile(model_, ReportID);
        xRpt.SetPageBrowseStyle(tavorin::xPageBrowseHandMove);
        tavorin::RPTPages& doc = xRpt.Pages();
        doc.SetOrientation(tavorin::xRPTLandScape);
        xRpt.SetDrawBasePageIndex(false);
        // The page must exist before LoadPageFromFileName can fill index 0.
        doc.AddNewPage(tavorin::xRPTPageGridRegion, u"", false, -2);
        xRpt.LoadPageFromFileName(0, templateFile);
        // Written after the template is loaded, which would otherwise overwrite the texts. An
        // empty string leaves the template's own text. Subtitle goes to the first title region and
        // Title to the second.
        if (!Subtitle.empty())
            doc.SetText(0, tavorin::RegionTitle1, 0, 0, Subtitle);
        if (!Title.empty())
            doc.SetText(0, tavorin::RegionTitle2, 0, 0, Title);
        if (!PeriodDesc.empty())
            doc.SetText(0, tavorin::RegionTitle3, 0, 0, PeriodDesc);
        // Comes after the template so that the edited region replaces the template's; with no file
        // the template's region remains.
        if (IsFile(HeaderFileName))
            xRpt.LoadRegionFromFileName(0, tavorin::RegionHeader, HeaderFileName);
        if (IsFile(FooterFileName))
            xRpt.LoadRegionFromFileName(0, tavorin::RegionFooter, FooterFileName);
    });
    container::Screen.SetMousePointer(container::vbDefault);
}

void frmFooter_View::Form_Resize() {
    // A minimised window has no useful client area to fit the report to.
    if (WindowState() == container::vbMinimized)
        return;
    try {
        xRpt.Move(0, 0, ScaleWidth(), ScaleHeight());
    } catch (...) {
        // A failed move is only traced, so it cannot break the resizing of the window.
        base::TraceIgnoredFailure();
    }
}

// The preview owns the two files it was given and removes them here, so the caller must pass
// copies it does not need afterwards.
void frmFooter_View::Form_Unload(int16_t&) {
    for (const std::u16string* path : {&HeaderFileName, &FooterFileName})
        if (IsFile(*path))
            mdlFile::DeleteFileSafe(base::ToPath(*path));
}

} // namespace ferlan
