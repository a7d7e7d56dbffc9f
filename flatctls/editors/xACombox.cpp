/*
 * Sets up the shared combo code for the Unicode children by switching off four of its optional
 * behaviours.
 */
#include "flatctls/editors/xACombox.h"

namespace quensel {

xACombox::xACombox()
    : ComboCore(ComboDifferences{.HasSearchButton = false,
                                 .DblClickTogglesList = false,
                                 .FlexRaisesToText = false,
                                 .LockColoursEdit = false}) {}

xACombox::~xACombox() = default;

} // namespace quensel
