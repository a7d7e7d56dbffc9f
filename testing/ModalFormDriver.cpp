#include "testing/ModalFormDriver.h"

namespace testsupport {

ModalFormDriver::ModalFormDriver() {
    container::SetModalFormHook([this](container::Form& f) { Handle(f); });
}

ModalFormDriver::~ModalFormDriver() {
    container::SetModalFormHook({});
}

void ModalFormDriver::Handle(container::Form& form) {
    shown_.push_back(form.TypeName());
    for (Entry& e : answers_) {
        if (!e.answer(form)) {
            continue;
        }
        switch (e.close) {
        case Close::Unload:
            // A form whose QueryUnload refuses is hidden, so that Show still returns.
            if (form.Loaded() && form.Visible() && !form.Unload()) {
                form.Hide();
            }
            break;
        case Close::Hide:
            form.Hide();
            break;
        case Close::Leave:
            break;
        }
        return;
    }
    unexpected_.push_back(form.TypeName());
    if (!form.Unload()) {
        form.Hide(); // a form that refuses to unload must still not wait forever
    }
}

} // namespace testsupport
