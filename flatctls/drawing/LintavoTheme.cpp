/*
 * Compiles to a call into the text controls' theme class when QUENSEL_WITH_LINTAVO is defined,
 * otherwise to an empty function.
 */
#include "flatctls/drawing/LintavoTheme.h"

#if defined(QUENSEL_WITH_LINTAVO)
#include "unictls/clsThemeColor.h"
#endif

namespace quensel {

void ForwardThemeToLintavo(std::u16string_view ThemeColorFlag) {
#if defined(QUENSEL_WITH_LINTAVO)
    lintavo::clsThemeColor::SetLintavoThemeColor(ThemeColorFlag);
#else
    (void)ThemeColorFlag;
#endif
}

} // namespace quensel
