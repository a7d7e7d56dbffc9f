/*
 * Gathers the two controls and two helper objects, under their registered names, into one class
 * library shared by its callers.
 */
#include "unictls/Lintavo.h"

#include "unictls/UniLabel.h"
#include "unictls/UniTextBox.h"
#include "unictls/cSendInput.h"
#include "unictls/clsThemeColor.h"

namespace lintavo {

container::ClassLibrary& Library() {
    using container::ClassLibrary;
    // Built on the first call, once even if threads race for it; later calls return the same
    // object.
    static ClassLibrary library(u"Lintavo",
                                {
                                    ClassLibrary::ControlClass<UniTextBox>(u"Lintavo.UniTextBox"),
                                    ClassLibrary::ControlClass<UniLabel>(u"Lintavo.UniLabel"),
                                    ClassLibrary::ObjectClass<clsThemeColor>(u"Lintavo.clsThemeColor"),
                                    ClassLibrary::ObjectClass<cSendInput>(u"Lintavo.cSendInput"),
                                });
    return library;
}

} // namespace lintavo
