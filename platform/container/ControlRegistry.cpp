/*
 * Keeps one process-wide table from upper-cased class names to factories, and makes controls and
 * other objects from it by name. Lookups and listings first add the built-in controls, so no
 * separate start-up call is needed for them. ClassLibrary feeds the same table, but wraps its
 * factories so that a counter shared with the library follows the objects they make. That counter
 * is what the unload query reads.
 */
#include "platform/container/ControlRegistry.h"

#include <map>

#include "platform/base/ErrorInfo.h"
#include "platform/base/Text.h"
#include "platform/container/ComboBox.h"
#include "platform/container/Control.h"
#include "platform/container/ImageControl.h"
#include "platform/container/Label.h"
#include "platform/container/PictureBox.h"
#include "platform/container/TextBox.h"
#include "platform/container/TimerControl.h"

namespace container {

namespace {

// The registration functions fill one factory and leave the other null. A non-empty `control` is
// what marks the class as a control.
struct Entry {
    std::u16string name;
    ControlFactory control;
    ObjectFactory object;
};

// By upper-cased name.
std::map<std::u16string, Entry>& Registry() {
    // Built on first use, so a registration made during static initialisation of another source
    // file still finds a constructed map.
    static std::map<std::u16string, Entry> registry;
    return registry;
}

void RegisterIntrinsics();

const Entry* Lookup(std::u16string_view progId) {
    RegisterIntrinsics();
    auto it = Registry().find(base::UCase(progId));
    return it == Registry().end() ? nullptr : &it->second;
}

} // namespace

void RegisterControlFactory(std::u16string_view progId, ControlFactory factory) {
    // The whole entry is replaced, so a name that was an object class before loses its object
    // factory here.
    Registry()[base::UCase(progId)] = Entry{std::u16string(progId), std::move(factory), nullptr};
}

void RegisterObjectFactory(std::u16string_view progId, ObjectFactory factory) {
    Registry()[base::UCase(progId)] = Entry{std::u16string(progId), nullptr, std::move(factory)};
}

bool IsRegisteredClass(std::u16string_view progId) {
    return Lookup(progId) != nullptr;
}

std::vector<std::u16string> RegisteredClasses() {
    RegisterIntrinsics();
    std::vector<std::u16string> names;
    for (const auto& [key, e] : Registry()) {
        // The spelling given at registration is returned, in the order of the upper-cased keys.
        names.push_back(e.name);
    }
    return names;
}

std::shared_ptr<Control> CreateControl(std::u16string_view progId) {
    const Entry* e = Lookup(progId);
    // A name registered as a plain object class fails here too, with the same error as an unknown
    // name.
    if (!e || !e->control) {
        throw base::ErrorInfo(
            711, u"Invalid class string. Looking for object with ProgID: " + std::u16string(progId),
            u"container");
    }
    return e->control();
}

std::shared_ptr<Object> CreateObject(std::u16string_view progId) {
    const Entry* e = Lookup(progId);
    if (!e) {
        throw base::ErrorInfo(429, u"ActiveX component can't create object", u"container");
    }
    if (e->control) {
        return e->control();
    }
    return e->object();
}

void UnregisterClassName(std::u16string_view progId) {
    Registry().erase(base::UCase(progId));
}

namespace {

// An object made through a library counts as alive until its last owner lets go.
template <class T>
std::shared_ptr<T> Counted(std::shared_ptr<T> made, const std::shared_ptr<int>& alive) {
    if (!made) {
        return made;
    }
    // The returned pointer has its own owner count, and its deleter holds `made`. Copies of it
    // therefore count as one object: two calls of a factory give 2, however often the results are
    // copied.
    ++*alive;
    T* raw = made.get();
    return std::shared_ptr<T>(raw, [made = std::move(made), alive](T*) mutable {
        // Released before the count drops, so an object destroyed here still counts as alive while
        // its destructor runs.
        made.reset();
        --*alive;
    });
}

} // namespace

ClassLibrary::ClassLibrary(std::u16string name, std::vector<Class> classes)
    : name_(std::move(name)), classes_(std::move(classes)) {}

HRESULT ClassLibrary::DllRegisterServer() {
    for (const Class& c : classes_) {
        // The factory shares ownership of the counter and does not refer to the library, so
        // factories and objects may outlive it.
        std::shared_ptr<int> alive = alive_;
        if (c.control) {
            ControlFactory make = c.control;
            RegisterControlFactory(c.progId, [make, alive] { return Counted(make(), alive); });
        } else {
            ObjectFactory make = c.object;
            RegisterObjectFactory(c.progId, [make, alive] { return Counted(make(), alive); });
        }
    }
    return S_OK;
}

HRESULT ClassLibrary::DllUnregisterServer() {
    for (const Class& c : classes_) {
        UnregisterClassName(c.progId);
    }
    return S_OK;
}

HRESULT ClassLibrary::DllGetClassObject(std::u16string_view progId, ObjectFactory* factory) const {
    for (const Class& c : classes_) {
        if (base::EqualsNoCase(c.progId, progId)) {
            // A null `factory` makes this a plain query: the result still tells whether the class
            // exists.
            if (factory) {
                std::shared_ptr<int> alive = alive_;
                if (c.control) {
                    ControlFactory make = c.control;
                    *factory = [make, alive] { return std::shared_ptr<Object>(Counted(make(), alive)); };
                } else {
                    ObjectFactory make = c.object;
                    *factory = [make, alive] { return Counted(make(), alive); };
                }
            }
            return S_OK;
        }
    }
    return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT ClassLibrary::DllCanUnloadNow() const {
    return *alive_ == 0 ? S_OK : S_FALSE;
}

namespace {
void RegisterIntrinsics() {
    // The built-in names are added once. One that is unregistered after the first lookup stays
    // away.
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    auto& r = Registry();
    // `emplace` keeps an existing entry, so a class registered under a built-in name before the
    // first lookup wins. The keys bypass UCase and must be written in upper case here.
    r.emplace(u"VB.TIMER", Entry{u"VB.Timer", [] { return std::make_shared<TimerControl>(); }, nullptr});
    r.emplace(u"VB.PICTUREBOX",
              Entry{u"VB.PictureBox", [] { return std::make_shared<PictureBox>(); }, nullptr});
    r.emplace(u"VB.IMAGE", Entry{u"VB.Image", [] { return std::make_shared<ImageControl>(); }, nullptr});
    r.emplace(u"VB.TEXTBOX", Entry{u"VB.TextBox", [] { return std::make_shared<TextBox>(); }, nullptr});
    r.emplace(u"VB.LABEL", Entry{u"VB.Label", [] { return std::make_shared<Label>(); }, nullptr});
    r.emplace(u"VB.COMBOBOX", Entry{u"VB.ComboBox", [] { return std::make_shared<ComboBox>(); }, nullptr});
}
} // namespace

} // namespace container
