/*
 * Supplies the fixture that puts text boxes and labels on a fake form, and the helpers that drive
 * and read them. The constructor and destructor both set the theme, because the palette is
 * thread-local and would otherwise carry over from one test to the next.
 */
#include "unictls/tests/UniTestSupport.h"

#include "platform/controls/Controls.h"

namespace unitest {

Hosted::Hosted() : host(std::make_shared<testsupport::FakeContainer>()) {
    lintavo::clsThemeColor::SetLintavoThemeColor(u"");
}

Hosted::~Hosted() {
    if (host->Loaded()) {
        host->Unload();
    }
    // The form is released before the pump, so messages left by its end are handled while the
    // display still exists.
    host.reset();
    headless.Pump();
    lintavo::clsThemeColor::SetLintavoThemeColor(u"");
}

lintavo::UniTextBox& Hosted::AddBox(std::u16string_view name, const container::PropertyBag* settings,
                                    container::Placement at) {
    return host->Controls().Add<lintavo::UniTextBox>(name, at, settings);
}

lintavo::UniLabel& Hosted::AddLabel(std::u16string_view name, const container::PropertyBag* settings,
                                    container::Placement at) {
    return host->Controls().Add<lintavo::UniLabel>(name, at, settings);
}

void Hosted::Show() {
    host->Show();
    headless.Pump();
}

const std::vector<std::u16string>& ThemeNames() {
    static const std::vector<std::u16string> names{u"BLUE",  u"DARKBLUE",   u"WIN7",   u"BLACK",
                                                   u"LEAD",  u"GOLDEN",     u"SKY",    u"ZARAR",
                                                   u"OLIVE", u"GLOSSGREEN", u"LUXURY", u""};
    return names;
}

std::string ThemeLabel(const ::testing::TestParamInfo<std::u16string>& info) {
    // The name is narrowed unit by unit, which suits ASCII names only; gtest does not accept an
    // empty test name.
    return info.param.empty() ? std::string("Default") : std::string(info.param.begin(), info.param.end());
}

void Hosted::FocusEdit(lintavo::UniTextBox& box) {
    SetFocus(box.hEditWnd());
    headless.Pump();
    // A failed assertion leaves only this helper; the calling test goes on.
    ASSERT_EQ(GetFocus(), box.hEditWnd());
}

std::pair<int, int> Sel(HWND edit) {
    DWORD start = 0, end = 0;
    // The pointers receive full 32-bit positions; the packed return value has only 16 bits for
    // each.
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), PointerParam(&end));
    return {static_cast<int>(start), static_cast<int>(end)};
}

} // namespace unitest
