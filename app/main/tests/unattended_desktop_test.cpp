// The program run unattended, as ./run.sh runs it where there is no display:
// `ferlan --screenshot OUT FILE` on the SDL backend of an Xvfb server, bare
// and under openbox, with files that do not open. Every box the program shows
// is written to the error output and answered, and the run ends with the
// screenshot of the window after the error (the new empty project). Each
// program is ended by the test, whatever happens; the screenshots are left
// beside the test (unattended_<case>.png).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "testing/Desktop.h"
#include "testing/ScopedEnv.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

// One bad file and the program run on it.
struct ProgramRun {
    std::string name;
    fs::path file;
    fs::path shot;
    fs::path out;
    fs::path err;
    std::unique_ptr<testsupport::ChildProcess> program = std::make_unique<testsupport::ChildProcess>();
};

class UnattendedRun : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        folder_ = fs::current_path() / ("unattended_files" + std::string(GetParam() ? "_wm" : ""));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }
    fs::path folder_;
};

TEST_P(UnattendedRun, AFileThatDoesNotOpenEndsWithTheScreenshotOfTheEmptyProject) {
    testsupport::DesktopSession desk;
    if (!desk.Start({.windowManager = GetParam()}))
        GTEST_SKIP() << desk.Why();
    const std::string sample = ReadAll(fs::path(FERLAN_PROGRAM_DIR) / "samples" / "sample.tc");
    ASSERT_GT(sample.size(), 4096u);

    // A file without read permission is not among them: the tests run as
    // the superuser, whom permissions do not stop.
    std::vector<ProgramRun> runs;
    for (const char* name : {"missing", "truncated", "zeroed", "plain", "folder"}) {
        ProgramRun r;
        r.name = name;
        r.file = folder_ / (r.name + ".tc");
        const std::string suffix = GetParam() ? "_wm" : "";
        r.shot = fs::current_path() / ("unattended_" + r.name + suffix + ".png");
        r.out = folder_ / (r.name + ".out");
        r.err = folder_ / (r.name + ".err");
        fs::remove(r.shot);
        if (r.name == "truncated")
            WriteAll(r.file, sample.substr(0, sample.size() / 2));
        else if (r.name == "zeroed")
            WriteAll(r.file, std::string(sample.size(), '\0'));
        else if (r.name == "plain")
            WriteAll(r.file, "不是工程文件\r\n");
        else if (r.name == "folder")
            fs::create_directories(r.file);
        runs.push_back(std::move(r));
    }
    for (ProgramRun& r : runs) {
        // The shell only sends the program's output to files and becomes the program.
        ASSERT_TRUE(r.program->Start({"/bin/sh", "-c", "exec \"$0\" --screenshot \"$1\" \"$2\" >\"$3\" 2>\"$4\"",
                                      FERLAN_PROGRAM, r.shot.string(), r.file.string(), r.out.string(),
                                      r.err.string()},
                                     false));
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    for (ProgramRun& r : runs) {
        SCOPED_TRACE(r.name);
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        const std::optional<int> code = r.program->Wait(std::max(left, std::chrono::milliseconds(0)));
        r.program->Stop();
        const std::string err = ReadAll(r.err);
        ASSERT_TRUE(code.has_value()) << "the program did not end; its error output:\n" << err;
        EXPECT_EQ(*code, 0) << err;
        EXPECT_EQ(ReadAll(r.out), r.shot.string() + "\n");
        EXPECT_EQ(ReadAll(r.shot).substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
        // The box that said why, with the file named.
        EXPECT_NE(err.find("ferlan: message box \""), std::string::npos) << err;
        EXPECT_NE(err.find(r.file.string()), std::string::npos) << err;
    }
}

// The first-frame trace a start-up measurement reads: the program notes
// once, in the file FERLAN_TRACE_FIRST_FRAME names, when the first painted
// frame of its main window on the project went to the screen.
TEST(FirstFrameTrace, TheProgramNotesItsMainWindowsFirstFrameOnce) {
    testsupport::DesktopSession desk;
    if (!desk.Start())
        GTEST_SKIP() << desk.Why();
    const fs::path trace = fs::current_path() / "first_frame_trace.txt";
    const fs::path shot = fs::current_path() / "first_frame_trace.png";
    fs::remove(trace);
    testsupport::ScopedEnv env("FERLAN_TRACE_FIRST_FRAME", trace.c_str());
    testsupport::ChildProcess program;
    ASSERT_TRUE(program.Start({FERLAN_PROGRAM, "--screenshot", shot.string(),
                               (fs::path(FERLAN_PROGRAM_DIR) / "samples" / "sample.tc").string()},
                              true));
    const std::optional<int> code = program.Wait(std::chrono::seconds(120));
    program.Stop();
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0);
    const std::string noted = ReadAll(trace);
    ASSERT_EQ(noted.rfind("first frame ", 0), 0u) << noted;
    std::size_t used = 0;
    EXPECT_GT(std::stod(noted.substr(12), &used), 0.0);
    EXPECT_EQ(noted.substr(12 + used), "\n");
    fs::remove(trace);
    fs::remove(shot);
}

INSTANTIATE_TEST_SUITE_P(Desktop, UnattendedRun, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("UnderOpenbox") : std::string("Bare");
                         });

} // namespace
