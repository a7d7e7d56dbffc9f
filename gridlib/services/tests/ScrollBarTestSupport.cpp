/*
 * Turns the events of a scroll bar into text lines that a test can compare or count, and prepares
 * the window and theme it runs with. Watch connects handlers that append through Add, so the lines
 * stand in the order the events were raised. ThemeScope changes global theme values and restores
 * them on destruction, so nested scopes must end in reverse order. MakeBar needs the host window
 * that SetUp creates.
 */
#include "gridlib/services/tests/ScrollBarTestSupport.h"

#include <algorithm>

#include "gridlib/services/mdlThemeColor.h"

namespace tavorin::testing {

// Default stream formatting drops trailing zeros, so 3.0 gives "3" and 0.25 gives "0.25"; beyond
// six significant digits it rounds, and 1234567 gives "1.23457e+06".
std::string Num(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

ThemeScope::ThemeScope(std::u16string name, bool office2016)
    : name_(mdlThemeColor::ThemeName), office2016_(mdlThemeColor::Office2016Style) {
    mdlThemeColor::ThemeName = std::move(name);
    mdlThemeColor::Office2016Style = office2016;
    // Recalculated after both globals are set, so the colours never come from a mix of old and new
    // values.
    mdlThemeColor::RecalcThemeColors();
}

ThemeScope::~ThemeScope() {
    mdlThemeColor::ThemeName = name_;
    mdlThemeColor::Office2016Style = office2016_;
    mdlThemeColor::RecalcThemeColors();
}

void BarLog::Watch(SuperScrollBar& bar) {
    // The handlers hold a pointer to this log, so it must stay at its address while a watched bar
    // can raise events.
    auto add = [this](container::Connection c) { connections_.push_back(std::move(c)); };
    auto mouse = [this](const char* name) {
        return [this, name](int16_t& b, int16_t& s, float& x, float& y) {
            Add(std::string(name) + " " + Num(b) + " " + Num(s) + " " + Num(x) + " " + Num(y));
        };
    };
    add(bar.Scroll.Connect([this](float v) { Add("Scroll " + Num(v)); }));
    add(bar.ThumbMove.Connect([this](float v) { Add("ThumbMove " + Num(v)); }));
    add(bar.ScrollToEnd.Connect([this] { Add("ScrollToEnd"); }));
    add(bar.MouseEnter.Connect([this] { Add("MouseEnter"); }));
    add(bar.MouseLeave.Connect([this] { Add("MouseLeave"); }));
    add(bar.GotFocus.Connect([this] { Add("GotFocus"); }));
    add(bar.LostFocus.Connect([this] { Add("LostFocus"); }));
    add(bar.MouseWheel.Connect([this](int32_t lines) { Add("MouseWheel " + Num(lines)); }));
    add(bar.MouseDown.Connect(mouse("MouseDown")));
    add(bar.MouseMove.Connect(mouse("MouseMove")));
    add(bar.MouseUp.Connect(mouse("MouseUp")));
    add(bar.ScrollMinArrowClick.Connect([this] { Add("ScrollMinArrowClick"); }));
    add(bar.ScrollMaxArrowClick.Connect([this] { Add("ScrollMaxArrowClick"); }));
    add(bar.BeforeTabSelect.Connect([this](int32_t i) { Add("BeforeTabSelect " + Num(i)); }));
    add(bar.TabSelect.Connect([this](int32_t i) { Add("TabSelect " + Num(i)); }));
    add(bar.TabStartIndexChanged.Connect([this](int32_t i) { Add("TabStartIndexChanged " + Num(i)); }));
    add(bar.RightMouseUpOnTabRegion.Connect([this](int32_t i) { Add("RightMouseUpOnTabRegion " + Num(i)); }));
    add(bar.TabDblClick.Connect(
        [this](int16_t& b, int32_t i) { Add("TabDblClick " + Num(b) + " " + Num(i)); }));
    add(bar.MouseHoverOnTab.Connect([this](int32_t i, int32_t x, int32_t y) {
        Add("MouseHoverOnTab " + Num(i) + " " + Num(x) + " " + Num(y));
    }));
    add(bar.MouseOnSplitter.Connect([this](bool on, int16_t& b, float& x) {
        Add(std::string("MouseOnSplitter ") + (on ? "on " : "off ") + Num(b) + " " + Num(x));
    }));
}

int BarLog::Count(const std::string& line) const {
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

int BarLog::CountPrefix(const std::string& prefix) const {
    // A match at position 0 only. The prefix "Scroll" also counts "ScrollToEnd" lines; "Scroll "
    // with the space counts just the Scroll event.
    return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                          [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
}

void BarTest::SetUp() {
    host = TopWindow(50, 50, 400, 300);
    headless.Pump();
}

std::shared_ptr<SuperScrollBar> BarTest::MakeBar(bool vertical, int x, int y, int length) {
    auto bar = SuperScrollBar::Make();
    bar->Create(host, vertical);
    // The length runs along the bar and 17 pixels across it.
    if (vertical) {
        bar->Move(x, y, 17, length);
    } else {
        bar->Move(x, y, length, 17);
    }
    bar->SetVisible(true);
    headless.Pump();
    return bar;
}

} // namespace tavorin::testing
