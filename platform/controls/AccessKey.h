// The access key of a caption: the character after "&", which a dialog's
// keyboard and every popup menu of the platform (the "#32768" menus and the
// command-bar menus) answer to. "&&" stands for a "&" and marks nothing.
#pragma once

#include <string_view>

namespace controls {

// The character after the first single "&" of a caption, in upper case; 0 for none.
char16_t AccessKeyOf(std::u16string_view caption);

} // namespace controls
