// The open and save dialogs of this layer.
//
//     查找范围(I): [ the folder, editable        ] [向上]
//     [ folders     ] [ files of the chosen type        ]
//     文件名(N):   [ name                       ] [打开]
//     文件类型(T): [ description of the filter v] [取消]
//
// A double click (or Enter) on a folder opens it, "向上" goes to the parent, a
// folder typed into either field is opened; a click on a file puts its name in
// the name field, a double click chooses it. Names starting with "." are not
// listed. The name is taken relative to the folder shown unless it is absolute.
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/base/Files.h"
#include "platform/base/Text.h"
#include "platform/controls/Internal.h"
#include "platform/controls/UiService.h"

namespace controls {

namespace fs = std::filesystem;

// Reads the filter as pairs of description and patterns, so "Text|*.txt;*.log|All|*.*" gives two
// filters, the first with two patterns. A last piece without a partner is dropped. The result has
// at least one filter, which lets the dialog use index 0 as its fallback.
std::vector<FileFilter> ParseFileFilter(std::u16string_view filter) {
    std::vector<FileFilter> out;
    std::vector<std::u16string> pieces = base::Split(filter, u"|");
    for (std::size_t i = 0; i + 1 < pieces.size(); i += 2) {
        FileFilter f;
        f.Description = pieces[i];
        for (const std::u16string& p : base::Split(pieces[i + 1], u";")) {
            std::u16string t = base::Trim(p);
            if (!t.empty()) {
                f.Patterns.push_back(t);
            }
        }
        if (f.Patterns.empty()) {
            f.Patterns.push_back(u"*.*");
        }
        out.push_back(std::move(f));
    }
    if (out.empty()) {
        out.push_back({u"所有文件(*.*)", {u"*.*"}});
    }
    return out;
}

bool MatchesFileFilter(std::u16string_view name, const FileFilter& filter) {
    for (const std::u16string& p : filter.Patterns) {
        // "*.*" is answered here and not by Like, so that it also takes names without a dot.
        if (p == u"*.*" || p == u"*" || base::Like(name, p)) {
            return true;
        }
    }
    return false;
}

namespace {

// These share one switch in Command with IDOK and IDCANCEL, so their values must stay distinct
// from those two.
enum Id {
    kFolderLabel = 200,
    kFolderEdit,
    kUp,
    kFolders,
    kFiles,
    kNameLabel,
    kName,
    kTypeLabel,
    kType,
};

constexpr int kWidth = 600;
constexpr int kHeight = 400;

bool Hidden(const fs::path& p) {
    std::string n = p.filename().string();
    return !n.empty() && n[0] == '.';
}

void SortNoCase(std::vector<std::u16string>& v) {
    std::sort(v.begin(), v.end(), [](const std::u16string& a, const std::u16string& b) {
        int c = base::CompareNoCase(a, b);
        // Names that differ only in case are ordered by their exact text, which keeps the listing
        // the same from one reading to the next.
        return c != 0 ? c < 0 : a < b;
    });
}

// One run of the dialog. Command receives what the controls report and changes the folder, the
// filter or the name; Accept checks the name and, when it passes, stores the result. The modal
// loop in Run watches done_, which both a choice and a cancel set.
class FileDialogWindow {
public:
    explicit FileDialogWindow(const FileDialogRequest& r)
        : request_(r), filters_(ParseFileFilter(r.options.Filter)) {
        // FilterIndex counts from 1 and filter_ from 0: 2 becomes 1, while 0 or a number past the
        // last filter falls back to the first.
        int fi = r.options.FilterIndex - 1;
        filter_ = (fi >= 0 && fi < static_cast<int>(filters_.size())) ? fi : 0;
    }

    FileDialogResult Run();

private:
    bool Save() const { return request_.kind == FileDialogKind::Save; }
    DWORD Flags() const { return request_.options.Flags; }
    std::u16string Title() const {
        if (!request_.options.Title.empty()) {
            return request_.options.Title;
        }
        return Save() ? u"另存为" : u"打开";
    }
    void Build();
    void Load(const fs::path& folder);
    void LoadFiles();
    void Command(int id, WORD code);
    void Accept();
    // A name typed, as a path: absolute, or in the folder shown.
    fs::path Resolve(const std::u16string& typed) const;
    void OpenTyped(const std::u16string& typed);
    // Shows a folder chosen by the user; false (with a message) when it
    // cannot be read.
    bool OpenFolder(const fs::path& folder);
    int Ask(const std::u16string& text, UINT type) {
        return MessageBoxW(dialog_, text.c_str(), Title().c_str(), type);
    }

    // Only a reference is kept, so the request must outlive this object.
    const FileDialogRequest& request_;
    std::vector<FileFilter> filters_;
    int filter_ = 0;
    fs::path folder_;
    // Row i of each list box shows element i of its vector; the selection handlers rely on this,
    // so the vectors and the boxes must be refilled together and in the same order.
    std::vector<std::u16string> folders_; // as listed ("..", then names)
    std::vector<std::u16string> files_;
    HWND dialog_, folderEdit_, folders_list_, files_list_, name_, type_;
    bool done_ = false;
    // Stays empty unless Accept succeeds, which is how a cancelled dialog is told from a finished
    // one.
    std::u16string result_;
};

// Creates the controls from the top down, with each label just before its field, because dialog
// keyboard handling follows the order of creation for Tab and for a label's access key. The window
// must exist already, and Load needs the handles stored here.
void FileDialogWindow::Build() {
    auto add = [&](const WCHAR* cls, std::u16string_view text, DWORD style, RECT r, int id) {
        return detail::AddControl(dialog_, cls, text, style, r, id);
    };
    const int labelW = 90, left = 12 + labelW, right = kWidth - 12, buttonW = 90;
    // With the sizes above this is 588 - 90 - 8 - 102 = 388 pixels, leaving a gap of 8 before the
    // buttons.
    int fieldW = right - buttonW - 8 - left;
    add(WC_STATIC, u"查找范围(&I):", 0, RECT::FromSize(12, 16, labelW, 18), kFolderLabel);
    folderEdit_ = add(WC_EDIT, u"", WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL,
                      RECT::FromSize(left, 12, fieldW, 24), kFolderEdit);
    add(WC_BUTTON, u"向上(&U)", WS_TABSTOP, RECT::FromSize(right - buttonW, 11, buttonW, 26), kUp);
    int listTop = 46, listBottom = kHeight - 84;
    folders_list_ = add(WC_LISTBOX, u"", WS_TABSTOP | WS_BORDER | LBS_NOTIFY,
                        {12, listTop, 12 + 190, listBottom}, kFolders);
    files_list_ = add(WC_LISTBOX, u"", WS_TABSTOP | WS_BORDER | LBS_NOTIFY,
                      {12 + 198, listTop, right, listBottom}, kFiles);
    add(WC_STATIC, u"文件名(&N):", 0, RECT::FromSize(12, kHeight - 70, labelW, 18), kNameLabel);
    name_ = add(WC_EDIT, u"", WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL,
                RECT::FromSize(left, kHeight - 74, fieldW, 24), kName);
    add(WC_STATIC, u"文件类型(&T):", 0, RECT::FromSize(12, kHeight - 34, labelW, 18), kTypeLabel);
    // The height of a combo box includes its dropped list, hence 200 for a field that looks one
    // row high.
    type_ = add(WC_COMBOBOX, u"", WS_TABSTOP | CBS_DROPDOWNLIST,
                RECT::FromSize(left, kHeight - 38, fieldW, 200), kType);
    add(WC_BUTTON, Save() ? u"保存(&S)" : u"打开(&O)", WS_TABSTOP | BS_DEFPUSHBUTTON,
        RECT::FromSize(right - buttonW, kHeight - 75, buttonW, 26), IDOK);
    add(WC_BUTTON, u"取消", WS_TABSTOP, RECT::FromSize(right - buttonW, kHeight - 39, buttonW, 26), IDCANCEL);
    for (const FileFilter& f : filters_) {
        SendMessageW(type_, CB_ADDSTRING, 0, PointerParam(f.Description.c_str()));
    }
    SendMessageW(type_, CB_SETCURSEL, static_cast<WPARAM>(filter_), 0);
}

// Makes folder the one shown and refills both lists. Read errors are not reported here; a folder
// that cannot be read just shows no entries, so choices made by the user go through OpenFolder
// first.
void FileDialogWindow::Load(const fs::path& folder) {
    folder_ = folder;
    folders_.clear();
    files_.clear();
    // The parent path of a root is the root itself, so a root gets no ".." row.
    if (folder_.has_parent_path() && folder_.parent_path() != folder_) {
        folders_.push_back(u"..");
    }
    // Sorted apart from folders_ so that ".." keeps the first row.
    std::vector<std::u16string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder_, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        if (Hidden(p)) {
            continue;
        }
        // A separate error code, so that one entry that cannot be examined is passed over without
        // ending the loop, which stops on ec.
        std::error_code e2;
        if (it->is_directory(e2)) {
            names.push_back(base::FromPath(p.filename()));
        }
    }
    SortNoCase(names);
    folders_.insert(folders_.end(), names.begin(), names.end());
    SendMessageW(folders_list_, LB_RESETCONTENT, 0, 0);
    for (const std::u16string& n : folders_) {
        SendMessageW(folders_list_, LB_ADDSTRING, 0, PointerParam(n.c_str()));
    }
    std::u16string shown = base::FromPath(folder_);
    SetWindowTextW(folderEdit_, shown.c_str());
    LoadFiles();
}

// Also runs alone when the file type changes, which leaves the folder list and its selection as
// they are.
void FileDialogWindow::LoadFiles() {
    files_.clear();
    std::error_code ec;
    for (fs::directory_iterator it(folder_, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        std::error_code e2;
        // An entry whose kind cannot be read is not reported as a directory and is therefore
        // listed as a file, if its name matches.
        if (Hidden(p) || it->is_directory(e2)) {
            continue;
        }
        std::u16string n = base::FromPath(p.filename());
        if (MatchesFileFilter(n, filters_[static_cast<std::size_t>(filter_)])) {
            files_.push_back(std::move(n));
        }
    }
    SortNoCase(files_);
    SendMessageW(files_list_, LB_RESETCONTENT, 0, 0);
    for (const std::u16string& n : files_) {
        SendMessageW(files_list_, LB_ADDSTRING, 0, PointerParam(n.c_str()));
    }
}

fs::path FileDialogWindow::Resolve(const std::u16string& typed) const {
    fs::path p = base::ToPath(typed);
    if (p.is_relative()) {
        p = folder_ / p;
    }
    // Works on the text of the path without asking the disk: "../c" typed in /a/b gives /a/c, even
    // where b is a symbolic link to somewhere else.
    return p.lexically_normal();
}

bool FileDialogWindow::OpenFolder(const fs::path& folder) {
    // A folder that cannot be listed would show as empty: say so and stay.
    std::error_code ec;
    // Opened without skip_permission_denied, unlike in Load, where that option turns a denied
    // folder into an empty listing with no error.
    fs::directory_iterator probe(folder, ec);
    if (ec) {
        Ask(base::FromPath(folder) + u"\r\n拒绝访问。", MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    Load(folder);
    return true;
}

void FileDialogWindow::OpenTyped(const std::u16string& typed) {
    // typed may refer to an element of folders_, which Load clears, so it must not be read once
    // OpenFolder has been called.
    fs::path p = Resolve(typed);
    if (base::FolderExists(p)) {
        OpenFolder(p);
    } else {
        Ask(typed + u"\r\n路径不存在。\r\n请检查路径是否正确。", MB_OK | MB_ICONEXCLAMATION);
    }
}

// Handles the default button and Enter. The focus decides first: in the folder list or the folder
// field it opens a folder, and anywhere else the name field counts. A name then passes through the
// folder test, the default extension and the existence checks in that order, and any refusal
// returns with the dialog still open.
void FileDialogWindow::Accept() {
    HWND focus = GetFocus();
    if (focus == folders_list_) {
        LRESULT i = SendMessageW(folders_list_, LB_GETCURSEL, 0, 0);
        if (i >= 0 && i < static_cast<LRESULT>(folders_.size())) {
            OpenTyped(folders_[static_cast<std::size_t>(i)]);
        }
        return;
    }
    if (focus == folderEdit_) {
        OpenTyped(GetWindowTextOf(folderEdit_));
        return;
    }
    std::u16string typed = base::Trim(GetWindowTextOf(name_));
    if (typed.empty()) {
        return;
    }
    fs::path p = Resolve(typed);
    if (base::FolderExists(p)) {
        // The name is cleared only once the folder is open; after a failure it stays for the user
        // to correct.
        if (OpenFolder(p)) {
            SetWindowTextW(name_, u"");
        }
        return;
    }
    const std::u16string& ext = request_.options.DefaultExt;
    // Done before the checks below, so that they and the overwrite question see the final name.
    // Saving "a" with the extension txt gives a.txt. Opening it gives a.txt too, unless only a
    // exists, which is then kept. A name such as "v1.2" already has an extension and is left
    // alone.
    if (!ext.empty() && !p.has_extension()) {
        fs::path withExt = p;
        withExt += base::ToPath(u"." + ext);
        if (Save() || base::FileExists(withExt) || !base::FileExists(p)) {
            p = withExt;
        }
    }
    std::u16string shown = base::FromPath(p);
    // Requiring the file implies requiring its folder, so either flag brings this check, for
    // saving as well as opening.
    if ((Flags() & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) && !base::FolderExists(p.parent_path())) {
        Ask(shown + u"\r\n路径不存在。\r\n请检查路径是否正确。", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (!Save() && (Flags() & OFN_FILEMUSTEXIST) && !base::FileExists(p)) {
        Ask(shown + u"\r\n找不到文件。\r\n请检查文件名是否正确。", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (Save() && (Flags() & OFN_OVERWRITEPROMPT) && base::FileExists(p)) {
        std::u16string name = base::FromPath(p.filename());
        // The second button, No, is the default, so pressing Enter by habit does not replace the
        // file.
        if (Ask(name + u" 已存在。\r\n要替换它吗？", MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) !=
            IDYES) {
            return;
        }
    }
    result_ = shown;
    done_ = true;
}

void FileDialogWindow::Command(int id, WORD code) {
    switch (id) {
    case IDOK:
        Accept();
        break;
    case IDCANCEL:
        // Closing the window arrives here too; result_ is left empty.
        done_ = true;
        break;
    case kUp:
        if (folder_.has_parent_path() && folder_.parent_path() != folder_) {
            OpenFolder(folder_.parent_path());
        }
        break;
    case kFolders:
        if (code == LBN_DBLCLK) {
            LRESULT i = SendMessageW(folders_list_, LB_GETCURSEL, 0, 0);
            if (i >= 0 && i < static_cast<LRESULT>(folders_.size())) {
                OpenTyped(folders_[static_cast<std::size_t>(i)]);
            }
        }
        break;
    case kFiles: {
        // The code is tested only for the double click; other notifications just copy the selected
        // name, if there is a row selected.
        LRESULT i = SendMessageW(files_list_, LB_GETCURSEL, 0, 0);
        if (i >= 0 && i < static_cast<LRESULT>(files_.size())) {
            SetWindowTextW(name_, files_[static_cast<std::size_t>(i)].c_str());
            if (code == LBN_DBLCLK) {
                // Accept goes by the focus, so it is put where the name to be accepted was just
                // written.
                SetFocus(name_);
                Accept();
            }
        }
        break;
    }
    case kType:
        if (code == CBN_SELCHANGE) {
            LRESULT i = SendMessageW(type_, CB_GETCURSEL, 0, 0);
            if (i >= 0 && i < static_cast<LRESULT>(filters_.size())) {
                // Must be set before LoadFiles, which reads it to choose the patterns.
                filter_ = static_cast<int>(i);
                LoadFiles();
            }
        }
        break;
    default:
        break;
    }
}

// Creates the window and its controls, works out the starting folder and name, then blocks in the
// modal loop. Build has to come before Load, which writes to the controls.
FileDialogResult FileDialogWindow::Run() {
    detail::DialogHandlers h;
    h.command = [this](int id, WORD code, HWND) { Command(id, code); };
    dialog_ = detail::CreateDialogWindow(request_.owner, Title(), {kWidth, kHeight}, std::move(h));
    if (!dialog_) {
        throw base::ErrorInfo(base::Err::InvalidProcedureCall, u"The file dialog could not be created.",
                              u"controls");
    }
    // Destroys the window on each way out, including an exception from RunModal, and so before the
    // object captured by the command handler goes away. The dialog may already be gone by then,
    // hence the IsWindow test.
    struct Destroy {
        HWND h;
        ~Destroy() {
            if (IsWindow(h)) {
                DestroyWindow(h);
            }
        }
    } destroy{dialog_};
    Build();
    // The folder: that of a name given with a path, else the initial folder,
    // else the current one.
    std::error_code ec;
    fs::path start = fs::current_path(ec);
    if (!request_.options.InitialDir.empty() &&
        base::FolderExists(base::ToPath(request_.options.InitialDir))) {
        start = fs::absolute(base::ToPath(request_.options.InitialDir), ec).lexically_normal();
    }
    std::u16string name = request_.options.FileName;
    fs::path given = base::ToPath(name);
    // With start /data, the name sub/a.txt opens /data/sub and puts a.txt in the field. If that
    // folder does not exist, start is kept, but the name still loses its path.
    if (given.has_parent_path()) {
        fs::path dir = given.is_relative() ? start / given.parent_path() : given.parent_path();
        if (base::FolderExists(dir)) {
            start = dir.lexically_normal();
        }
        name = base::FromPath(given.filename());
    }
    Load(start);
    SetWindowTextW(name_, name.c_str());
    ShowWindow(dialog_, SW_SHOW);
    SetFocus(name_);
    // Selects the whole name, so that typing replaces it.
    SendMessageW(name_, EM_SETSEL, 0, -1);
    detail::RunModal(dialog_, request_.owner, [this] { return done_; });
    FileDialogResult r;
    r.Path = result_;
    // Back to counting from 1; the filter last chosen is returned after a cancel as well.
    r.FilterIndex = filter_ + 1;
    return r;
}

} // namespace

// Blocks until the dialog ends; an empty Path means that nothing was chosen.
FileDialogResult RunFileDialogWindow(const FileDialogRequest& request) {
    FileDialogWindow w(request);
    return w.Run();
}

} // namespace controls
