// Replays the report files fuzz target (fuzz/report_files_fuzz.cpp, built into
// this test) over its seeds, so that the target keeps building and its rules
// hold for the seeds under the sanitizers.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

#include "platform/base/Files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size);

namespace {

TEST(ReportFilesFuzzTarget, ReplaysItsSeeds) {
    const std::filesystem::path seeds = std::filesystem::path(FERLAN_SOURCE_DIR) / "fuzz/seeds/report_files";
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(seeds))
        files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    ASSERT_GE(files.size(), 4u);
    for (const auto& file : files) {
        SCOPED_TRACE(file.string());
        const std::vector<uint8_t> bytes = base::ReadFileBytes(file).value();
        EXPECT_EQ(LLVMFuzzerTestOneInput(bytes.data(), bytes.size()), 0);
    }
}

} // namespace
