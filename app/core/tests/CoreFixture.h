// Test support: a private program folder per test and the model database
// built in memory from the shipped SQL.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/core/tests/SqlScripts.h"
#include "platform/base/Files.h"
#include "testing/TestFolder.h"

namespace ferlan::test {

class FolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(root_ / "app");
        std::filesystem::create_directories(root_ / "projects");
        base::SetAppPath(root_ / "app");
    }
    std::u16string Project(const std::u16string& leaf) const {
        return base::FromPath(root_ / "projects") + u"/" + leaf;
    }
    testsupport::TestFolder folder_{"appcore"};
    const std::filesystem::path root_ = folder_.Path();
};

} // namespace ferlan::test
