// A test's own folder: one level under the temporary folder whatever the
// test's name, removed whole, and none left by a test run in a child process.
#include "testing/TestFolder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "testing/ScopedEnv.h"

namespace {

namespace fs = std::filesystem;

// A parameterised test's name holds a "/" ("Names/OfAParameterisedTest.Name/0").
class OfAParameterisedTest : public ::testing::TestWithParam<int> {};

TEST_P(OfAParameterisedTest, IsOneLevelUnderTheTemporaryFolderAndGoesWhole) {
    fs::path path;
    {
        testsupport::TestFolder folder("test_folder_param");
        path = folder.Path();
        EXPECT_EQ(path.parent_path(), fs::temp_directory_path());
        EXPECT_TRUE(fs::is_directory(path));
        // A folder inside that the test made read-only goes as well.
        fs::create_directories(path / "sub");
        std::ofstream(path / "sub" / "f.txt") << "x";
        fs::permissions(path / "sub", fs::perms::owner_read | fs::perms::owner_exec);
    }
    EXPECT_FALSE(fs::exists(path));
}

INSTANTIATE_TEST_SUITE_P(Names, OfAParameterisedTest, ::testing::Values(0, 1));

// The child of a death test runs the test again from its start and ends
// without removing what it made; it tells its folder through a file the
// parent names (the child inherits the variable).
TEST(TestFolderInAChildProcess, LeavesNothingOnceTheParentsFolderIsGone) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const char* given = std::getenv("TEST_FOLDER_CHILD_REPORT");
    const std::string report =
        given ? given
              : (fs::temp_directory_path() / ("test_folder_child_" + std::to_string(::getpid()) + ".txt"))
                    .string();
    testsupport::ScopedEnv env("TEST_FOLDER_CHILD_REPORT", report.c_str());
    std::string made;
    {
        testsupport::TestFolder folder("test_folder_child");
        EXPECT_EXIT(
            {
                std::ofstream(folder.Path() / "f.txt") << "x";
                std::ofstream(report) << folder.Path().string();
                std::_Exit(0);
            },
            ::testing::ExitedWithCode(0), "");
        std::getline(std::ifstream(report), made);
        EXPECT_FALSE(made.empty());
        EXPECT_NE(fs::path(made), folder.Path());
    }
    fs::remove(report);
    EXPECT_FALSE(fs::exists(made));
}

} // namespace
