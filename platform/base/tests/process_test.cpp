#include "platform/base/Process.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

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

TEST(Process, RunAndReadHandsBackTheOutputOfASuccessfulRun) {
    EXPECT_EQ(base::RunAndRead({"sh", "-c", "printf '/home/a b\\n'"}, 100), "/home/a b\n");
    EXPECT_EQ(base::RunAndRead({"sh", "-c", "printf x; exit 1"}, 100), std::nullopt);
    EXPECT_EQ(base::RunAndRead({"sh", "-c", "printf 0123456789"}, 9), std::nullopt) << "longer than the limit";
    EXPECT_EQ(base::RunAndRead({"/no/such/program"}, 100), std::nullopt);
}

// A detached program that ends within its settling time reports its exit
// code (a launcher without a handler, say); one that goes on running is left
// running, and ends on its own later.
TEST(Process, ADetachedStartReportsAnEarlyExitAndLeavesARunningProgram) {
    using Outcome = base::DetachedStart::Outcome;
    const base::DetachedStart failed = base::StartDetached({"sh", "-c", "exit 3"}, std::chrono::seconds(30));
    EXPECT_EQ(failed.outcome, Outcome::Exited);
    EXPECT_EQ(failed.exitCode, 3);
    const base::DetachedStart done = base::StartDetached({"true"}, std::chrono::seconds(30));
    EXPECT_EQ(done.outcome, Outcome::Exited);
    EXPECT_EQ(done.exitCode, 0);
    EXPECT_EQ(base::StartDetached({"/no/such/program"}, std::chrono::seconds(1)).outcome, Outcome::NotStarted);

    const auto folder = std::filesystem::temp_directory_path() / ("process_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto keep = folder / "keep", ended = folder / "ended";
    std::ofstream(keep).put('x');
    // Runs while `keep` is there (for a minute at most), then says it ended.
    const std::string script = "i=0; while [ -e \"$1\" ] && [ $i -lt 1200 ]; do sleep 0.05; i=$((i+1)); done; touch \"$2\"";
    const base::DetachedStart running =
        base::StartDetached({"sh", "-c", script, "sh", keep.string(), ended.string()}, std::chrono::milliseconds(200));
    EXPECT_EQ(running.outcome, Outcome::Running);
    std::filesystem::remove(keep);
    bool gone = false;
    for (int i = 0; i < 600 && !gone; ++i) {
        gone = std::filesystem::exists(ended);
        if (!gone)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(gone) << "the program ran on and ended by itself";
    std::filesystem::remove_all(folder);
}
