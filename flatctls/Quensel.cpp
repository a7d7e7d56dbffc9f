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
#include "flatctls/frame/acPopupClient.h"
// The date editor, the multi-line box and the bordered container.
#include "flatctls/editors/xAContainer.h"
#include "flatctls/editors/xADate.h"
#include "flatctls/editors/xAMultiTextBox.h"
// The tab control, the progress bars, the record status line and the splitter bars.
#include "flatctls/frame/xATab.h"
#include "flatctls/frame/xAProgressBar.h"
#include "flatctls/frame/ucAniGIF.h"
#include "flatctls/frame/RecordStatus.h"
#include "flatctls/frame/xASplitbar.h"
// The hook control, the combo boxes and the Unicode text box.
#include "flatctls/frame/WinMsgHook.h"
#include "flatctls/editors/xAComboxA.h"
#include "flatctls/editors/xATextBox.h"
#include "flatctls/editors/xACombox.h"
#include "flatctls/frame/FlatWindowFrame.h"

namespace quensel {

container::ClassLibrary& Library() {
    using container::ClassLibrary;
    static ClassLibrary library(u"Quensel",
                                {
                                    // The editors (their small buttons are made by the editors only).
                                    ClassLibrary::ControlClass<xATextBoxA>(u"Quensel.xATextBoxA"),
                                    ClassLibrary::ControlClass<xAUDTextBox>(u"Quensel.xAUDTextBox"),
                                    ClassLibrary::ControlClass<FlatButton>(u"Quensel.FlatButton"),
                                    ClassLibrary::ControlClass<xASpeButton>(u"Quensel.xASpeButton"),
                                    ClassLibrary::ControlClass<xAGroup>(u"Quensel.xAGroup"),
                                    ClassLibrary::ControlClass<acPopupClient>(u"Quensel.acPopupClient"),
                                    ClassLibrary::ObjectClass<clsThemeColor>(u"Quensel.clsThemeColor"),
                                    // The image class, the check and option controls, the switch and the frame.
                                    ClassLibrary::ObjectClass<cPixImage>(u"Quensel.cPixImage"),
                                    ClassLibrary::ControlClass<xACheckBox>(u"Quensel.xACheckBox"),
                                    ClassLibrary::ControlClass<xAOption>(u"Quensel.xAOption"),
                                    ClassLibrary::ControlClass<xOnOff>(u"Quensel.xOnOff"),
                                    ClassLibrary::ControlClass<xAFrame>(u"Quensel.xAFrame"),
                                    // The date editor, the multi-line box and the bordered container.
                                    ClassLibrary::ControlClass<xADate>(u"Quensel.xADate"),
                                    ClassLibrary::ControlClass<xAMultiTextBox>(u"Quensel.xAMultiTextBox"),
                                    ClassLibrary::ControlClass<xAContainer>(u"Quensel.xAContainer"),
                                    // The tab control, the progress bars, the status line and the splitters.
                                    ClassLibrary::ControlClass<xATab>(u"Quensel.xATab"),
                                    ClassLibrary::ControlClass<xAProgressBar>(u"Quensel.xAProgressBar"),
                                    ClassLibrary::ControlClass<ThinProgressBar>(u"Quensel.ThinProgressBar"),
                                    ClassLibrary::ControlClass<RecordStatus>(u"Quensel.RecordStatus"),
                                    ClassLibrary::ControlClass<xAHorzSplitbar>(u"Quensel.xAHorzSplitbar"),
                                    ClassLibrary::ControlClass<xAVertSplitbar>(u"Quensel.xAVertSplitbar"),
                                    // The hook control, the combo boxes and the Unicode text box.
                                    ClassLibrary::ControlClass<WinMsgHook>(u"Quensel.WinMsgHook"),
                                    ClassLibrary::ControlClass<xAComboxA>(u"Quensel.xAComboxA"),
                                    ClassLibrary::ControlClass<xATextBox>(u"Quensel.xATextBox"),
                                    ClassLibrary::ControlClass<xACombox>(u"Quensel.xACombox"),
                                    // The animated picture.
                                    ClassLibrary::ControlClass<ucAniGIF>(u"Quensel.ucAniGIF"),
                                    // The window frame (its caption buttons are placed by the frame only).
                                    ClassLibrary::ControlClass<FlatWindowFrame>(u"Quensel.FlatWindowFrame"),
                                });
    return library;
}

} // namespace quensel
