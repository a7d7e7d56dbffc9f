#include "flatctls/Quensel.h"

#include "flatctls/drawing/FlatButton.h"
#include "flatctls/drawing/clsThemeColor.h"
#include "flatctls/drawing/xASpeButton.h"
#include "flatctls/editors/xATextBoxA.h"
#include "flatctls/editors/xAUDTextBox.h"
#include "flatctls/frame/xAGroup.h"
// The image class, the check and option controls, the switch and the frame.
#include "flatctls/drawing/cPixImage.h"
#include "flatctls/drawing/xACheckBox.h"
#include "flatctls/drawing/xAOption.h"
#include "flatctls/drawing/xOnOff.h"
#include "flatctls/frame/xAFrame.h"
// The hook control, the combo boxes and the Unicode text box.
#include "flatctls/frame/WinMsgHook.h"
#include "flatctls/editors/xAComboxA.h"
#include "flatctls/editors/xATextBox.h"
#include "flatctls/editors/xACombox.h"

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
                                    // The image class, the check and option controls, the switch and the frame.
                                    ClassLibrary::ObjectClass<cPixImage>(u"Quensel.cPixImage"),
                                    ClassLibrary::ControlClass<xACheckBox>(u"Quensel.xACheckBox"),
                                    ClassLibrary::ControlClass<xAOption>(u"Quensel.xAOption"),
                                    ClassLibrary::ControlClass<xOnOff>(u"Quensel.xOnOff"),
                                    ClassLibrary::ControlClass<xAFrame>(u"Quensel.xAFrame"),
                                    // The hook control, the combo boxes and the Unicode text box.
                                    ClassLibrary::ControlClass<WinMsgHook>(u"Quensel.WinMsgHook"),
                                    ClassLibrary::ControlClass<xAComboxA>(u"Quensel.xAComboxA"),
                                    ClassLibrary::ControlClass<xATextBox>(u"Quensel.xATextBox"),
                                    ClassLibrary::ControlClass<xACombox>(u"Quensel.xACombox"),
                                });
    return library;
}

} // namespace quensel
