#include "platform/base/Process.h"

#include <filesystem>
#include <gtest/gtest.h>

using base::RunAndWait;

TEST(Process, ExitCodesAndArgumentsWithoutShell) {
    EXPECT_EQ(RunAndWait({"true"}), 0);
    EXPECT_EQ(RunAndWait({"sh", "-c", "exit 7"}), 7);
    // An argument with shell characters stays one argument.
    auto marker = std::filesystem::temp_directory_path() / "process_test_marker";
    std::filesystem::remove(marker);
    EXPECT_EQ(RunAndWait({"test", "-e", "; touch " + marker.string()}), 1);
    EXPECT_FALSE(std::filesystem::exists(marker));
    EXPECT_EQ(RunAndWait({"/no/such/program"}), -1);
    EXPECT_EQ(RunAndWait({}), -1);
    EXPECT_EQ(RunAndWait({"sh", "-c", "kill -9 $$"}), -1);
}
