// A private folder per test, removed afterwards.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/base/Files.h"
#include "platform/db/DbErrors.h"
#include "testing/TestFolder.h"

namespace dbtest {

class TempFolderTest : public testing::Test {
protected:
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
    testsupport::TestFolder folder_{"db_test"};
    const std::filesystem::path dir_ = folder_.Path();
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
