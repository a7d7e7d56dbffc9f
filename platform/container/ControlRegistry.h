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
// "VB.PictureBox", "VB.Image", "VB.TextBox", "VB.Label" and "VB.ComboBox".
//
// A library keeps its classes in one ClassLibrary, which gives it the four
// self-registration entry points: DllRegisterServer registers every class,
// DllUnregisterServer removes them, DllGetClassObject answers the factory of
// one class, and DllCanUnloadNow answers whether none of its objects is alive.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/WinTypes.h"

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

// Removes a registered name (nothing when it is not registered).
void UnregisterClassName(std::u16string_view progId);

inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = static_cast<HRESULT>(0x80040111u);

class ClassLibrary {
public:
    struct Class {
        std::u16string progId;
        ControlFactory control; // for controls
        ObjectFactory object;   // for other classes
    };
    template <class T>
    static Class ControlClass(std::u16string progId) {
        return {std::move(progId), [] { return std::make_shared<T>(); }, nullptr};
    }
    template <class T>
    static Class ObjectClass(std::u16string progId) {
        return {std::move(progId), nullptr, [] { return std::make_shared<T>(); }};
    }

    ClassLibrary(std::u16string name, std::vector<Class> classes);
    const std::u16string& Name() const { return name_; }

    HRESULT DllRegisterServer();
    HRESULT DllUnregisterServer();
    // The factory of one of the library's classes (a control's factory gives
    // the control as an object).
    HRESULT DllGetClassObject(std::u16string_view progId, ObjectFactory* factory) const;
    // S_OK when no object made through the library is alive, else S_FALSE.
    HRESULT DllCanUnloadNow() const;
    int LiveObjects() const { return *alive_; }

private:
    std::u16string name_;
    std::vector<Class> classes_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

} // namespace container
