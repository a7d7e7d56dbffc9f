/*
 * Both dialogs run through one routine that repairs the caller's folder in place, reads the filter
 * and flags out of their variants and shows the platform's dialog. An empty result stands for no
 * choice, and the open dialog relies on that to decide whether the caller's folder moves to the
 * chosen file's place. The fallback folder is found from the address of a function in this code.
 */
#include "gridlib/services/mdlDialog.h"

#include <dlfcn.h>

#include <exception>
#include <filesystem>
#include <system_error>

#include "platform/base/Files.h"
#include "platform/base/Text.h"
#include "platform/controls/UiService.h"

namespace tavorin::mdlDialog {

namespace {

namespace fs = std::filesystem;

constexpr char16_t Separator = u'/';

// A folder the dialog can start in: it exists and can be listed.
bool Searchable(const std::u16string& folder) {
    std::error_code ec;
    // The error_code form reports a missing or unreadable folder through ec, where the plain
    // constructor would throw.
    fs::directory_iterator listing(base::ToPath(folder), ec);
    return !ec;
}

void ApplyFolderRule(std::u16string& iniDir) {
    if (base::Trim(iniDir).empty()) {
        iniDir = LibraryFolder();
        return;
    }
    // The blank test has returned for an empty text, so back() has a character to read. Trimming
    // serves only that test: outer spaces stay in the path.
    if (iniDir.back() != Separator) {
        iniDir += Separator;
    }
    if (!Searchable(iniDir)) {
        iniDir = LibraryFolder();
    }
}

std::u16string FilterText(const container::Variant& FilterStr) {
    std::u16string filter;
    try {
        filter = FilterStr.ToString();
    } catch (const std::exception&) {
        filter.clear();
    }
    if (base::Trim(filter).empty()) {
        filter = u"*.*|*.*";
    }
    return filter;
}

DWORD FlagValue(const container::Variant& flag) {
    try {
        // The cast keeps the bit pattern, so -1 becomes 0xFFFFFFFF.
        return static_cast<DWORD>(flag.ToLong());
    } catch (const std::exception&) {
        return 0;
    }
}

std::u16string Run(controls::FileDialogKind kind, HWND owner, std::u16string_view title,
                   std::u16string& iniDir, const container::Variant& FilterStr,
                   const container::Variant& flag, std::u16string_view fileName) {
    ApplyFolderRule(iniDir);
    controls::FileDialogOptions options;
    options.Filter = FilterText(FilterStr);
    options.FilterIndex = 1;
    options.Title = title;
    options.InitialDir = iniDir;
    options.FileName = fileName;
    options.Flags = FlagValue(flag);
    controls::FileDialogResult chosen = controls::ShowFileDialog(owner, kind, options);
    if (chosen.Failure) {
        return {};
    }
    return chosen.Path;
}

} // namespace

std::u16string LibraryFolder() {
    Dl_info info{};
    // dladdr names the module that contains this very function, so a shared library finds its own
    // file and not the program's.
    if (dladdr(reinterpret_cast<const void*>(&LibraryFolder), &info) != 0 && info.dli_fname &&
        *info.dli_fname) {
        std::error_code ec;
        fs::path file = fs::weakly_canonical(fs::path(info.dli_fname), ec);
        if (!ec && file.has_parent_path()) {
            return base::FromPath(file.parent_path());
        }
    }
    return base::FromPath(base::AppPath());
}

std::u16string GetOpenFileName(HWND WinHwnd, std::u16string_view sDialogTitle, std::u16string& iniDir,
                               const container::Variant& FilterStr, const container::Variant& flag) {
    std::u16string path =
        Run(controls::FileDialogKind::Open, WinHwnd, sDialogTitle, iniDir, FilterStr, flag, u"");
    if (!path.empty()) {
        std::size_t last = path.rfind(Separator);
        // For "/data/a.xls" the last separator is at 5, so the first 6 characters, "/data/",
        // become the folder.
        iniDir = last == std::u16string::npos ? std::u16string() : path.substr(0, last + 1);
    }
    return path;
}

std::u16string GetSaveFileName(HWND WinHwnd, std::u16string_view sDialogTitle, std::u16string& iniDir,
                               const container::Variant& FilterStr, const container::Variant& flag,
                               std::u16string_view iniFileTitle) {
    return Run(controls::FileDialogKind::Save, WinHwnd, sDialogTitle, iniDir, FilterStr, flag, iniFileTitle);
}

} // namespace tavorin::mdlDialog
