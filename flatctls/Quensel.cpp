#include "flatctls/Quensel.h"

#include "flatctls/drawing/FlatButton.h"
#include "flatctls/drawing/clsThemeColor.h"
#include "flatctls/drawing/xASpeButton.h"
#include "flatctls/frame/xAGroup.h"
#include "flatctls/frame/acPopupClient.h"

namespace quensel {

container::ClassLibrary& QuenselLibrary() {
    using container::ClassLibrary;
    static ClassLibrary library(u"Quensel",
                                {
                                    ClassLibrary::ControlClass<FlatButton>(u"Quensel.FlatButton"),
                                    ClassLibrary::ControlClass<xASpeButton>(u"Quensel.xASpeButton"),
                                    ClassLibrary::ControlClass<xAGroup>(u"Quensel.xAGroup"),
                                    ClassLibrary::ControlClass<acPopupClient>(u"Quensel.acPopupClient"),
                                    ClassLibrary::ObjectClass<clsThemeColor>(u"Quensel.clsThemeColor"),
                                });
    return library;
}

} // namespace quensel
