#include "gridlib/Tavorin.h"

#include <vector>

#include "gridlib/services/ColorDown.h"
#include "gridlib/services/XPCombox.h"
#include "gridlib/services/cText.h"
#include "gridlib/services/xASpeButton.h"
#include "gridlib/services/xDate.h"
#if TAVORIN_WITH_TREEGRID
#include "gridlib/treegrid/Ramora.h"
#endif
#if TAVORIN_WITH_REPORT
#include "gridlib/report/UltoReport.h"
#endif
#if TAVORIN_WITH_PAD
#include "gridlib/pad/SuperBar.h"
#include "gridlib/pad/UltoPad.h"
#include "gridlib/pad/UltoTab.h"
#endif

namespace tavorin {

namespace {

using container::ClassLibrary;

// Every class of the library. A folder of the library adds its classes here,
// guarded by its TAVORIN_WITH_<FOLDER> switch (set by gridlib/CMakeLists.txt
// for each folder that is built).
std::vector<ClassLibrary::Class> Classes() {
    std::vector<ClassLibrary::Class> classes{
        ClassLibrary::ControlClass<ColorDown>(u"RamoraLib.ColorDown"),
        ClassLibrary::ControlClass<cText>(u"RamoraLib.cText"),
        ClassLibrary::ControlClass<XPCombox>(u"RamoraLib.XPCombox"),
        ClassLibrary::ControlClass<xDate>(u"RamoraLib.xDate"),
        ClassLibrary::ControlClass<xASpeButton>(u"RamoraLib.xASpeButton"),
    };
#if TAVORIN_WITH_TREEGRID
    classes.push_back(ClassLibrary::ControlClass<Ramora>(u"RamoraLib.Ramora"));
#endif
#if TAVORIN_WITH_REPORT
    classes.push_back(UltoReportClass());
#endif
#if TAVORIN_WITH_PAD
    classes.push_back(UltoPadClass());
    classes.push_back(UltoTabClass());
    classes.push_back(SuperBarClass());
#endif
    return classes;
}

} // namespace

container::ClassLibrary& Library() {
    static ClassLibrary library(u"Tavorin", Classes());
    return library;
}

container::Control& AddControl(container::ControlCollection& controls, std::u16string_view progId,
                               std::u16string_view name, const container::Placement& at,
                               const container::PropertyBag* settings) {
    if (!container::IsRegisteredClass(progId))
        Library().DllRegisterServer();
    return controls.Add(progId, name, at, settings);
}

} // namespace tavorin
