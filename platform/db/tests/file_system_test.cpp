/*
 * Runs the file operations on real files in a temporary folder and checks what each call returns.
 * The first test is a single sequence, in which most steps rely on the files, folder or attributes
 * left by the steps before. The dialog test swaps in a handler that records the request, so no
 * window is needed.
 */
#include "platform/db/FileSystem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/base/Files.h"
#include "platform/db/Factory.h"
#include "platform/db/tests/TempFolder.h"

using namespace db;

namespace {

class FileSystemTest : public dbtest::TempFolderTest {};

TEST_F(FileSystemTest, FileOperationsReportSuccess) {
    FileSystem fso = Factory().NewFileSystem();
    const std::u16string a = Path("a.tc"), b = Path("Backup/b.tc");
    std::ofstream(dir_ / "a.tc") << "12345";
    EXPECT_TRUE(fso.FileExists(a));
    EXPECT_FALSE(fso.FolderExists(a));
    EXPECT_EQ(fso.FileLength(a), 5);
    // No file can have this length, so a missing file can be told from one that holds nothing.
    EXPECT_EQ(fso.FileLength(Path("none")), -1);
    EXPECT_FALSE(fso.CopyFile(a, b, 1)) << "the folder is missing";
    EXPECT_TRUE(fso.CreateFolder(Path("Backup")));
    EXPECT_TRUE(fso.FolderExists(Path("Backup")));
    EXPECT_TRUE(fso.CopyFile(a, b, 2));
    EXPECT_FALSE(fso.CopyFile(a, b, 2)) << "mode 2 keeps an existing target";
    // Mode 1 replaces the target that mode 2 has just refused to touch.
    EXPECT_TRUE(fso.CopyFile(a, b, 1));
    EXPECT_TRUE(fso.SetFileAttributes(b, static_cast<uint32_t>(FileAttributes::ReadOnly)));
    EXPECT_EQ(std::filesystem::status(dir_ / "Backup/b.tc").permissions() &
                  std::filesystem::perms::owner_write,
              std::filesystem::perms::none);
    EXPECT_TRUE(fso.SetFileAttributes(b, static_cast<uint32_t>(FileAttributes::Normal)));
    EXPECT_NE(std::filesystem::status(dir_ / "Backup/b.tc").permissions() &
                  std::filesystem::perms::owner_write,
              std::filesystem::perms::none);
    EXPECT_TRUE(fso.DeleteFile(b));
    EXPECT_FALSE(fso.FileExists(b));
    // The file was deleted above, so setting attributes on it reports failure.
    EXPECT_FALSE(fso.SetFileAttributes(b, 0));
}

TEST_F(FileSystemTest, DialogsGoThroughTheInstalledHandler) {
    FileSystem fso;
    EXPECT_EQ(fso.ShowOpenDialog(0, u"", u"", u"", u"调差文件(*.tc)|*.tc", u"", 1), u"");
    FileDialogRequest seen;
    FileSystem::SetDialogHandler([&](const FileDialogRequest& r) {
        seen = r;
        return std::u16string(u"/tmp/x.tc");
    });
    EXPECT_EQ(fso.ShowSaveDialog(2, u"/tmp", u"保存", u"x", u"调差文件(*.tc)|*.tc", u"tc", 1), u"/tmp/x.tc");
    EXPECT_EQ(seen.kind, FileDialogRequest::Kind::Save);
    EXPECT_EQ(seen.filter, u"调差文件(*.tc)|*.tc");
    EXPECT_EQ(seen.defaultExtension, u"tc");
    // The handler is shared by all FileSystem objects and holds a reference to the local variable
    // seen. It has to be removed before the test ends, or a later dialog would write into a dead
    // object.
    FileSystem::SetDialogHandler({});
    EXPECT_EQ(fso.ShowOpenDialog(0, u"", u"", u"", u"", u"", 1), u"");
}

TEST(AppObjectTest, PathIsTheProgramFolder) {
    EXPECT_EQ(Factory().AppObject().Path(), base::FromPath(base::AppPath()));
}

} // namespace
