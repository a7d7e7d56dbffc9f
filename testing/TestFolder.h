// Test support: a folder of the running test's own under the temporary folder,
// made empty when the fixture is made and removed whole when it goes.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>

namespace testsupport {

// "<prefix>_<pid>_<suite>_<test>" as one path component: the "/" of a
// parameterised or typed test ("Suite/Name/3") would nest the folder, and
// removing the inner one would leave the outer behind.
inline std::string TestFolderName(std::string_view prefix, pid_t pid) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(prefix) + "_" + std::to_string(pid);
    if (info)
        name += std::string("_") + info->test_suite_name() + "_" + info->name();
    for (char& c : name)
        if (c == '/')
            c = '_';
    // A component longer than the file system allows would fail to be made.
    constexpr std::size_t kMost = 200;
    if (name.size() > kMost)
        name = name.substr(0, kMost - 17) + "_" +
               std::to_string(std::hash<std::string>{}(name) % 10000000000000000ULL);
    return name;
}

class TestFolder {
public:
    explicit TestFolder(std::string_view prefix) {
        const std::filesystem::path temp = std::filesystem::temp_directory_path();
#if GTEST_HAS_DEATH_TEST
        // A death test run in a process of its own ends without removing what
        // it made, so its folder goes inside its parent's, which the parent removes.
        if (!GTEST_FLAG_GET(internal_run_death_test).empty())
            path_ = temp / TestFolderName(prefix, ::getppid()) / ("child_" + std::to_string(::getpid()));
        else
#endif
            path_ = temp / TestFolderName(prefix, ::getpid());
        Remove(path_);
        std::filesystem::create_directories(path_);
    }
    ~TestFolder() {
        Remove(path_);
    }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    const std::filesystem::path& Path() const {
        return path_;
    }

    // Removes `path` whole, also where a test took the rights away from a
    // folder inside it.
    static void Remove(const std::filesystem::path& path) {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
        if (!ec || !std::filesystem::exists(std::filesystem::symlink_status(path, ec)))
            return;
        GiveRights(path);
        std::filesystem::remove_all(path, ec);
        EXPECT_FALSE(ec) << "could not remove " << path << ": " << ec.message();
    }

private:
    static void GiveRights(const std::filesystem::path& folder) {
        std::error_code ec;
        if (!std::filesystem::is_directory(std::filesystem::symlink_status(folder, ec)))
            return;
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
            GiveRights(entry.path());
    }

    std::filesystem::path path_;
};

} // namespace testsupport
