#include "flatctls/Quensel.h"

#include "flatctls/drawing/FlatButton.h"
#include "flatctls/drawing/clsThemeColor.h"
#include "flatctls/drawing/xASpeButton.h"
#include "flatctls/frame/xAGroup.h"
// The image class.
#include "flatctls/drawing/cPixImage.h"

namespace quensel {

container::ClassLibrary& QuenselLibrary() {
    using container::ClassLibrary;
    static ClassLibrary library(u"Quensel",
                                {
                                    ClassLibrary::ControlClass<FlatButton>(u"Quensel.FlatButton"),
                                    ClassLibrary::ControlClass<xASpeButton>(u"Quensel.xASpeButton"),
                                    ClassLibrary::ControlClass<xAGroup>(u"Quensel.xAGroup"),
                                    ClassLibrary::ObjectClass<clsThemeColor>(u"Quensel.clsThemeColor"),
                                    // The image class.
                                    ClassLibrary::ObjectClass<cPixImage>(u"Quensel.cPixImage"),
                                });
    return library;
}

} // namespace quensel
