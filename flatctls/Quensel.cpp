#include "flatctls/Quensel.h"

#include "flatctls/drawing/FlatButton.h"
#include "flatctls/drawing/clsThemeColor.h"
#include "flatctls/drawing/xASpeButton.h"
#include "flatctls/editors/xATextBoxA.h"
#include "flatctls/editors/xAUDTextBox.h"
#include "flatctls/frame/xAGroup.h"

namespace quensel {

container::ClassLibrary& QuenselLibrary() {
    using container::ClassLibrary;
    static ClassLibrary library(u"Quensel",
                                {
                                    // The editors (their small buttons are made by the editors only).
                                    ClassLibrary::ControlClass<xATextBoxA>(u"Quensel.xATextBoxA"),
                                    ClassLibrary::ControlClass<xAUDTextBox>(u"Quensel.xAUDTextBox"),
                                    ClassLibrary::ControlClass<FlatButton>(u"Quensel.FlatButton"),
                                    ClassLibrary::ControlClass<xASpeButton>(u"Quensel.xASpeButton"),
                                    ClassLibrary::ControlClass<xAGroup>(u"Quensel.xAGroup"),
                                    ClassLibrary::ObjectClass<clsThemeColor>(u"Quensel.clsThemeColor"),
                                });
    return library;
}

} // namespace quensel
