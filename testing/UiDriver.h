// A test's stand-in for the user at message boxes, popup menus and file
// dialogs: it answers them without windows and records what was asked.
//
// A UiDriver installs itself as the UI service of the built-in controls when
// it is made and puts the previous service back when it ends. Answers are
// queued per kind and used in order; with none queued a message box answers
// its default button, a menu closes without a choice and a file dialog is
// cancelled. A menu answer names an entry by id and is used only when that
// entry is visible and enabled where the menu shows it (else the menu closes
// without a choice, as a click on a grey entry does nothing). Beeps are
// recorded. PassToWindows() lets requests of some kinds reach the real
// windows instead, still recording them, for tests that drive those windows
// with input.
//
//     testsupport::UiDriver ui;
//     ui.AnswerMessageBox(IDNO);
//     ... code that asks ...
//     ASSERT_EQ(ui.MessageBoxes().size(), 1u);
//     EXPECT_EQ(ui.MessageBoxes()[0].text, u"...");
#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/controls/UiService.h"

namespace testsupport {

// The kinds of request, as flags.
enum class UiKind : unsigned { None = 0, MessageBoxes = 1, Menus = 2, FileDialogs = 4, All = 7 };
constexpr UiKind operator|(UiKind a, UiKind b) {
    return static_cast<UiKind>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool Has(UiKind a, UiKind b) {
    return (static_cast<unsigned>(a) & static_cast<unsigned>(b)) != 0;
}

class UiDriver : public controls::UiService {
public:
    UiDriver();
    ~UiDriver() override;
    UiDriver(const UiDriver&) = delete;
    UiDriver& operator=(const UiDriver&) = delete;

    void AnswerMessageBox(int answer);
    void ChooseMenuItem(UINT id);
    void CancelMenu();
    void AnswerFileDialog(std::u16string path, int filterIndex = 1);
    void CancelFileDialog();
    void FailFileDialog(base::ErrorInfo error);
    // Requests of these kinds go on to the windows of the layer (recorded all the same).
    void PassToWindows(UiKind kinds) { windows_ = kinds; }

    const std::vector<controls::MessageBoxRequest>& MessageBoxes() const { return boxes_; }
    const std::vector<UINT>& Beeps() const { return beeps_; }
    const std::vector<controls::PopupMenuRequest>& Menus() const { return menus_; }
    const std::vector<controls::FileDialogRequest>& FileDialogs() const { return dialogs_; }

    // The captions of the visible entries of a menu level ("-" for separators),
    // and the entry with a caption (nullptr when there is none).
    static std::vector<std::u16string> VisibleCaptions(const std::vector<controls::PopupMenuItem>& items);
    static const controls::PopupMenuItem* Find(const std::vector<controls::PopupMenuItem>& items,
                                               std::u16string_view caption);

    int MessageBox(const controls::MessageBoxRequest& request) override;
    void Beep(UINT type) override;
    std::optional<controls::MenuChoice> PopupMenu(const controls::PopupMenuRequest& request) override;
    controls::FileDialogResult FileDialog(const controls::FileDialogRequest& request) override;

private:
    struct FileAnswer {
        std::u16string path;
        int filterIndex = 1;
        std::optional<base::ErrorInfo> failure;
    };
    std::shared_ptr<controls::UiService> previous_;
    UiKind windows_ = UiKind::None;
    std::deque<int> boxAnswers_;
    std::deque<std::optional<UINT>> menuAnswers_;
    std::deque<FileAnswer> fileAnswers_;
    std::vector<controls::MessageBoxRequest> boxes_;
    std::vector<UINT> beeps_;
    std::vector<controls::PopupMenuRequest> menus_;
    std::vector<controls::FileDialogRequest> dialogs_;
};

} // namespace testsupport
