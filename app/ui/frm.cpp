/*
 * Builds, lays out and shows the message box. ShowMessageBox fills the public fields before the
 * form loads, because Form_Load picks the buttons, loads the icon and sizes the window from them.
 * The icon is painted later, in the frame control's after-paint callback, from the icon_ and
 * iconTop_ set during loading. A button click stores its answer in iReturn and unloads the form,
 * which lets the modal Show return and the answer be read. An exception on the way becomes 0,
 * which ShowErrorBox takes as the sign to write the error out as a line instead.
 */
#include "app/ui/frm.h"

#include <algorithm>
#include <cmath>

#include "app/core/mdlMain.h"
#include "app/ui/FrameFace.h"
#include "app/ui/mdlWindows.h"
#include "flatctls/drawing/FlatButton.h"
#include "flatctls/drawing/cPixImage.h"
#include "platform/base/ErrorInfo.h"
#include "platform/base/IgnoredFailure.h"
#include "platform/container/Label.h"
#include "platform/container/Resources.h"
#include "platform/container/Screen.h"

namespace ferlan {

namespace {

// LoadIcon indexes this table with IconStyle, so the order of the names is fixed by the style
// numbers.
constexpr std::u16string_view kIconNames[] = {u"ALERTICON", u"ERRORICON", u"INFOICON", u"QUESICON"};

// The widest prompt on one line, and the width of a box with a wrapped prompt.
constexpr double kWidestPrompt = 11100;
constexpr double kWrappedWidth = 12300;

// One value shared by all boxes. A change through SetMessageIconModule affects the boxes that load
// afterwards.
std::u16string& IconModule() {
    static std::u16string module(mdlWindows::kResourceModule);
    return module;
}

// The box's buttons: flat dialog buttons that never stand in for the form's
// default or cancel button, so Enter and Esc press none of them, not even
// the one with the focus.
class BoxButton : public quensel::FlatButton {
public:
    BoxButton() {
        // Clears the DefaultCancel bit alone and keeps the button's other traits.
        SetTraits(static_cast<container::ControlTraits>(static_cast<uint32_t>(Traits()) &
                                                        ~static_cast<uint32_t>(container::ControlTraits::DefaultCancel)));
    }
};

} // namespace

void SetMessageIconModule(std::u16string_view module) {
    IconModule() = module.empty() ? mdlWindows::kResourceModule : module;
}

frm::frm()
    : FrameFace1(Controls().Add<FrameFace>(u"FrameFace1")),
      lbl(Controls().Add<container::Label>(u"lbl", {960, 360, 7000, 600})),
      cmdYes(Controls().Add<BoxButton>(u"cmdYes", {5100, 3420, 1155, 375})),
      cmdNo(Controls().Add<BoxButton>(u"cmdNo", {6360, 3420, 1155, 375})),
      cmdCancel(Controls().Add<BoxButton>(u"cmdCancel", {7620, 3420, 1155, 375})) {
    SetCaption(u"提示消息…");
    SetFixedDialogStyle(*this);
    SetDialogClientSize(*this, 9072, 4104);
    lbl.SetBackStyle(container::vbTransparent);
    lbl.SetCaption(u"");
    cmdYes.SetCaption(u"是");
    cmdNo.SetCaption(u"否");
    cmdCancel.SetCaption(u"取消");
    for (quensel::FlatButton* b : {&cmdYes, &cmdNo, &cmdCancel}) {
        SetDialogButtonLook(*b);
    }
    // The answer is stored before Unload, so it is in place when the modal Show returns.
    cmdYes.Click = [this] {
        iReturn = 6;
        Unload();
    };
    cmdNo.Click = [this] {
        iReturn = 7;
        Unload();
    };
    cmdCancel.Click = [this] {
        iReturn = 2;
        Unload();
    };
    FrameFace1.AfterPaintPaintHDC = [this](HDC dc) { DrawIcon(dc); };
}

frm::~frm() = default;

void frm::LoadIcon() {
    // Dropping the old picture first means a failed load leaves no icon rather than an earlier
    // one.
    icon_.reset();
    try {
        const std::vector<uint8_t> bytes =
            container::LoadResData(IconModule(), kIconNames[IconStyle], u"PNG");
        auto image = std::make_unique<quensel::cPixImage>();
        pixmora::ByteArray stream{bytes, {static_cast<int32_t>(bytes.size())}};
        if (image->LoadPicture_Stream(stream, 0, 0, 0, 0, false, 32)) {
            icon_ = std::move(image);
        }
    } catch (...) {
        // No icon: the box shows without one.
        base::TraceIgnoredFailure();
    }
}

void frm::DrawIcon(HDC dc) {
    if (!icon_) {
        return;
    }
    pixmora::RenderArgs args;
    args.destX = 16;
    args.destY = iconTop_;
    args.Opacity = 100;
    args.GDIplusBlend = true;
    args.SetHalfTone = true;
    icon_->Render(dc, args);
}

void frm::Form_Load() {
    // The answer for a box closed without a button. Setting it on each load also clears the answer
    // of an earlier showing.
    iReturn = 2;
    double minWidth = 0;
    // Style 3 and the default case set no captions and rely on those given in the constructor.
    switch (ButtonStyle) {
    case 0:
    case 4:
        cmdYes.SetCaption(u"确定");
        cmdNo.SetVisible(false);
        cmdCancel.SetVisible(false);
        minWidth = 2115;
        break;
    case 1:
        cmdYes.SetCaption(u"确定");
        cmdNo.SetCaption(u"取消");
        cmdCancel.SetVisible(false);
        minWidth = 3330;
        break;
    case 3:
        minWidth = 4545;
        break;
    default:
        cmdCancel.SetVisible(false);
        minWidth = 3330;
        break;
    }
    SetCaption(Title);
    // Has to come before LoadIcon, which uses the value as an index into four names without a
    // check.
    IconStyle = std::clamp(IconStyle, 0, 3);
    LoadIcon();

    const double tppX = container::Screen.TwipsPerPixelX(), tppY = container::Screen.TwipsPerPixelY();
    HDC dc = hDC();
    SIZE title{};
    GetTextExtentPoint32W(dc, Title.c_str(), static_cast<int>(Title.size()), &title);
    minWidth = std::max(minWidth, title.cx * tppX + 1680);

    const int left = static_cast<int>(std::lround(960 / tppX)), top = static_cast<int>(std::lround(360 / tppY));
    // DT_CALCRECT draws nothing and only fits r to the text. The very wide rectangle lets each
    // line keep its natural length, and DT_NOPREFIX measures an ampersand as an ordinary
    // character.
    RECT r{left, top, left + 100000, top + 100000};
    DrawTextW(dc, Prompt.c_str(), static_cast<int>(Prompt.size()), &r, DT_CALCRECT | DT_NOPREFIX);
    // Pixels become twips, plus 60 to spare. At 15 twips per pixel, a 200 pixel prompt gives 3060;
    // with style 0 and a short title that exceeds 2115 - 1200, so the box becomes 3060 + 1200 =
    // 4260 wide.
    const double P = std::floor((r.right - r.left) * tppX + 60);
    double width = minWidth;
    if (P <= minWidth - 1200) {
        width = minWidth;
    } else if (P <= kWidestPrompt) {
        width = P + 1200;
    } else {
        // The right edge at 12060 less the left edge at 960 gives the 11100 twips a wrapped prompt
        // may fill.
        r = RECT{left, top, static_cast<LONG>(std::lround(12060 / tppX)), top + 100000};
        DrawTextW(dc, Prompt.c_str(), static_cast<int>(Prompt.size()), &r,
                  DT_CALCRECT | DT_NOPREFIX | DT_WORDBREAK);
        width = kWrappedWidth;
    }
    const int promptHeight = r.bottom - r.top;
    lbl.Move(960, 360, (r.right - r.left) * tppX, promptHeight * tppY);
    lbl.SetWordWrap(true);
    lbl.SetForeColor(static_cast<OLE_COLOR>(mdlMain::Theme().WindowForeColor));
    lbl.SetCaption(Prompt);

    const double height = (GetSystemMetrics(SM_CYCAPTION) + promptHeight) * tppY + 360 + 480 + 900;
    Move(Left(), Top(), width, height);
    // Centres the 32 pixel icon on the prompt. At 15 twips per pixel the label starts at pixel 24,
    // and 24 + height / 2 - 16 is height / 2 + 8; a 40 pixel prompt puts the icon at 28.
    iconTop_ = promptHeight / 2 + 8;

    // Read after Move, since the buttons are placed from the new inner size.
    const double C = std::floor(ScaleWidth() / 2), T = ScaleHeight() - 645;
    if (!cmdNo.Visible()) {
        // Half of the button width of 1155, which centres the single button.
        cmdYes.Move(C - 577.5, T);
    } else if (!cmdCancel.Visible()) {
        // The pair covers -1215 to -60 and 60 to 1215 around the middle, leaving a gap of 120.
        cmdYes.Move(C - 1215, T);
        cmdNo.Move(C + 60, T);
    } else {
        cmdYes.Move(C - 1822.5, T);
        cmdNo.Move(C - 577.5, T);
        cmdCancel.Move(C + 697.5, T);
    }

    MessageBeep(ButtonStyle >= 1 && ButtonStyle <= 3 ? MB_ICONEXCLAMATION : MB_ICONASTERISK);
    container::Screen.SetMousePointer(container::vbDefault);
}

void frm::Form_Unload(int16_t& Cancel) {
    (void)Cancel;
    icon_.reset();
}

int16_t ShowMessageBox(std::u16string_view prompt, ferlan::IconStyle icon, ferlan::ButtonStyle buttons,
                       std::u16string_view title, int16_t promptAlign, container::Form* owner) noexcept {
    try {
        // A scope object, so the pointer is put back on every way out, including an exception.
        container::SavedMousePointer pointer;
        auto box = std::make_shared<frm>();
        box->Prompt = prompt;
        box->Title = title;
        box->IconStyle = static_cast<int32_t>(icon);
        box->ButtonStyle = static_cast<int32_t>(buttons);
        box->PromptAlign = promptAlign;
        if (buttons == ferlan::ButtonStyle::OkNoWait) {
            box->Load();
            box->SetTopMost(true);
            box->Show(container::vbModeless, owner);
            return MessageResult::Cancel;
        }
        box->Show(container::vbModal, owner);
        return box->iReturn;
    } catch (...) {
        return 0;
    }
}

void ShowErrorBox(const base::ErrorInfo& error, std::u16string_view label) noexcept {
    try {
        container::Screen.SetMousePointer(container::vbDefault);
        const std::u16string prompt = ErrorBoxPrompt(error.Number(), error.Description(), error.Source());
        // The buttons answer 6, 7 or 2, so 0 can only mean that the box failed to show. The text
        // is then written out rather than lost.
        if (ShowMessageBox(prompt, ferlan::IconStyle::Alert, ferlan::ButtonStyle::Ok, ErrorBoxTitle(label)) ==
            0)
            WriteErrorBoxLine(ErrorBoxTitle(label), prompt);
    } catch (...) {
        // Nothing is left to report a failure to.
        base::TraceIgnoredFailure();
    }
}

} // namespace ferlan
