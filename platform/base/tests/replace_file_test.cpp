#include "platform/base/ReplaceFile.h"

#include "platform/base/ErrorInfo.h"
#include "platform/base/Files.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "testing/TestFolder.h"
#include "testing/Unprivileged.h"

using namespace base;
namespace fs = std::filesystem;

namespace {

enum class Setup { NewFile, ExistingFile, ReadOnlyTarget, ReadOnlyFolder, LeftoversOfKilledSave };

struct Case {
    const char* name;
    Setup setup;
    std::optional<FileFault> fault;
    bool writerThrows;
    int32_t error;            // 0: the save succeeds
    bool writerSyncs = false; // the writer syncs the file itself, before and after it writes
};

// Runs ReplaceFile(target, writer) as a user who may not write in `folder`:
// the folder is made read-only, and a process running as root (whom folder
// rights do not stop) drops to an unprivileged user in a child first. The
// error number, or 0 on success.
int32_t ReplaceWithoutFolderRights(const fs::path& folder, const fs::path& target,
                                   const ReplaceWriter& writer) {
    ::chmod(folder.c_str(), 0555);
    auto attempt = [&]() -> int32_t {
        try {
            ReplaceFile(target, writer);
            return 0;
        } catch (const ErrorInfo& e) {
            return e.Number();
        }
    };
    const int32_t result = testsupport::RunUnprivileged([&] { return static_cast<int>(attempt()); });
    ::chmod(folder.c_str(), 0755);
    return result;
}

std::string Content(const fs::path& p) {
    auto bytes = ReadFileBytes(p);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<none>");
}

class ReplaceFileTest : public testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        ::chmod(dir_.c_str(), 0755);
        oldMask_ = ::umask(027); // a umask of the user's choosing, not the default
    }
    void TearDown() override { ::umask(oldMask_); }
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_))
            names.push_back(e.path().filename().string());
        return names;
    }
    testsupport::TestFolder folder_{"replace_file"};
    const fs::path dir_ = folder_.Path();
    mode_t oldMask_ = 022;
};

TEST_P(ReplaceFileTest, ReplacesWholeOrLeavesTheTargetAsItWas) {
    const Case& c = GetParam();
    const fs::path target = dir_ / "工程.tc";
    const bool existed = c.setup != Setup::NewFile;
    if (existed) {
        ASSERT_TRUE(WriteFileBytes(target, "old", 3));
        ::chmod(target.c_str(), c.setup == Setup::ReadOnlyTarget ? 0444 : 0600);
    }
    if (c.setup == Setup::LeftoversOfKilledSave) {
        for (const char* name : {".工程.tc.a1B2c3", ".工程.tc.Zz9Yy8-journal"})
            ASSERT_TRUE(WriteFileBytes(dir_ / name, "x", 1));
        ASSERT_TRUE(WriteFileBytes(dir_ / ".other.tc.a1B2c3", "x", 1)); // another file's: kept
    }
    const ReplaceWriter writer = [&](ReplacementFile& file) {
        EXPECT_EQ(file.Path().parent_path(), dir_);
        EXPECT_EQ(file.Target(), target);
        if (c.writerSyncs)
            file.Sync();
        file.Write("new ", 4);
        if (c.writerThrows)
            throw ErrorInfo(1234, u"the encoder gave up");
        file.Write("content", 7);
        if (c.writerSyncs)
            file.Sync();
    };

    std::optional<ScopedFileFault> fault;
    if (c.fault)
        fault.emplace(*c.fault, "工程");
    int32_t error = 0;
    if (c.setup == Setup::ReadOnlyFolder) {
        error = ReplaceWithoutFolderRights(dir_, target, writer);
    } else {
        try {
            ReplaceFile(target, writer);
        } catch (const ErrorInfo& e) {
            error = e.Number();
            EXPECT_NE(e.Description().find(u"工程.tc"), std::u16string::npos) << "the message names the file";
            if (c.writerThrows) {
                EXPECT_NE(e.Description().find(u"the encoder gave up"), std::u16string::npos)
                    << "and keeps the writer's reason";
            }
        }
    }
    fault.reset();

    EXPECT_EQ(error, c.error);
    if (c.error == 0) {
        EXPECT_EQ(Content(target), "new content");
        struct stat st {};
        ASSERT_EQ(::stat(target.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0640u) << "a normal file under the user's umask";
    } else {
        EXPECT_EQ(Content(target), existed ? "old" : "<none>");
    }
    // No temporary file is left, neither of this save nor of killed ones.
    std::vector<std::string> expected;
    if (existed || c.error == 0)
        expected.push_back("工程.tc");
    if (c.setup == Setup::LeftoversOfKilledSave)
        expected.push_back(".other.tc.a1B2c3");
    std::vector<std::string> entries = Entries();
    std::sort(entries.begin(), entries.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(entries, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReplaceFileTest,
    testing::Values(
        Case{"NewFile", Setup::NewFile, std::nullopt, false, 0},
        Case{"OverAnExistingFile", Setup::ExistingFile, std::nullopt, false, 0},
        Case{"OverAReadOnlyTarget", Setup::ReadOnlyTarget, std::nullopt, false, 0},
        Case{"WriterFails", Setup::ExistingFile, std::nullopt, true, 1234},
        Case{"WriterFailsOnANewFile", Setup::NewFile, std::nullopt, true, 1234},
        Case{"DiskFull", Setup::ExistingFile, FileFault::DiskFull, false, Err::DiskFull},
        Case{"WriterSyncs", Setup::ExistingFile, std::nullopt, false, 0, true},
        Case{"WriterSyncsOnAFullDisk", Setup::ExistingFile, FileFault::DiskFull, false, Err::DiskFull, true},
        Case{"RenameFails", Setup::ExistingFile, FileFault::RenameFails, false, Err::PermissionDenied},
        Case{"FolderReadOnly", Setup::ReadOnlyFolder, std::nullopt, false, Err::PermissionDenied},
        Case{"KilledSavesLeftovers", Setup::LeftoversOfKilledSave, std::nullopt, false, 0}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// A target that is a symbolic link is saved through the link: the file it
// points at (relative or absolute, through a chain, or not there yet) gets the
// content, the temporary file is made beside that file, and the link stays.
TEST(ReplaceFile, ALinkStaysALinkAndItsFileIsReplaced) {
    struct LinkCase {
        const char* name;
        std::vector<std::pair<std::string, std::string>> links; // link name, what it points at
        const char* file;                                       // the file behind, relative to the folder
        bool fileExists;
    };
    const fs::path dir = fs::temp_directory_path() / ("links_" + std::to_string(::getpid()));
    const LinkCase cases[] = {
        {"relative", {{"工程.tc", "real.tc"}}, "real.tc", true},
        {"absolute into another folder",
         {{"工程.tc", (dir / "other" / "real.tc").string()}},
         "other/real.tc",
         true},
        {"relative into another folder", {{"工程.tc", "other/real.tc"}}, "other/real.tc", true},
        {"chain",
         {{"工程.tc", "second.tc"}, {"second.tc", "other/third.tc"}, {"other/third.tc", "real.tc"}},
         "other/real.tc",
         true},
        {"to nothing yet", {{"工程.tc", "new.tc"}}, "new.tc", false},
    };
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directories(dir / "other");
        if (c.fileExists) {
            ASSERT_TRUE(WriteFileBytes(dir / c.file, "old", 3));
        }
        for (const auto& [link, to] : c.links)
            fs::create_symlink(to, dir / link);
        fs::path tempFolder;
        ReplaceFile(dir / "工程.tc", [&](ReplacementFile& file) {
            tempFolder = file.Path().parent_path();
            file.Write("new", 3);
        });
        for (const auto& [link, to] : c.links) {
            EXPECT_TRUE(fs::is_symlink(dir / link)) << link;
            EXPECT_EQ(fs::read_symlink(dir / link), to) << link;
        }
        EXPECT_EQ(Content(dir / c.file), "new");
        EXPECT_EQ(Content(dir / "工程.tc"), "new");
        EXPECT_EQ(tempFolder, (dir / c.file).parent_path());
        for (const fs::path& folder : {dir, dir / "other"})
            for (const auto& e : fs::directory_iterator(folder))
                EXPECT_NE(e.path().filename().string()[0], '.') << "a temporary file is left: " << e.path();
    }
    // Links that lead round in a circle are refused with the target named; nothing is made.
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::create_symlink("b.tc", dir / "a.tc");
    fs::create_symlink("a.tc", dir / "b.tc");
    try {
        ReplaceFile(dir / "a.tc", [](ReplacementFile& file) { file.Write("new", 3); });
        ADD_FAILURE() << "a circle of links was saved";
    } catch (const ErrorInfo& e) {
        EXPECT_EQ(e.Number(), Err::PathFileAccessError);
        EXPECT_NE(e.Description().find(FromPath(dir / "a.tc")), std::u16string::npos);
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator{}), 2);
    fs::remove_all(dir);
}

TEST(ReplaceFile, AMissingFolderIsPathNotFound) {
    try {
        ReplaceFile(fs::temp_directory_path() / "no_such_folder_here" / "f.bin", [](ReplacementFile&) {});
        FAIL() << "no error";
    } catch (const ErrorInfo& e) {
        EXPECT_EQ(e.Number(), Err::PathNotFound);
    }
}

TEST(ReplaceFile, AWriterMayWriteByName) {
    // Libraries that open files by name (the database engine, the workbook
    // writer) write the temporary file through its path.
    const fs::path target = fs::temp_directory_path() / ("by_name_" + std::to_string(::getpid()) + ".bin");
    ReplaceFile(target, [](ReplacementFile& file) {
        FILE* f = std::fopen(file.Path().c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("written by name", f);
        std::fclose(f);
    });
    EXPECT_EQ(Content(target), "written by name");
    fs::remove(target);
}

// Any name the file system takes saves again and again: the temporary name
// (and the engine's "-journal" beside it) is shortened for a long target,
// stays the target's own, and the next save removes it as a leftover.
TEST(ReplaceFile, NamesUpToTheLongestSaveAgainAndTheirLeftoversGo) {
    const fs::path dir = fs::temp_directory_path() / ("long_names_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string chinese;
    for (int i = 0; i < 84; ++i)
        chinese += "\xe6\xa0\x87"; // 标, three bytes
    for (const std::string& name : {std::string(231, 'a') + ".tc", std::string(252, 'b') + ".tc",
                                    chinese + ".tc", std::string(255, 'c')}) {
        SCOPED_TRACE(name.size());
        const fs::path target = dir / name;
        std::string kept;
        for (int save = 0; save < 3; ++save) {
            ReplaceFile(target, [&](ReplacementFile& file) {
                EXPECT_LE(file.Path().filename().string().size() + 8, 255u);
                kept = file.Path().filename().string();
                std::FILE* journal = std::fopen((file.Path().string() + "-journal").c_str(), "wb");
                ASSERT_NE(journal, nullptr) << "the engine's journal beside the temporary file";
                std::fclose(journal);
                fs::remove(file.Path().string() + "-journal");
                file.Write("x", 1);
            });
        }
        EXPECT_EQ(Content(target), "x");
        // A killed save's leftover, and one of another long name with the same start.
        WriteFileBytes(dir / kept, "old", 3);
        const std::string other = name.substr(0, name.size() - 1) + "z";
        ReplaceFile(dir / other, [&](ReplacementFile& file) { kept = file.Path().filename().string(); });
        WriteFileBytes(dir / kept, "other", 5);
        ReplaceFile(target, [](ReplacementFile& file) { file.Write("y", 1); });
        int files = 0;
        for (const auto& e : fs::directory_iterator(dir))
            files += e.path().filename().string() == kept ? 100 : 1;
        EXPECT_EQ(files, 102) << "the target, the other target and its leftover remain";
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    fs::remove_all(dir);
}

// Leftovers of targets whose names change (time-stamped copies) are found by
// what their names hold, whole or shortened.
TEST(ReplaceFile, LeftoversAreFoundByTheirTargetsNames) {
    const fs::path dir = fs::temp_directory_path() / ("leftovers_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string longName = std::string(250, 'p') + ".tc";
    std::vector<std::string> temps;
    for (const std::string& name : {std::string("p 1.tc"), std::string("q 1.tc"), longName}) {
        ReplaceFile(dir / name,
                    [&](ReplacementFile& file) { temps.push_back(file.Path().filename().string()); });
        WriteFileBytes(dir / temps.back(), "left", 4);
    }
    std::vector<std::string> seen;
    RemoveReplacementLeftovers(dir, [&](const std::string& part) {
        seen.push_back(part);
        return part != "q 1.tc";
    });
    std::sort(seen.begin(), seen.end());
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], "p 1.tc");
    EXPECT_EQ(seen[1].substr(0, 200), longName.substr(0, 200));
    EXPECT_EQ(ShortenedTargetStart(seen[1]), longName.substr(0, ShortenedTargetStart(seen[1])->size()));
    EXPECT_EQ(ShortenedTargetStart("p 1.tc"), std::nullopt);
    EXPECT_EQ(seen[2], "q 1.tc");
    EXPECT_FALSE(fs::exists(dir / temps[0]));
    EXPECT_TRUE(fs::exists(dir / temps[1]));
    EXPECT_FALSE(fs::exists(dir / temps[2]));
    fs::remove_all(dir);
}

} // namespace
