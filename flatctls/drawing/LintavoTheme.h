// The one place where the flat-control suite reaches the Unicode text
// controls' theme class: the suite's theme name is passed on to it, so that
// the text boxes and labels inside the suite's editors follow the suite.
#pragma once

#include <string_view>

namespace quensel {

// Stores the name in Lintavo's theme state and recomputes its palette. In a
// build without the Unicode text controls there is nothing to pass it on to.
void ForwardThemeToLintavo(std::u16string_view ThemeColorFlag);

} // namespace quensel
