/*
 * Stands in for the user by taking the place of the controls' UI service for as long as the object
 * lives. A test first queues answers. When the code under test asks something, the matching
 * override records the request, then either hands it to the real window or takes the oldest queued
 * answer. The three answer queues are independent, so only the order within one kind matters.
 * Drivers that overlap in lifetime must end in reverse order of creation, because each puts back
 * the service it found.
 */
#include "testing/UiDriver.h"

#include <memory>

namespace testsupport {

namespace {

// A no-op deleter: the driver lives on the test's stack and uninstalls itself.
struct NoDelete {
    void operator()(controls::UiService*) const {}
};

// The path to the visible, enabled command entry with `id`, if any.
bool PathTo(const std::vector<controls::PopupMenuItem>& items, UINT id, std::vector<int>& path) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        const controls::PopupMenuItem& it = items[i];
        // A hidden or disabled parent also rules out its whole submenu, as a user could not open
        // it.
        if (!it.Visible || !it.Enabled || it.IsSeparator()) {
            continue;
        }
        path.push_back(static_cast<int>(i));
        // An entry with subentries is only a way down, so its own Id is not compared. With the
        // wanted command second in the submenu of entry 3 (both counted from 0 as 3 and 1), path
        // ends as {3, 1}; a branch without a match is popped again.
        if (it.Items.empty() ? it.Id == id : PathTo(it.Items, id, path)) {
            return true;
        }
        path.pop_back();
    }
    return false;
}

} // namespace

UiDriver::UiDriver() {
    // The pointer owns nothing, so the installed service is this very object, and the destructor
    // has to replace it before the object is gone.
    previous_ = controls::SetUiService(std::shared_ptr<controls::UiService>(this, NoDelete{}));
}

UiDriver::~UiDriver() {
    controls::SetUiService(previous_);
}

void UiDriver::AnswerMessageBox(int answer) {
    boxAnswers_.push_back(answer);
}
void UiDriver::ChooseMenuItem(UINT id) {
    menuAnswers_.push_back(id);
}
void UiDriver::CancelMenu() {
    menuAnswers_.push_back(std::nullopt);
}
void UiDriver::AnswerFileDialog(std::u16string path, int filterIndex) {
    fileAnswers_.push_back({std::move(path), filterIndex, std::nullopt});
}
void UiDriver::CancelFileDialog() {
    // The empty answer has an empty path and filter index 1, whereas a dialog with nothing queued
    // returns the request's own filter index.
    fileAnswers_.push_back({});
}
void UiDriver::FailFileDialog(base::ErrorInfo error) {
    FileAnswer a;
    a.failure = std::move(error);
    fileAnswers_.push_back(std::move(a));
}

std::vector<std::u16string> UiDriver::VisibleCaptions(const std::vector<controls::PopupMenuItem>& items) {
    std::vector<std::u16string> out;
    for (const controls::PopupMenuItem& it : items) {
        if (it.Visible) {
            out.push_back(it.Caption);
        }
    }
    return out;
}

// Searches depth first, hidden entries included, so the first match in menu order wins. The result
// points into `items` and lasts only as long as that vector is unchanged.
const controls::PopupMenuItem* UiDriver::Find(const std::vector<controls::PopupMenuItem>& items,
                                              std::u16string_view caption) {
    for (const controls::PopupMenuItem& it : items) {
        if (it.Caption == caption) {
            return &it;
        }
        if (const controls::PopupMenuItem* sub = Find(it.Items, caption)) {
            return sub;
        }
    }
    return nullptr;
}

int UiDriver::MessageBox(const controls::MessageBoxRequest& request) {
    boxes_.push_back(request);
    // A request passed to the real window uses up no queued answer; the queue waits for the next
    // one answered here.
    if (Has(windows_, UiKind::MessageBoxes)) {
        return controls::RunMessageBoxWindow(request);
    }
    if (boxAnswers_.empty()) {
        return controls::MessageBoxDefault(request.type);
    }
    int a = boxAnswers_.front();
    boxAnswers_.pop_front();
    return a;
}

void UiDriver::Beep(UINT type) {
    beeps_.push_back(type);
}

std::optional<controls::MenuChoice> UiDriver::PopupMenu(const controls::PopupMenuRequest& request) {
    menus_.push_back(request);
    if (Has(windows_, UiKind::Menus)) {
        return controls::RunPopupMenuWindow(request);
    }
    if (menuAnswers_.empty()) {
        return std::nullopt;
    }
    std::optional<UINT> id = menuAnswers_.front();
    // The answer is used up even if its entry turns out not to be reachable.
    menuAnswers_.pop_front();
    controls::MenuChoice c;
    if (!id || !PathTo(request.items, *id, c.Path)) {
        return std::nullopt;
    }
    c.Id = *id;
    return c;
}

controls::FileDialogResult UiDriver::FileDialog(const controls::FileDialogRequest& request) {
    dialogs_.push_back(request);
    if (Has(windows_, UiKind::FileDialogs)) {
        return controls::RunFileDialogWindow(request);
    }
    controls::FileDialogResult r;
    r.FilterIndex = request.options.FilterIndex;
    if (fileAnswers_.empty()) {
        return r;
    }
    FileAnswer a = fileAnswers_.front();
    // Removed before the throw, so that a failure is reported once and the next dialog gets the
    // next answer.
    fileAnswers_.pop_front();
    if (a.failure) {
        throw *a.failure;
    }
    r.Path = a.path;
    r.FilterIndex = a.filterIndex;
    return r;
}

} // namespace testsupport
