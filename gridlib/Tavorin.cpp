/*
 * Collects the grid library's control classes under their registered names and creates controls
 * from them by name. The class list is handed to a single library object, which lives for the
 * whole program. AddControl goes through that object, so a caller need not have registered the
 * library beforehand.
 */
#include "gridlib/Tavorin.h"

#include <vector>

#include "gridlib/pad/SuperBar.h"
#include "gridlib/pad/UltoPad.h"
#include "gridlib/pad/UltoTab.h"
#include "gridlib/report/UltoReport.h"
#include "gridlib/services/ColorDown.h"
#include "gridlib/services/XPCombox.h"
#include "gridlib/services/cText.h"
#include "gridlib/services/xASpeButton.h"
#include "gridlib/services/xDate.h"
#include "gridlib/treegrid/Ramora.h"

namespace tavorin {

namespace {

using container::ClassLibrary;

// Every class of the library.
std::vector<ClassLibrary::Class> Classes() {
    return {
        ClassLibrary::ControlClass<ColorDown>(u"RamoraLib.ColorDown"),
        ClassLibrary::ControlClass<cText>(u"RamoraLib.cText"),
        ClassLibrary::ControlClass<XPCombox>(u"RamoraLib.XPCombox"),
        ClassLibrary::ControlClass<xDate>(u"RamoraLib.xDate"),
        ClassLibrary::ControlClass<xASpeButton>(u"RamoraLib.xASpeButton"),
        ClassLibrary::ControlClass<Ramora>(u"RamoraLib.Ramora"),
        UltoReportClass(),
        UltoPadClass(),
        UltoTabClass(),
        SuperBarClass(),
    };
}

} // namespace

container::ClassLibrary& Library() {
    // Built on the first call; later calls return the same object, so references to it stay valid.
    static ClassLibrary library(u"Tavorin", Classes());
    return library;
}

container::Control& AddControl(container::ControlCollection& controls, std::u16string_view progId,
                               std::u16string_view name, const container::Placement& at,
                               const container::PropertyBag* settings) {
    // Registration has to come before Add, which finds the class by its name. The test looks at
    // the requested name only.
    if (!container::IsRegisteredClass(progId))
        Library().DllRegisterServer();
    return controls.Add(progId, name, at, settings);
}

} // namespace tavorin
