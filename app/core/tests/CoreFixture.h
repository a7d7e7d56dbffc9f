// Test support: a private program folder per test and the model database
// built in memory from the shipped SQL.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/core/tests/SqlScripts.h"
#include "platform/base/Files.h"

namespace ferlan::test {

// A derived fixture with its own SetUp must call this one first, before anything that uses the
// program folder.
class FolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        // Parameterised tests have names with a slash, such as Suite/0, which would otherwise nest
        // folders.
        for (char& c : name)
            if (c == '/')
                c = '_';
        root_ =
            std::filesystem::temp_directory_path() / ("appcore_" + std::to_string(::getpid()) + "_" + name);
        // Clears what an earlier run with the same process id and test name may have left.
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "app");
        std::filesystem::create_directories(root_ / "projects");
        base::SetAppPath(root_ / "app");
    }
    void TearDown() override {
        // With an error code, a failed removal does not throw out of the teardown.
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    std::u16string Project(const std::u16string& leaf) const {
        return base::FromPath(root_ / "projects") + u"/" + leaf;
    }
    std::filesystem::path root_;
};

} // namespace ferlan::test
