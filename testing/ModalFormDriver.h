// Answers modal forms in headless tests: when code shows a form modally, the
// driver runs the answer given for that form's class (which sets the form's
// result fields) and closes the form, so that the code after Show goes on.
//
//     testsupport::ModalFormDriver driver;
//     driver.Answer<frmAsk>([](frmAsk& f) { f.iReturn = 6; });
//     RunCommandThatAsks();                         // shows frmAsk modally
//     EXPECT_EQ(driver.Shown(), (std::vector<std::u16string>{u"frmAsk"}));
//
// With Close::Unload (the default) the driver unloads the form after the
// answer (its QueryUnload and Unload run; a form that refuses is hidden, so
// that Show returns); with Close::Hide it hides it; with
// Close::Leave the answer closes the form itself, or posts the input that
// will, and the form's modal loop runs until it does. A form that no answer
// is given for is unloaded at once and listed in Unexpected(). Only one
// driver may be active at a time.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/container/Form.h"

namespace testsupport {

class ModalFormDriver {
public:
    enum class Close { Unload, Hide, Leave };

    ModalFormDriver();
    ~ModalFormDriver();
    ModalFormDriver(const ModalFormDriver&) = delete;
    ModalFormDriver& operator=(const ModalFormDriver&) = delete;

    template <class F>
    void Answer(std::function<void(F&)> answer, Close close = Close::Unload) {
        answers_.push_back({[answer](container::Form& f) {
                                F* typed = dynamic_cast<F*>(&f);
                                if (typed && answer) {
                                    answer(*typed);
                                }
                                return typed != nullptr;
                            },
                            close});
    }

    // The TypeNames of the forms shown modally, in order.
    const std::vector<std::u16string>& Shown() const { return shown_; }
    const std::vector<std::u16string>& Unexpected() const { return unexpected_; }

private:
    void Handle(container::Form& form);

    struct Entry {
        std::function<bool(container::Form&)> answer;
        Close close;
    };
    std::vector<Entry> answers_;
    std::vector<std::u16string> shown_;
    std::vector<std::u16string> unexpected_;
};

} // namespace testsupport
