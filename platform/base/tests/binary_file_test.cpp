// Files by number: 1-based positions, gathered writes, reads that do not run
// past the end, and the errors of the file calls.
#include "platform/base/BinaryFile.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "platform/base/ErrorInfo.h"
#include "platform/base/Files.h"
#include "testing/TestFolder.h"

namespace {

namespace fs = std::filesystem;
using base::BinaryAccess;

// A literal passed here ends at its first zero byte, so expected contents that hold zeros are
// spelled out as vectors instead.
std::vector<uint8_t> Bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

class BinaryFile : public ::testing::Test {
protected:
    fs::path File(const char* name, std::string_view content) {
        fs::path path = folder / name;
        // The stream is a temporary that dies at the end of the statement, so the content is
        // written out and the file closed before the path is returned for opening.
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    // Must stay declared before the folder path, which is initialised from it.
    testsupport::TestFolder scratch{"binary_file_test"};
    const fs::path folder = scratch.Path();
};

TEST_F(BinaryFile, PositionsCountFromOneAndWritesReachTheFile) {
    base::OpenedFile f(folder / "new.bin", BinaryAccess::ReadWrite);
    base::PutBytes(f.Number(), 1, Bytes("abc"));
    base::PutBytes(f.Number(), 4, Bytes("de"));
    EXPECT_EQ(base::GetBytes(f.Number(), 1, 5), Bytes("abcde"));
    // Overwrites in place without moving what follows: "abcde" becomes "abXde", so positions 2 to
    // 4 read "bXd".
    base::PutBytes(f.Number(), 3, Bytes("X"));
    EXPECT_EQ(base::GetBytes(f.Number(), 2, 3), Bytes("bXd"));
    // The file ends at position 5, so a write at 8 skips positions 6 and 7. They must count in the
    // length and read as zeros.
    base::PutBytes(f.Number(), 8, Bytes("!"));
    EXPECT_EQ(base::LengthOfFile(f.Number()), 8);
    EXPECT_EQ(base::GetBytes(f.Number(), 5, 4), (std::vector<uint8_t>{'e', 0, 0, '!'}));
    // Closed before the file is read by name, so that the check below sees what really reached it,
    // not what the open number still holds.
    f.Close();
    EXPECT_EQ(base::ReadFileBytes(folder / "new.bin"),
              (std::vector<uint8_t>{'a', 'b', 'X', 'd', 'e', 0, 0, '!'}));
}

// Opening with ReadWrite must not truncate: only position 2 changes.
TEST_F(BinaryFile, OpeningForWritingKeepsTheContent) {
    const fs::path path = File("old.bin", "hello");
    base::OpenedFile f(path, BinaryAccess::ReadWrite);
    base::PutBytes(f.Number(), 2, Bytes("E"));
    f.Close();
    EXPECT_EQ(base::ReadFileBytes(path), Bytes("hEllo"));
}

TEST_F(BinaryFile, ContentsAreASnapshot) {
    base::OpenedFile f(File("c.bin", "abc"), BinaryAccess::ReadWrite);
    // The contents taken here must keep their three bytes although the append that follows makes
    // the file four long.
    auto before = base::FileContents(f.Number());
    base::PutBytes(f.Number(), 4, Bytes("d"));
    EXPECT_EQ(*before, Bytes("abc"));
    EXPECT_EQ(*base::FileContents(f.Number()), Bytes("abcd"));
}

TEST_F(BinaryFile, NumbersAreTheLowestFreeAndReleasedOnClose) {
    // Later numbers are compared with this one rather than with a constant, so the test does not
    // depend on which numbers are free when it starts.
    const int32_t first = base::FreeFile();
    {
        base::OpenedFile a(File("a.bin", ""), BinaryAccess::Read);
        EXPECT_EQ(a.Number(), first);
        EXPECT_TRUE(base::IsFileOpen(first));
        base::OpenedFile b(File("b.bin", ""), BinaryAccess::Read);
        EXPECT_EQ(b.Number(), first + 1);
        a.Close();
        EXPECT_EQ(a.Number(), 0);
        // The lower number is free again although the higher one is still held by the second file.
        EXPECT_EQ(base::FreeFile(), first);
    }
    EXPECT_FALSE(base::IsFileOpen(first + 1));
    base::CloseFile(first); // not open: nothing happens
}

// One failing call: it gets the scratch folder and the number of a five-byte file open for
// reading, and must throw an ErrorInfo with the given number.
struct ErrorCase {
    const char* name;
    std::function<void(const fs::path& folder, int32_t readOnlyNumber)> act;
    int32_t error;
};

class BinaryFileErrors : public BinaryFile, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(BinaryFileErrors, RaiseTheFileError) {
    const fs::path path = File("five.bin", "12345");
    base::OpenedFile f(path, BinaryAccess::Read);
    try {
        GetParam().act(folder, f.Number());
        // FAIL also leaves the test, so the check of the content after the handler runs only when
        // an error was raised.
        FAIL() << "no error";
    } catch (const base::ErrorInfo& e) {
        EXPECT_EQ(e.Number(), GetParam().error);
    }
    EXPECT_EQ(base::ReadFileBytes(path), Bytes("12345"));
}

// The file holds "12345". ShortRead asks for positions 3 to 6, and the one missing byte must
// refuse the whole read rather than shorten it. NumberNotOpen relies on nothing holding the number
// after the fixture's. MissingFolder opens with ReadWrite, which creates a missing file but must
// not create the folders above it.
const ErrorCase ErrorCases[] = {
    {"ShortRead", [](const fs::path&, int32_t n) { base::GetBytes(n, 3, 4); }, base::Err::InputPastEndOfFile},
    {"ReadPastTheEnd", [](const fs::path&, int32_t n) { base::GetBytes(n, 7, 1); },
     base::Err::InputPastEndOfFile},
    {"PositionZero", [](const fs::path&, int32_t n) { base::GetBytes(n, 0, 1); }, base::Err::BadRecordNumber},
    {"WriteToAFileOpenForReading", [](const fs::path&, int32_t n) { base::PutBytes(n, 1, Bytes("x")); },
     base::Err::BadFileMode},
    {"NumberNotOpen", [](const fs::path&, int32_t n) { base::LengthOfFile(n + 1); },
     base::Err::BadFileNameOrNumber},
    {"NumberInUse", [](const fs::path& d, int32_t n) { base::OpenBinary(n, d / "other.bin"); },
     base::Err::FileAlreadyOpen},
    {"NumberOutOfRange",
     [](const fs::path& d, int32_t) { base::OpenBinary(base::MaxFileNumber + 1, d / "x"); },
     base::Err::BadFileNameOrNumber},
    {"MissingFileForReading",
     [](const fs::path& d, int32_t) { base::OpenedFile g(d / "missing", BinaryAccess::Read); },
     base::Err::FileNotFound},
    {"MissingFolder",
     [](const fs::path& d, int32_t) { base::OpenedFile g(d / "no" / "file", BinaryAccess::ReadWrite); },
     base::Err::PathNotFound},
    {"AFolder", [](const fs::path& d, int32_t) { base::OpenedFile g(d, BinaryAccess::Read); },
     base::Err::PathFileAccessError},
};

// The case names become part of the test names, so they must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Calls, BinaryFileErrors, ::testing::ValuesIn(ErrorCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
