/*
 * Sends the message boxes of the calling thread to the service in that thread's slot, or to a
 * thread-local answering box while the slot is empty. A service installed on one thread is not
 * seen by another.
 */
#include "imaging/MessageBoxService.h"

#include <utility>

namespace pixmora {

namespace {
std::shared_ptr<IMessageBoxService>& Installed() {
    // One service per thread: the image objects belong to their thread.
    thread_local std::shared_ptr<IMessageBoxService> service;
    return service;
}
} // namespace

eMsgBoxResult AnsweringMessageBox::Show(std::u16string_view Prompt, int32_t Buttons,
                                        std::u16string_view Title) {
    asked_.push_back({std::u16string(Prompt), Buttons, std::u16string(Title)});
    if (answer_)
        return *answer_;
    // The low bits hold the button set and bits 8 to 11 the default button: 292 (4 + 32 + 256)
    // gives 4 and 256, so the answer is vbNo.
    const bool yesNo = (Buttons & 7) == vbYesNo;
    const bool second = (Buttons & 0xF00) == vbDefaultButton2;
    if (yesNo)
        return second ? vbNo : vbYes;
    return vbOK;
}

AnsweringMessageBox& DefaultMessageBox() {
    thread_local AnsweringMessageBox box;
    return box;
}

IMessageBoxService& MessageBoxService() {
    if (const auto& service = Installed())
        return *service;
    return DefaultMessageBox();
}

void SetMessageBoxService(std::shared_ptr<IMessageBoxService> service) {
    Installed() = std::move(service);
}

} // namespace pixmora
