// The message boxes the image library shows (the overwrite question of the
// file savers, the error of a PNG reader), through a service that a host or a
// test replaces.
//
// Until a host installs its own service the default one answers every box
// without showing anything: with the answer a test has set, or else with the
// box's default button. It also remembers the boxes it was asked, so a test
// can see what the user would have seen.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pixmora {

// Buttons, icons and default buttons of a box (combined as bits), and the
// answers.
enum eMsgBoxStyle : int32_t {
    vbOKOnly = 0,
    vbYesNo = 4,
    vbQuestion = 32,
    vbExclamation = 48,
    vbDefaultButton1 = 0,
    vbDefaultButton2 = 256,
};
enum eMsgBoxResult : int32_t { vbOK = 1, vbCancel = 2, vbYes = 6, vbNo = 7 };

class IMessageBoxService {
public:
    virtual ~IMessageBoxService() = default;
    virtual eMsgBoxResult Show(std::u16string_view Prompt, int32_t Buttons, std::u16string_view Title) = 0;
};

// The service that answers without a window.
class AnsweringMessageBox final : public IMessageBoxService {
public:
    struct Asked {
        std::u16string Prompt;
        int32_t Buttons = 0;
        std::u16string Title;
    };

    eMsgBoxResult Show(std::u16string_view Prompt, int32_t Buttons, std::u16string_view Title) override;
    // The answer of every later box; none: the box's default button.
    void SetAnswer(std::optional<eMsgBoxResult> answer) { answer_ = answer; }
    const std::vector<Asked>& AskedBoxes() const { return asked_; }
    void Forget() { asked_.clear(); }

private:
    std::optional<eMsgBoxResult> answer_;
    std::vector<Asked> asked_;
};

// The service in use (the answering one until another is installed).
IMessageBoxService& MessageBoxService();
// The default answering service, for tests that set its answer.
AnsweringMessageBox& DefaultMessageBox();
// Installs a service; nullptr goes back to the default one.
void SetMessageBoxService(std::shared_ptr<IMessageBoxService> service);

} // namespace pixmora
