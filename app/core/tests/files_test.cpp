#include "app/core/mdlFile.h"

#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/base/ErrorInfo.h"
#include "platform/base/Files.h"
#include "testing/TestFolder.h"

namespace ferlan::mdlFile {
namespace {

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override { base::SetAppPath(folder_); }
    void Write(const std::filesystem::path& p, const std::string& text) { std::ofstream(p) << text; }
    testsupport::TestFolder scratch_{"appcore-files"};
    const std::filesystem::path folder_ = scratch_.Path();
};

TEST_F(FilesTest, CopyDeleteLengthExists) {
    const auto a = folder_ / "a.tc";
    const auto b = folder_ / "b.tc";
    Write(a, "12345");
    EXPECT_TRUE(FileExistsAsFile(a));
    EXPECT_FALSE(FileExistsAsFile(folder_));
    EXPECT_FALSE(FileExistsAsFile(folder_ / "none"));
    EXPECT_EQ(FileByteLength(a), 5);
    EXPECT_TRUE(CopyFileTo(a, b, false));
    Write(a, "1");
    EXPECT_FALSE(CopyFileTo(a, b, false)); // keeps the existing target
    EXPECT_EQ(FileByteLength(b), 5);
    EXPECT_TRUE(CopyFileTo(a, b, true));
    EXPECT_EQ(FileByteLength(b), 1);
    EXPECT_FALSE(CopyFileTo(folder_ / "none", b, true));
    std::filesystem::permissions(b, std::filesystem::perms::owner_read);
    EXPECT_TRUE(DeleteFileSafe(b));
    EXPECT_FALSE(FileExistsAsFile(b));
    EXPECT_FALSE(DeleteFileSafe(b));
}

// Work files never take the name of a file that exists, whatever the flag says,
// and each call reserves its own name.
TEST_F(FilesTest, MakeTempFilePathNeverReusesAnExistingFile) {
    const auto first = MakeTempFilePath(u"region", true);
    EXPECT_EQ(first.filename(), "fltemppmfile0.region");
    EXPECT_TRUE(std::filesystem::exists(first));
    Write(first, "someone's data");
    const auto second = MakeTempFilePath(u"region", false);
    EXPECT_EQ(second.filename(), "fltemppmfile1.region");
    EXPECT_EQ(FileByteLength(first), 14);
    EXPECT_EQ(second.parent_path(), first.parent_path());
    EXPECT_EQ(MakeTempFilePath(u"region", true).filename(), "fltemppmfile2.region");
    // The folder is this process's own, inside the work folder Temp.
    EXPECT_EQ(first.parent_path().parent_path(), base::DataFolder() / "Temp");
    const auto perms = std::filesystem::status(first.parent_path()).permissions();
    EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
              std::filesystem::perms::none);
    // The extension names a file in that folder, never another place.
    EXPECT_THROW(MakeTempFilePath(u"x/../../escape", true), base::ErrorInfo);
}

TEST_F(FilesTest, RunAndWaitReturnsTheExitCode) {
    EXPECT_EQ(RunAndWait({u"sh", u"-c", u"exit 3"}, true), 3);
    // Arguments are passed as they are, never through a shell.
    const auto marker = folder_ / "x;touch y";
    EXPECT_EQ(RunAndWait({u"touch", base::FromPath(marker)}, true), 0);
    EXPECT_TRUE(FileExistsAsFile(marker));
    EXPECT_FALSE(FileExistsAsFile(folder_ / "y"));
    EXPECT_EQ(RunAndWait({u"/nonexistent/program"}, true), -1);
    EXPECT_EQ(RunAndWait({}, true), -1);
}

} // namespace
} // namespace ferlan::mdlFile
