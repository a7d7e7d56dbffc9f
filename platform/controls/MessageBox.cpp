// The message box of this layer: icon, text and buttons in a dialog window.
#include <algorithm>

#include "platform/controls/Internal.h"
#include "platform/controls/UiService.h"

namespace controls {

namespace {

// Lays out and runs a message box from the flag bits of a request. MessageBoxButtons turns the
// type into a list of answers, and the default answer and the closing answer are both worked out
// from that list. RunMessageBoxWindow measures text, buttons and caption first, because the dialog
// is created at its final size, and then adds the buttons and runs it modally. The command and
// paint handlers share the function's locals by reference: a command stores the answer and sets
// done, the condition handed to RunModal.
constexpr int kMargin = 20;
constexpr int kIcon = 32;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 26;
constexpr int kButtonGap = 8;
constexpr int kBand = 44; // the button band at the bottom
// A button's id is 100 plus its place in the button list. That keeps it apart from the plain IDOK
// (1) and IDCANCEL (2) commands, which the command handler treats separately.
constexpr int kFirstButtonId = 100;

std::u16string ButtonCaption(int answer) {
    switch (answer) {
    case IDOK:
        return u"确定";
    case IDCANCEL:
        return u"取消";
    case IDYES:
        return u"是(&Y)";
    default:
        return u"否(&N)";
    }
}

// The four icons, drawn in a 32 × 32 square at (x, y).
void DrawIcon(HDC dc, int x, int y, UINT icon) {
    if (!icon) {
        return;
    }
    // The null pen leaves the shapes without an outline. The old pen and brush go back in before
    // `brush` leaves scope, as a GDI object must not be deleted while selected.
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    COLORREF fill = icon == MB_ICONHAND          ? RGB(210, 40, 40)
                    : icon == MB_ICONEXCLAMATION ? RGB(250, 190, 20)
                                                 : RGB(30, 110, 200);
    detail::SolidBrush brush(fill);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    const WCHAR* glyph = u"i";
    if (icon == MB_ICONEXCLAMATION) {
        POINT tri[3] = {{x + 16, y + 1}, {x + 31, y + 30}, {x + 1, y + 30}};
        Polygon(dc, tri, 3);
        glyph = u"!";
    } else {
        Ellipse(dc, x, y, x + kIcon + 1, y + kIcon + 1);
        glyph = icon == MB_ICONQUESTION ? u"?" : u"i";
    }
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    // The hand icon is the circle with a white cross of two strokes, so it needs no glyph and
    // returns before the font is made.
    if (icon == MB_ICONHAND) {
        HPEN white = CreatePen(PS_SOLID, 3, RGB(255, 255, 255));
        HGDIOBJ old = SelectObject(dc, white);
        MoveToEx(dc, x + 11, y + 11, nullptr);
        LineTo(dc, x + 22, y + 22);
        MoveToEx(dc, x + 22, y + 11, nullptr);
        LineTo(dc, x + 11, y + 22);
        SelectObject(dc, old);
        DeleteObject(white);
        return;
    }
    HFONT bold = CreateFontW(-20, 0, 0, 0, FW_BOLD, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, u"Arial");
    HGDIOBJ oldFont = SelectObject(dc, bold);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, icon == MB_ICONEXCLAMATION ? RGB(0, 0, 0) : RGB(255, 255, 255));
    // The triangle is widest near its base, so its mark sits lower: the box runs from y + 6 to y +
    // 34 and centres on y + 20, against y + 16 for the round icons.
    RECT r{x, y + (icon == MB_ICONEXCLAMATION ? 6 : 0), x + kIcon,
           y + kIcon + (icon == MB_ICONEXCLAMATION ? 2 : 0)};
    DrawTextW(dc, glyph, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, oldFont);
    DeleteObject(bold);
}

} // namespace

std::vector<int> MessageBoxButtons(UINT type) {
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {IDOK, IDCANCEL};
    case MB_YESNOCANCEL:
        return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO:
        return {IDYES, IDNO};
    default:
        return {IDOK};
    }
}

int MessageBoxDefault(UINT type) {
    std::vector<int> buttons = MessageBoxButtons(type);
    // The default-button bits hold a 0-based position: MB_YESNOCANCEL | MB_DEFBUTTON2 is 0x103,
    // which gives 1 and so IDNO. A position past the end, such as MB_DEFBUTTON3 on a Yes/No box,
    // falls back to the first button.
    std::size_t i = (type & MB_DEFMASK) >> 8;
    return buttons[i < buttons.size() ? i : 0];
}

int MessageBoxCloseAnswer(UINT type) {
    std::vector<int> buttons = MessageBoxButtons(type);
    // A Yes/No box also answers IDCANCEL when closed, though it has no such button.
    return buttons.size() == 1 ? IDOK : IDCANCEL;
}

int RunMessageBoxWindow(const MessageBoxRequest& request) {
    std::vector<int> buttons = MessageBoxButtons(request.type);
    int defaultAnswer = MessageBoxDefault(request.type);
    UINT icon = request.type & MB_ICONMASK;
    // Icon bits other than these four values count as no icon, which also drops the room beside
    // the text and the beep.
    if (icon != MB_ICONHAND && icon != MB_ICONQUESTION && icon != MB_ICONEXCLAMATION &&
        icon != MB_ICONASTERISK) {
        icon = 0;
    }
    HFONT font = detail::DefaultFont();
    RECT work{};
    SystemParametersInfoUser(SPI_GETWORKAREA, 0, &work, 0);
    // Text wraps at three fifths of the work area, 1152 for a width of 1920, but the limit is
    // never below 200.
    int maxText = std::max(200, work.Width() * 3 / 5);
    RECT text{0, 0, maxText, 0};
    {
        detail::MeasureDC m(font);
        // Apart from DT_CALCRECT, these flags must match those in the paint handler; otherwise
        // lines could break differently from what was measured.
        DrawTextW(m.Get(), request.text.c_str(), static_cast<int>(request.text.size()), &text,
                  DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX | DT_EXPANDTABS);
    }
    int textLeft = kMargin + (icon ? kIcon + 12 : 0);
    // The taller of icon and text sets the height and the other is centred beside it: with an icon
    // and text 16 high, contentHeight is 32 and textTop is 20 + 8 = 28.
    int contentHeight = std::max(text.Height(), icon ? kIcon : 0);
    int textTop = kMargin + (contentHeight - text.Height()) / 2;
    std::vector<int> widths;
    int buttonsWidth = 0;
    for (int b : buttons) {
        RECT r{};
        detail::MeasureDC m(font);
        std::u16string c = ButtonCaption(b);
        DrawTextW(m.Get(), c.c_str(), static_cast<int>(c.size()), &r, DT_CALCRECT | DT_SINGLELINE);
        widths.push_back(std::max(kButtonWidth, r.Width() + 20));
        buttonsWidth += widths.back();
    }
    // Gaps lie only between buttons: three of the minimum width take 3 × 80 + 2 × 8 = 256.
    buttonsWidth += kButtonGap * static_cast<int>(buttons.size() - 1);
    int captionWidth = detail::TextWidth(font, request.caption) + 80;
    int width = std::max({textLeft + text.Width() + kMargin, buttonsWidth + 2 * 12, captionWidth, 240});
    int height = kMargin + contentHeight + kMargin + kBand;

    int answer = 0;
    bool done = false;
    RECT textRect = RECT::FromSize(textLeft, textTop, text.Width(), text.Height());
    detail::DialogHandlers h;
    h.command = [&](int id, WORD, HWND) {
        if (id >= kFirstButtonId && id < kFirstButtonId + static_cast<int>(buttons.size())) {
            answer = buttons[static_cast<std::size_t>(id - kFirstButtonId)];
            done = true;
        } else if (id == IDCANCEL || id == IDOK) {
            // A plain IDOK or IDCANCEL may name a button the box lacks. It then counts as closing:
            // IDCANCEL on a box with OK alone answers IDOK, and IDOK on a Yes/No box answers
            // IDCANCEL.
            bool has = std::find(buttons.begin(), buttons.end(), id) != buttons.end();
            answer = has ? id : MessageBoxCloseAnswer(request.type);
            done = true;
        }
    };
    h.paint = [&](HDC dc, const RECT& client) {
        RECT top{client.left, client.top, client.right, client.bottom - kBand};
        detail::FillSolid(dc, top, GetSysColor(COLOR_WINDOW));
        detail::FillSolid(dc, {client.left, top.bottom, client.right, top.bottom + 1},
                          GetSysColor(COLOR_3DLIGHT));
        DrawIcon(dc, kMargin, kMargin + (contentHeight - kIcon) / 2, icon);
        HGDIOBJ old = SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        RECT r = textRect;
        DrawTextW(dc, request.text.c_str(), static_cast<int>(request.text.size()), &r,
                  DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX | DT_EXPANDTABS);
        SelectObject(dc, old);
    };
    std::u16string title = request.caption;
    HWND dialog = detail::CreateDialogWindow(request.owner, title, {width, height}, std::move(h),
                                             (request.type & MB_TOPMOST) ? WS_EX_TOPMOST : 0);
    if (!dialog) {
        return 0;
    }
    // Declared after the locals that the handlers capture by reference, so the dialog is destroyed
    // before they are, on every way out. The IsWindow test covers a dialog that is already gone.
    struct Destroy {
        HWND h;
        ~Destroy() {
            if (IsWindow(h)) {
                DestroyWindow(h);
            }
        }
    } destroy{dialog};
    // The row ends 12 from the right edge: a width of 300 with 168 of buttons starts at 120.
    int x = width - 12 - buttonsWidth;
    int y = height - kBand + (kBand - kButtonHeight) / 2;
    HWND focus;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        // Matches exactly one button, since MessageBoxDefault picks from this same list and the
        // list has no duplicates.
        bool isDefault = buttons[i] == defaultAnswer;
        HWND b = detail::AddControl(dialog, WC_BUTTON, ButtonCaption(buttons[i]),
                                    WS_TABSTOP | (isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON),
                                    RECT::FromSize(x, y, widths[i], kButtonHeight),
                                    kFirstButtonId + static_cast<int>(i));
        if (isDefault) {
            focus = b;
        }
        x += widths[i] + kButtonGap;
    }
    if (icon) {
        MessageBeep(icon);
    }
    ShowWindow(dialog, SW_SHOW);
    SetFocus(focus);
    detail::RunModal(dialog, request.owner, [&] { return done; });
    // If the modal run ends without a command having set done, the result is the same as closing
    // the box.
    return done ? answer : MessageBoxCloseAnswer(request.type);
}

} // namespace controls
