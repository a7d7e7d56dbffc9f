// A private folder per test, removed afterwards.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/base/Files.h"
#include "platform/db/DbErrors.h"

namespace dbtest {

class TempFolderTest : public testing::Test {
protected:
    void SetUp() override {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        for (char& c : name) {
            if (c == '/')
                c = '_';
        }
        dir_ =
            std::filesystem::temp_directory_path() / ("db_test_" + std::to_string(::getpid()) + "_" + name);
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::permissions(dir_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(dir_, ec);
    }
    std::u16string Path(const std::string& leaf) const { return base::FromPath(dir_ / leaf); }
    // Files in the folder, for checking that nothing was left behind.
    int FileCount() const {
        int n = 0;
        for (const auto& e : std::filesystem::directory_iterator(dir_)) {
            (void)e;
            ++n;
        }
        return n;
    }
    std::filesystem::path dir_;
};

// Runs `f` and returns the number of the ErrorInfo it throws (0 when none).
template <class F>
int32_t ErrorNumberOf(F&& f, std::u16string* description = nullptr) {
    try {
        f();
    } catch (const base::ErrorInfo& e) {
        if (description)
            *description = e.Description();
        return e.Number();
    }
    return 0;
}

} // namespace dbtest
