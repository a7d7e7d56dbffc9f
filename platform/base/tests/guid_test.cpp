#include "platform/base/Guid.h"

#include <gtest/gtest.h>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

TEST(Guid, ThirtyTwoUpperHexDigitsVersionFour) {
    std::set<std::u16string> seen;
    for (int i = 0; i < 200; ++i) {
        std::u16string key = base::NewGuidKey();
        ASSERT_EQ(key.size(), 32u);
        for (char16_t c : key) {
            EXPECT_TRUE((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F'));
        }
        // Storage order: Data3 is little-endian, so its version nibble is the 15th digit.
        EXPECT_EQ(key[14], u'4');
        EXPECT_NE(std::u16string(u"89AB").find(key[16]), std::u16string::npos); // variant
        seen.insert(key);
    }
    EXPECT_EQ(seen.size(), 200u);
}

// Keys are cut from a pool of random bytes: runs past its refills stay
// distinct and well formed.
TEST(Guid, DistinctAcrossPoolRefills) {
    std::set<std::u16string> seen;
    for (int i = 0; i < 2000; ++i) {
        std::u16string key = base::NewGuidKey();
        ASSERT_EQ(key.size(), 32u);
        ASSERT_EQ(key[14], u'4');
        seen.insert(key);
    }
    EXPECT_EQ(seen.size(), 2000u);
}

// A forked child does not hand out the bytes its parent still holds.
TEST(Guid, ForkedChildMakesOtherKeys) {
    base::NewGuidKey(); // the pool now holds unused bytes
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const std::u16string key = base::NewGuidKey();
        const ssize_t n = write(fds[1], key.data(), key.size() * sizeof(char16_t));
        _exit(n == static_cast<ssize_t>(key.size() * sizeof(char16_t)) ? 0 : 1);
    }
    close(fds[1]);
    const std::u16string mine = base::NewGuidKey();
    std::u16string theirs(32, u'\0');
    std::size_t got = 0;
    while (got < theirs.size() * sizeof(char16_t)) {
        const ssize_t n = read(fds[0], reinterpret_cast<char*>(theirs.data()) + got,
                               theirs.size() * sizeof(char16_t) - got);
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_EQ(got, theirs.size() * sizeof(char16_t));
    EXPECT_NE(mine, theirs);
}
