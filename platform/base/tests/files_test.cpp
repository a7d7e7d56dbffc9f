#include "platform/base/Files.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace base;
namespace fs = std::filesystem;

class FilesTest : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("files_test_" + std::to_string(::getpid()) + "_" +
                                            testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir_, ec);
    }
    fs::path dir_;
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
    EXPECT_EQ(FileLength(b), -1);

    EXPECT_TRUE(CopyFileTo(a, b, CopyMode::Keep));
    ASSERT_TRUE(WriteFileBytes(a, "changed", 7));
    EXPECT_FALSE(CopyFileTo(a, b, CopyMode::Keep));
    EXPECT_EQ(FileLength(b), 5);
    EXPECT_TRUE(CopyFileTo(a, b, CopyMode::Overwrite));
    EXPECT_EQ(FileLength(b), 7);
    EXPECT_FALSE(CopyFileTo(dir_ / "missing", b, CopyMode::Overwrite));

    ::chmod(b.c_str(), 0444);
    EXPECT_TRUE(DeleteFileAt(b));
    EXPECT_FALSE(FileExists(b));
    EXPECT_TRUE(DeleteFileAt(b)); // nothing left to delete
}

TEST_F(FilesTest, FolderCreationAndFailedWriteKeepsOldFile) {
    fs::path nested = dir_ / "x" / "y";
    EXPECT_TRUE(CreateFolder(nested));
    fs::path f = nested / "keep.bin";
    ASSERT_TRUE(WriteFileBytes(f, "old", 3));
    if (::geteuid() != 0) {
        ::chmod(nested.c_str(), 0555);
        EXPECT_FALSE(WriteFileBytes(f, "new!", 4));
        ::chmod(nested.c_str(), 0755);
    }
    EXPECT_FALSE(WriteFileBytes(dir_ / "nope" / "f", "x", 1));
    auto bytes = ReadFileBytes(f);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "old");
    // No temporary files are left behind.
    int count = 0;
    for ([[maybe_unused]] auto& e : fs::directory_iterator(nested)) {
        ++count;
    }
    EXPECT_EQ(count, 1);
}

TEST(Files, PathsAndNames) {
    EXPECT_EQ(BaseNameWithoutExtension(u"C:\\a\\工程.tc"), u"工程");
    EXPECT_EQ(BaseNameWithoutExtension(u"/a/b.c.tc"), u"b.c");
    EXPECT_EQ(BaseNameWithoutExtension(u"noext"), u"noext");
    EXPECT_EQ(JoinWindowsPath("/opt/ferlan", u"\\ccdata\\model.udb"),
              fs::path("/opt/ferlan/ccdata/model.udb"));
    EXPECT_EQ(FromPath(ToPath(u"中文/a")), u"中文/a");
    EXPECT_TRUE(FolderExists(AppPath()));
    EXPECT_TRUE(FileExists(AppPath() / "base_tests"));
    EXPECT_EQ(AppFile(u"\\Temp").parent_path(), AppPath());
}
