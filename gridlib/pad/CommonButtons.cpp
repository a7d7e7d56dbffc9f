/*
 * Stores the records of a host's command buttons and works out their sizes. A 1-based button index
 * is also the position in the vector, because element 0 holds the empty record that reads fall
 * back on. The adding methods fill a record and pass it to Add, which alone inserts; lookups and
 * removal scan the same vector. Captions are measured in pixels and converted to twips with the
 * screen's ratio. A fitted width is computed from the record as it stands at the call, so caption,
 * font, icon and switch must be set first, and later changes to them do not resize the button.
 */
#include "gridlib/pad/CommonButtons.h"

#include "gridlib/services/mdlDeclare.h"
#include "platform/base/Numbers.h"
#include "platform/base/Text.h"
#include "platform/container/Screen.h"

namespace tavorin {

namespace {

// At 15 twips per pixel, 40 pixels become 600 twips.
int32_t ToTwipsX(double pixels) {
    return base::CLng(pixels * container::Screen.TwipsPerPixelX());
}
int32_t ToTwipsY(double pixels) {
    return base::CLng(pixels * container::Screen.TwipsPerPixelY());
}

// The result is in pixels, since the caller adds it to a pixel sum before converting. Any style
// outside the four switches, xSwitchNone included, takes no width.
int32_t SwitchWidth(int32_t style) {
    if (style == xSwitchCircle12 || style == xSwitchRound12)
        return 22;
    if (style == xSwitchCircle10 || style == xSwitchRound10)
        return 18;
    return 0;
}

} // namespace

void MeasureButtonCaption(std::u16string_view caption, float size, bool bold, int32_t& cx, int32_t& cy) {
    mdlDeclare::GetMultiLineTextSize(caption, size, bold, cx, cy);
}

// Fields not set here keep their zero value. This is not the record at element 0, which is zero
// throughout: an index outside the collection reads a FontSize of 0, a new button 9.
CommonButtonRecord EmptyCommonButton() {
    CommonButtonRecord r;
    r.IconAlignment = xCommonButtonImageAlignMiddleCenter;
    r.ActiveForeColor = -1;
    r.CaptionAlign = 1;
    r.FontName = mdlDeclare::GetUIFontName();
    r.FontSize = 9;
    return r;
}

// The reference points into the vector, so it must not be kept across an insertion or removal.
const CommonButtonRecord& CommonButtons::Button(int32_t i) const {
    if (i < 1 || i > Count())
        return buttons_[0];
    return buttons_[static_cast<std::size_t>(i)];
}

// Index 0 is refused too, which keeps the shared empty record unchanged. Callers must test for
// null, and the pointer lasts only until the vector next changes.
CommonButtonRecord* CommonButtons::Writable(int32_t i) {
    if (i < 1 || i > Count())
        return nullptr;
    return &buttons_[static_cast<std::size_t>(i)];
}

void CommonButtons::SetIcon(int32_t i, container::StdPicture value) {
    if (CommonButtonRecord* b = Writable(i)) {
        b->Icon.reset();
        b->Icon = std::move(value);
    }
}

void CommonButtons::SetIcon32(int32_t i, std::shared_ptr<c32Icon> value) {
    if (CommonButtonRecord* b = Writable(i))
        b->Icon32 = std::move(value);
}

void CommonButtons::SetIcon32_2(int32_t i, std::shared_ptr<c32Icon> value) {
    if (CommonButtonRecord* b = Writable(i))
        b->Icon32_2 = std::move(value);
}

int32_t CommonButtons::Add(CommonButtonRecord record, int32_t Before) {
    // The new Count is also the position for appending, because element 0 shifts the buttons by
    // one. With 3 buttons, Before 2 inserts at 2 and the old 2 and 3 become 3 and 4; Before 0 or 9
    // gives 4.
    const int32_t count = Count() + 1;
    // A Before beyond the new Count appends (the records cannot have a gap).
    const int32_t index = (Before < 1 || Before > count) ? count : Before;
    buttons_.insert(buttons_.begin() + index, std::move(record));
    return index;
}

int32_t CommonButtons::AddButton(std::u16string_view Key, std::u16string_view Caption, int16_t HorzEdgeAlign,
                                 int32_t Left, int32_t Top, int32_t Width, int32_t Height, int32_t ForeColor,
                                 int32_t BackColor, float FontSize, bool FontBold, int16_t Style,
                                 int32_t Before) {
    return AddMeasured(Key, Caption, u"", HorzEdgeAlign, 0, Left, Top, Width, Height, ForeColor, BackColor,
                       FontSize, FontBold, Style, Before, 240);
}

int32_t CommonButtons::AddButtonEx(std::u16string_view Key, std::u16string_view Caption,
                                   std::u16string_view Parameter, int16_t HorzEdgeAlign,
                                   int16_t VertEdgeAlign, int32_t Left, int32_t Top, int32_t Width,
                                   int32_t Height, int32_t ForeColor, int32_t BackColor, float FontSize,
                                   bool FontBold, int16_t Style, int32_t Before) {
    return AddMeasured(Key, Caption, Parameter, HorzEdgeAlign, VertEdgeAlign, Left, Top, Width, Height,
                       ForeColor, BackColor, FontSize, FontBold, Style, Before, 60);
}

int32_t CommonButtons::AddMeasured(std::u16string_view Key, std::u16string_view Caption,
                                   std::u16string_view Parameter, int16_t HorzEdgeAlign,
                                   int16_t VertEdgeAlign, int32_t Left, int32_t Top, int32_t Width,
                                   int32_t Height, int32_t ForeColor, int32_t BackColor, float FontSize,
                                   bool FontBold, int16_t Style, int32_t Before, int32_t measuredMargin) {
    // Each dimension is tested by itself, so a given Width survives a measured Height. A caption
    // 40 pixels wide at 15 twips per pixel gives 600 + 240 = 840 twips through AddButton and 660
    // through AddButtonEx.
    if (Width < 1 || Height < 1) {
        int32_t cx = 0, cy = 0;
        MeasureButtonCaption(Caption, FontSize, FontBold, cx, cy);
        if (Width < 1)
            Width = ToTwipsX(cx) + measuredMargin;
        if (Height < 1)
            Height = ToTwipsY(cy) + measuredMargin;
    }
    CommonButtonRecord r = EmptyCommonButton();
    r.Key = Key;
    r.Caption = Caption;
    r.Parameter = Parameter;
    r.HorzEdgeAlign = HorzEdgeAlign;
    r.VertEdgeAlign = VertEdgeAlign;
    r.Left = Left;
    r.Top = Top;
    r.Width = Width;
    r.Height = Height;
    r.ForeColor = ForeColor;
    r.BackColor = BackColor;
    r.FontSize = FontSize;
    r.FontBold = FontBold;
    r.Style = Style;
    return Add(std::move(r), Before);
}

int32_t CommonButtons::AddSuperBarButton(std::u16string_view Key, std::u16string_view Caption,
                                         std::u16string_view Parameter, int16_t HorzEdgeAlign,
                                         int16_t VertEdgeAlign, int32_t Height, int16_t Style) {
    const int32_t i = AddSuperBarButtonEx(Key, Caption, Parameter, HorzEdgeAlign, VertEdgeAlign, Height, 0,
                                          false, 1, xCommonButtonImageAlignMiddleCenter, u"");
    // The call above takes no Style, so it is set afterwards. This reaches the right record
    // because that call appends and returns the new last index.
    SetStyle(i, Style);
    return i;
}

int32_t CommonButtons::AddSuperBarButtonEx(std::u16string_view Key, std::u16string_view Caption,
                                           std::u16string_view Parameter, int16_t HorzEdgeAlign,
                                           int16_t VertEdgeAlign, int32_t Height, int32_t FixedWidth,
                                           bool BeginGroup, int16_t CaptionAlign,
                                           xCommonButtonImageAlignConstants IconAlignment,
                                           std::u16string_view TipText, const SuperBarButtonOptions& o) {
    // Nothing is measured here: Width stays 0 until it is set or one of the fitting methods is
    // called.
    CommonButtonRecord r = EmptyCommonButton();
    r.Key = Key;
    r.Caption = Caption;
    r.Parameter = Parameter;
    r.HorzEdgeAlign = HorzEdgeAlign;
    r.VertEdgeAlign = VertEdgeAlign;
    r.Height = Height;
    r.FixedWidth = FixedWidth;
    r.BeginGroup = BeginGroup;
    r.CaptionAlign = CaptionAlign;
    r.IconAlignment = IconAlignment;
    r.TipText = TipText;
    r.TipAtBottonPosition = o.TipAtBottonPosition;
    r.Description = o.Description;
    r.Invisible = o.Invisible;
    r.Disable = o.Disable;
    r.OffsetX = o.OffsetX;
    r.OffsetY = o.OffsetY;
    r.Checked = o.Checked;
    r.SwitchStyle = o.SwitchStyle;
    r.SwitchOnOffPrompt = o.SwitchOnOffPrompt;
    r.ForeColor = -1;
    r.BackColor = -1;
    Add(std::move(r), 0);
    return Count();
}

void CommonButtons::RemoveByKey(std::u16string_view sKey) {
    const std::u16string key = base::LCase(sKey);
    // Running from the end keeps the positions still to be visited unchanged by an erase; counting
    // upwards would skip the button after each removed one. Stopping at 1 spares the empty record.
    for (int32_t i = Count(); i >= 1; --i)
        if (base::LCase(buttons_[static_cast<std::size_t>(i)].Key) == key)
            buttons_.erase(buttons_.begin() + i);
}

void CommonButtons::Clear() {
    // One empty record must remain, since Button reads element 0 without a check and Count
    // subtracts it. The gap and width limits are kept.
    buttons_.assign(1, CommonButtonRecord{});
}

int32_t CommonButtons::GetButtonIndexByKey(std::u16string_view sKey) const {
    const std::u16string key = base::LCase(sKey);
    // With duplicate keys the lowest index wins. The answer holds only until a button is inserted
    // or removed before it.
    for (int32_t i = 1; i <= Count(); ++i)
        if (base::LCase(buttons_[static_cast<std::size_t>(i)].Key) == key)
            return i;
    return 0;
}

int32_t CommonButtons::GetButtonIndexByParameter(std::u16string_view sParameter) const {
    const std::u16string parameter = base::LCase(sParameter);
    for (int32_t i = 1; i <= Count(); ++i)
        if (base::LCase(buttons_[static_cast<std::size_t>(i)].Parameter) == parameter)
            return i;
    return 0;
}

void CommonButtons::GetButtonFitableSize(int32_t i, int32_t& retCXByTwips, int32_t& retCYByTwips) const {
    // An index outside the collection measures the empty record, so both results are still
    // written.
    const CommonButtonRecord& b = Button(i);
    int32_t cx = 0, cy = 0;
    MeasureButtonCaption(b.Caption, b.FontSize, b.FontBold, cx, cy);
    retCXByTwips = ToTwipsX(cx) + 60;
    retCYByTwips = ToTwipsY(cy) + 60;
}

// Counts the caption alone and applies none of the width limits, unlike SetButtonFitableWidthEx.
int32_t CommonButtons::SetButtonFitableWidth(int32_t i) {
    CommonButtonRecord* b = Writable(i);
    if (!b)
        return 0;
    int32_t cx = 0, cy = 0;
    MeasureButtonCaption(b->Caption, b->FontSize, b->FontBold, cx, cy);
    b->Width = ToTwipsX(cx) + 60;
    return b->Width;
}

// Sums the parts in pixels, converts once, then applies the limits in twips. A bar button with a
// 40-pixel caption and a 16-pixel Icon32 beside it needs 40 + 16 + 12 = 68 pixels, or 1020 twips
// at 15 per pixel.
int32_t CommonButtons::SetButtonFitableWidthEx(int32_t i, bool PadMode) {
    CommonButtonRecord* b = Writable(i);
    if (!b)
        return 0;
    int32_t cx = 0, cy = 0;
    int32_t w = 0;
    if (!b->Caption.empty()) {
        MeasureButtonCaption(b->Caption, b->FontSize, b->FontBold, cx, cy);
        w = cx;
    }
    if (!b->IconText.empty()) {
        MeasureButtonCaption(b->IconText, b->FontSize, b->FontBold, cx, cy);
        // Stacked texts need only the wider of the two, texts side by side need both: 40 and 20
        // pixels give 40 or 60.
        w = IconAboveCaption(b->IconAlignment) ? std::max(w, cx) : w + cx;
    }
    const bool beside = IconBesideCaption(b->IconAlignment);
    if (b->SwitchStyle != xSwitchNone && beside) {
        w += SwitchWidth(b->SwitchStyle);
        if (b->SwitchOnOffPrompt) {
            // The same character is measured whether the switch is on or off, so toggling Checked
            // does not alter the fitted width.
            MeasureButtonCaption(u"开", b->FontSize, b->FontBold, cx, cy);
            w += cx + 2;
        }
    }
    // A switch takes the place of the picture, so the two widths are never added together. Icon32
    // is preferred when both pictures are set.
    if (b->SwitchStyle == xSwitchNone && (b->Icon || b->Icon32) && beside) {
        if (b->Icon32) {
            w += b->Icon32->Width(0);
        } else {
            // The picture's width is in hundredths of a millimetre, 2540 to the inch. At 15 twips
            // per pixel the resolution is 96, and a width of 423 gives 423 * 96 / 2540, about 16
            // pixels.
            const double dpi = 1440.0 / container::Screen.TwipsPerPixelX();
            w += base::CLng(b->Icon->Width() * dpi / 2540.0);
        }
    }
    // A 22-pixel switch alone on a bar button comes to 22 - 4 + 12 = 30 pixels.
    if (b->Caption.empty() && b->SwitchStyle != xSwitchNone)
        w -= 4;
    if (b->PopdownHandle != 0 && beside)
        w += 11;
    w += PadMode ? 8 : 12;
    int32_t width = ToTwipsX(w);
    // The order of the limits matters: the minimum comes first, so either maximum can still cut
    // below it. OmitMaxWidth lifts only the collection's maximum, not the button's own. With the
    // default 1980, a width of 2400 becomes 1980, and a maxWidth of 1500 then makes it 1500.
    if (width < minButtonWidth32_ && !b->Caption.empty() && !PadMode && IconAboveCaption(b->IconAlignment))
        width = minButtonWidth32_;
    if (maxButtonWidth_ > 0 && !b->OmitMaxWidth && width > maxButtonWidth_)
        width = maxButtonWidth_;
    if (b->maxWidth > 0 && b->maxWidth < width)
        width = b->maxWidth;
    b->Width = width;
    return width;
}

void CommonButtons::LoadIcon32(int32_t i, std::u16string_view FileName) {
    auto icon = std::make_shared<c32Icon>();
    // Loading comes before storing, so an error raised here leaves the button's present icon in
    // place. The new holder also leaves other buttons that share the old one unaffected.
    icon->LoadFromFile(FileName);
    SetIcon32(i, std::move(icon));
}

void CommonButtons::LoadIcon32_2(int32_t i, std::u16string_view FileName) {
    auto icon = std::make_shared<c32Icon>();
    icon->LoadFromFile(FileName);
    SetIcon32_2(i, std::move(icon));
}

} // namespace tavorin
