/*
 * Runs the whole-file helpers on real files, pipes and links in a scratch folder, and checks path
 * handling on plain strings. The helpers report failure by value (false, -1 or an empty optional),
 * and CheckFileToRead adds a kind and a wording that are both compared. Since root is not stopped
 * by permission bits, one check is skipped for it and another runs through RunUnprivileged. The
 * last test needs no scratch folder but looks at the folder the test program lies in.
 */
#include "platform/base/Files.h"

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <future>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "testing/TestFolder.h"
#include "testing/Unprivileged.h"

using namespace base;
namespace fs = std::filesystem;

class FilesTest : public testing::Test {
protected:
    // Must stay declared before the path below, which is initialised from it.
    testsupport::TestFolder folder_{"files_test"};
    const fs::path dir_ = folder_.Path();
};

TEST_F(FilesTest, ExistsCopyDeleteLength) {
    fs::path a = dir_ / "a.tc";
    fs::path b = dir_ / "b.tc";
    EXPECT_FALSE(FileExists(a));
    ASSERT_TRUE(WriteFileBytes(a, "hello", 5));
    EXPECT_TRUE(FileExists(a));
    EXPECT_FALSE(FileExists(dir_)); // a folder is not a file
    EXPECT_TRUE(FolderExists(dir_));
    EXPECT_EQ(FileLength(a), 5);
    // A missing file gives -1, which keeps it apart from an empty one.
    EXPECT_EQ(FileLength(b), -1);

    EXPECT_TRUE(CopyFileTo(a, b, CopyMode::Keep));
    // The source now has 7 bytes and the copy still 5, so the lengths below tell whether a copy
    // took place.
    ASSERT_TRUE(WriteFileBytes(a, "changed", 7));
    EXPECT_FALSE(CopyFileTo(a, b, CopyMode::Keep));
    EXPECT_EQ(FileLength(b), 5);
    EXPECT_TRUE(CopyFileTo(a, b, CopyMode::Overwrite));
    EXPECT_EQ(FileLength(b), 7);
    EXPECT_FALSE(CopyFileTo(dir_ / "missing", b, CopyMode::Overwrite));

    ::chmod(b.c_str(), 0444);
    // Removing a file takes write permission on its folder, not on the file, so mode 0444 must not
    // stop it. The result says that the file is gone, which is why a second call succeeds too.
    EXPECT_TRUE(DeleteFileAt(b));
    EXPECT_FALSE(FileExists(b));
    EXPECT_TRUE(DeleteFileAt(b)); // nothing left to delete
}

TEST_F(FilesTest, FolderCreationAndFailedWriteKeepsOldFile) {
    fs::path nested = dir_ / "x" / "y";
    // Neither x nor y exists yet: one call makes both levels.
    EXPECT_TRUE(CreateFolder(nested));
    fs::path f = nested / "keep.bin";
    ASSERT_TRUE(WriteFileBytes(f, "old", 3));
    // Only the folder is made read-only, and the write must fail all the same and leave "old" in
    // place. Root would get past the mode and write "new!". The mode is put back so that the
    // folder can be changed again.
    if (::geteuid() != 0) {
        ::chmod(nested.c_str(), 0555);
        EXPECT_FALSE(WriteFileBytes(f, "new!", 4));
        ::chmod(nested.c_str(), 0755);
    }
    // Writing does not create a missing parent folder.
    EXPECT_FALSE(WriteFileBytes(dir_ / "nope" / "f", "x", 1));
    auto bytes = ReadFileBytes(f);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "old");
    // No temporary files are left behind.
    int count = 0;
    for ([[maybe_unused]] auto& e : fs::directory_iterator(nested)) {
        ++count;
    }
    // The one entry is keep.bin; a temporary file left by the first save or by the refused one
    // would raise the count.
    EXPECT_EQ(count, 1);
}

// What keeps a path from being read as a file is found before it is opened,
// each with its own words: a pipe or a device is no file to read, and a
// missing file is not the same as a name too long or a circle of links.
TEST_F(FilesTest, WhyAFileCannotBeReadIsToldApart) {
    ASSERT_TRUE(WriteFileBytes(dir_ / "file.tc", "x", 1));
    ASSERT_EQ(::mkfifo((dir_ / "pipe.tc").c_str(), 0644), 0);
    // A link may be made before its target exists, so each of the two can name the other. The
    // targets are relative and are looked up in the link's own folder.
    fs::create_symlink("loop2.tc", dir_ / "loop1.tc");
    fs::create_symlink("loop1.tc", dir_ / "loop2.tc");
    fs::create_symlink("file.tc", dir_ / "link.tc");
    fs::create_symlink("gone.tc", dir_ / "dangling.tc");
    struct Case {
        fs::path path;
        // Empty for a path that can be read; its text is then not compared.
        std::optional<UnreadableFile> kind;
        const char16_t* text;
    };
    // Links are followed: a good one reads like its target, a dangling one counts as missing. So
    // does a path that goes through a file as if it were a folder. The long name has 253 + 3 = 256
    // bytes, one more than the 255 that Linux file systems commonly allow.
    const Case cases[] = {
        {dir_ / "file.tc", std::nullopt, u""},
        {dir_ / "link.tc", std::nullopt, u""},
        {dir_ / "missing.tc", UnreadableFile::Missing, u"does not exist"},
        {dir_ / "dangling.tc", UnreadableFile::Missing, u"does not exist"},
        {dir_ / "file.tc" / "x.tc", UnreadableFile::Missing, u"does not exist"},
        {dir_, UnreadableFile::Folder, u"is a folder, not a file"},
        {dir_ / "pipe.tc", UnreadableFile::NotRegular, u"is not a regular file: it is a pipe"},
        {"/dev/zero", UnreadableFile::NotRegular, u"is not a regular file: it is a device"},
        {"/dev/null", UnreadableFile::NotRegular, u"is not a regular file: it is a device"},
        {dir_ / "loop1.tc", UnreadableFile::LinkLoop, u"cannot be opened: its symbolic links lead round in a circle"},
        {dir_ / (std::string(253, 'a') + ".tc"), UnreadableFile::NameTooLong,
         u"cannot be opened: its name is too long"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        const std::optional<FileReadProblem> problem = CheckFileToRead(c.path);
        // Stops the test on a mismatch, so the expected kind below is read only when there is one.
        ASSERT_EQ(problem.has_value(), c.kind.has_value());
        if (problem) {
            EXPECT_EQ(problem->kind, *c.kind);
            EXPECT_EQ(problem->text, c.text);
        }
    }
    // Without read permission (for a user whom permissions stop).
    ASSERT_TRUE(WriteFileBytes(dir_ / "secret.tc", "x", 1));
    ::chmod((dir_ / "secret.tc").c_str(), 0200);
    ::chmod(dir_.c_str(), 0755);
    // Mode 0200 lets nobody read the file, while 0755 on the folder lets another user reach it, so
    // the refusal comes from the file itself. The function returns 0 only when both kind and text
    // match.
    EXPECT_EQ(testsupport::RunUnprivileged([&] {
                  const std::optional<FileReadProblem> p = CheckFileToRead(dir_ / "secret.tc");
                  return p && p->kind == UnreadableFile::NoPermission &&
                                 p->text == u"cannot be read: there is no permission to read it"
                             ? 0
                             : 1;
              }),
              0);
}

// Reading a pipe whole neither blocks for a writer nor reads it.
TEST_F(FilesTest, APipeIsNotReadAsAFile) {
    const fs::path pipe = dir_ / "pipe.tc";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    // Runs on its own thread, because opening a pipe for reading normally blocks until a writer
    // comes.
    auto read = std::async(std::launch::async, [&] { return ReadFileBytes(pipe); });
    // Without the writer opened here, a blocked read would also hang the get() below, and the test
    // would never end.
    if (read.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        ADD_FAILURE() << "the read waits for a writer";
        const int writer = ::open(pipe.c_str(), O_WRONLY); // lets it go
        ::close(writer);
    }
    EXPECT_FALSE(read.get().has_value());
}

TEST(Files, PathsAndNames) {
    EXPECT_EQ(BaseNameWithoutExtension(u"C:\\a\\工程.tc"), u"工程");
    EXPECT_EQ(BaseNameWithoutExtension(u"/a/b.c.tc"), u"b.c");
    EXPECT_EQ(BaseNameWithoutExtension(u"noext"), u"noext");
    // The leading backslash must not make the second part an absolute path, which would replace
    // the first when joined.
    EXPECT_EQ(JoinWindowsPath("/opt/ferlan", u"\\ccdata\\model.udb"),
              fs::path("/opt/ferlan/ccdata/model.udb"));
    EXPECT_EQ(FromPath(ToPath(u"中文/a")), u"中文/a");
    EXPECT_TRUE(FolderExists(AppPath()));
    // Holds only while the test program is called base_tests and lies in the folder AppPath gives.
    EXPECT_TRUE(FileExists(AppPath() / "base_tests"));
    EXPECT_EQ(AppFile(u"\\Temp").parent_path(), AppPath());
}
