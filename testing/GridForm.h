// Test support: the form of the grid desktop tests, a fixed-single form with
// grids made by their class name ("RamoraLib.Ramora", from an empty property
// bag) as a form loaded from a file makes them. Nothing is shown yet. Header
// only: the tests that use it link the grid library themselves.
//
//     std::shared_ptr<container::Form> form = testsupport::GridForm(u"Ferlan units", {1500, 1500, 9600,
//     5400}); tavorin::Ramora& grid = testsupport::AddGrid(*form, u"grid", {150, 150, 9000, 4500});
#pragma once

#include <memory>
#include <string_view>

#include "gridlib/treegrid/Ramora.h"
#include "platform/container/Form.h"

namespace testsupport {

// A fixed-single form with `caption`, moved to `bounds` (twips).
inline std::shared_ptr<container::Form> GridForm(std::u16string_view caption,
                                                 const container::Placement& bounds) {
    auto form = std::make_shared<container::Form>();
    form->SetCaption(caption);
    form->SetBorderStyle(container::vbFixedSingle);
    form->Move(bounds.Left, bounds.Top, bounds.Width, bounds.Height);
    return form;
}

// The grid `name` made on `form` at `at`.
inline tavorin::Ramora& AddGrid(container::Form& form, std::u16string_view name,
                                const container::Placement& at) {
    const container::PropertyBag empty;
    return static_cast<tavorin::Ramora&>(form.Controls().Add(u"RamoraLib.Ramora", name, at, &empty));
}

} // namespace testsupport
