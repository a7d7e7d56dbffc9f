// The registry of classes that are created by name at run time.
//
// A library registers its creatable classes under their registered names
// ("Lintavo.UniTextBox", "Lintavo.UniLabel", "RamoraLib.ColorDown") from its
// self-registration entry point, which the program calls once at start-up:
//
//     void RegisterLintavo() {
//         container::RegisterControlClass<UniTextBox>(u"Lintavo.UniTextBox");
//     }
//
// A host then makes controls by name (Controls().Add(u"Lintavo.UniTextBox",
// u"Text1")) or other objects (CreateObject). Names are matched without regard
// to case. The container registers its own intrinsic controls under "VB.Timer",
// "VB.PictureBox" and "VB.Image".
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace container {

class Control;
class Object;

using ControlFactory = std::function<std::shared_ptr<Control>()>;
using ObjectFactory = std::function<std::shared_ptr<Object>()>;

// A second registration of a name replaces the first.
void RegisterControlFactory(std::u16string_view progId, ControlFactory factory);
void RegisterObjectFactory(std::u16string_view progId, ObjectFactory factory);

template <class T>
void RegisterControlClass(std::u16string_view progId) {
    RegisterControlFactory(progId, [] { return std::make_shared<T>(); });
}
template <class T>
void RegisterObjectClass(std::u16string_view progId) {
    RegisterObjectFactory(progId, [] { return std::make_shared<T>(); });
}

bool IsRegisteredClass(std::u16string_view progId);
std::vector<std::u16string> RegisteredClasses();

// A new control of a registered control class; error 711 "Invalid class
// string" for a name no control class has.
std::shared_ptr<Control> CreateControl(std::u16string_view progId);
// A new object of any registered class (controls included); error 429
// "ActiveX component can't create object" for an unknown name.
std::shared_ptr<Object> CreateObject(std::u16string_view progId);

} // namespace container
