// The container's asynchronous read: files and a local HTTP server read on a
// worker, the notices delivered on the thread that asked, cancelling, the
// size limit and the cached copy taken when the network fails.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <unistd.h>

#include "platform/base/ErrorInfo.h"
#include "platform/base/Files.h"
#include "platform/base/Text.h"
#include "platform/container/AsyncRead.h"
#include "platform/container/AsyncReadLibrary.h"
#include "platform/container/UserControl.h"
#include "platform/display/Headless.h"
#include "testing/FakeContainer.h"
#include "testing/HttpServer.h"
#include "testing/TestFolder.h"

namespace {

using Bytes = std::vector<uint8_t>;
using namespace std::chrono_literals;

// Keeps every notice with the thread it came on.
class ReadingControl : public container::UserControl {
public:
    // Each call of either event procedure adds one of these, copied out of the AsyncProperty, so a
    // test can look at the notices after the event has returned. `final` is true for completions
    // and false for progress.
    struct Notice {
        std::u16string property;
        int32_t code;
        bool final;
        std::thread::id thread;
        std::optional<Bytes> value; // completion: the bytes, nothing when Value raised
        int64_t bytesRead;
    };
    std::vector<Notice> notices;
    // Runs after the progress notice has been stored, so a callback that looks at `notices`
    // already finds its own entry there. It may be left empty.
    std::function<void(container::AsyncProperty&)> onProgress;

    using container::UserControl::AsyncRead;
    using container::UserControl::CancelAsyncRead;

    int Completions() const {
        return static_cast<int>(
            std::count_if(notices.begin(), notices.end(), [](const Notice& n) { return n.final; }));
    }
    // Needs at least one notice, since back() on an empty vector is undefined; the tests wait for
    // a completion first. The reference does not survive a later notice or a clear().
    const Notice& Last() const { return notices.back(); }
    // Progress codes in the order they arrived, with completions left out. The back of the result
    // is therefore the last status told before the read completed, not the code of the completion
    // itself.
    std::vector<int32_t> Codes() const {
        std::vector<int32_t> codes;
        for (const Notice& n : notices)
            if (!n.final)
                codes.push_back(n.code);
        return codes;
    }

protected:
    void UserControl_AsyncReadProgress(container::AsyncProperty& p) override {
        notices.push_back(
            {p.PropertyName, p.StatusCode, false, std::this_thread::get_id(), std::nullopt, p.BytesRead});
        if (onProgress)
            onProgress(p);
    }
    void UserControl_AsyncReadComplete(container::AsyncProperty& p) override {
        // The value starts as nullopt and is filled in only if Value() returns, so an empty
        // `value` on a completion stands for a failed read.
        Notice n{p.PropertyName, p.StatusCode, true, std::this_thread::get_id(), std::nullopt, p.BytesRead};
        try {
            n.value = p.Value();
        } catch (const base::ErrorInfo& e) {
            // A failed read must also bring a description. The exception stops here, so the notice
            // is still stored below and the waiting test sees the completion.
            EXPECT_FALSE(e.Description().empty());
        }
        notices.push_back(std::move(n));
    }
};

// Byte i is (i * 7 + 3) mod 256, so Pattern(3) is 3, 10, 17. A shorter pattern is a prefix of a
// longer one, so it is the length that tells two of them apart.
Bytes Pattern(std::size_t n) {
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i)
        b[i] = static_cast<uint8_t>(i * 7 + 3);
    return b;
}

// Notices reach the control while the headless loop is pumped on the test's own thread, so a test
// starts a read and then pumps until what it expects has come. The host, the server and the
// scratch folder are new for each test.
class AsyncRead : public ::testing::Test {
protected:
    void SetUp() override {
        // Points the cache into the test's scratch folder before a read can start, so no copy from
        // another test is found there.
        container::SetAsyncReadCacheFolder(folder / "cache");
        host = std::make_shared<testsupport::FakeContainer>();
    }
    void TearDown() override {
        // The order matters: the control goes first, then the server, and then the workers are
        // waited for. The cache folder and the limit are put back last, because a worker still
        // running could otherwise meet settings other than those of its test.
        if (host->Loaded())
            host->Unload();
        host.reset();
        server.Stop();
        WorkersEnd();
        container::SetAsyncReadCacheFolder(std::nullopt);
        container::SetAsyncReadLimit(std::nullopt);
    }
    // Shows the host and pumps once, so the control is up before the first read. The returned
    // reference is good only while the control stays in the host, where it goes by the name
    // "reader".
    ReadingControl& Add() {
        ReadingControl& c = host->Controls().Add<ReadingControl>(u"reader", {0, 0, 1500, 1500});
        host->Show();
        headless.Pump();
        return c;
    }
    // Returns the full path as UTF-16, ready to be passed as a read's target. A failed write is
    // reported, but the test goes on.
    std::u16string Write(const char* name, const Bytes& bytes) {
        std::filesystem::path p = folder / name;
        EXPECT_TRUE(base::WriteFileBytes(p, bytes.data(), bytes.size()));
        return base::FromPath(p);
    }
    static std::u16string U(const std::string& s) { return base::Utf8ToUtf16(s); }
    // Counts completions since `notices` was last cleared, and `count` is a minimum. The result is
    // false when the pump gives up before that many have come.
    bool Completed(ReadingControl& c, int count = 1) {
        return headless.PumpUntil([&] { return c.Completions() >= count; });
    }
    // Every worker has ended (within a bound), and what they posted is in.
    bool WorkersEnd() {
        const bool ended = headless.PumpUntil([] { return container::AsyncReadsRunning() == 0; });
        // The count of running reads can reach zero while the last notices are still queued, so
        // one more pump delivers them. Without it, a check of the exact number of notices could
        // run too early.
        headless.Pump();
        return ended;
    }

    // First, so that it is removed last, after all that may write into it.
    testsupport::TestFolder scratch{"async_read"};
    // Must stay below `scratch`: members are initialised in the order they are declared, and this
    // one calls scratch.Path().
    const std::filesystem::path folder = scratch.Path();
    display::Headless headless;
    std::shared_ptr<testsupport::FakeContainer> host;
    testsupport::HttpServer server;
};

TEST_F(AsyncRead, FilesAndHttpAddressesCompleteWithTheirBytesOnTheThreadThatAsked) {
    ReadingControl& c = Add();
    const Bytes data = Pattern(300000); // several network chunks
    server.Serve("/data.bin", data);
    const std::u16string path = Write("data.bin", data);
    struct Case {
        std::u16string target;
        std::vector<int32_t> firstAndLastCodes;
    };
    const Case cases[] = {
        {path, {container::vbAsyncStatusCodeBeginDownloadData, container::vbAsyncStatusCodeEndDownloadData}},
        {u"file://" + path,
         {container::vbAsyncStatusCodeBeginDownloadData, container::vbAsyncStatusCodeEndDownloadData}},
        {U(server.Url("/data.bin")),
         {container::vbAsyncStatusCodeConnecting, container::vbAsyncStatusCodeEndDownloadData}},
    };
    for (const Case& k : cases) {
        // Without this, the completion of the case before would satisfy Completed() at once, and
        // the checks would look at the old read.
        c.notices.clear();
        c.AsyncRead(k.target, container::vbAsyncTypeByteArray, u"data");
        EXPECT_TRUE(c.notices.empty()) << "nothing is told before the loop runs";
        ASSERT_TRUE(Completed(c)) << base::Utf16ToUtf8(k.target);
        ASSERT_TRUE(c.Last().value);
        EXPECT_EQ(*c.Last().value, data);
        EXPECT_EQ(c.Last().property, u"data");
        std::vector<int32_t> codes = c.Codes();
        // With a single code, front() and back() would be the same entry and the comparison below
        // would say nothing about the order.
        ASSERT_GE(codes.size(), 2u);
        EXPECT_EQ((std::vector<int32_t>{codes.front(), codes.back()}), k.firstAndLastCodes);
        for (const auto& n : c.notices)
            EXPECT_EQ(n.thread, std::this_thread::get_id());
    }
    // Of the three cases only the HTTP one may reach the server, and it must ask just once.
    EXPECT_EQ(server.Requests("/data.bin"), 1);
}

TEST_F(AsyncRead, AFailedReadReportsTheErrorStatusThenCompletesWithoutBytes) {
    ReadingControl& c = Add();
    server.Serve("/cut.bin", testsupport::HttpServer::Answer{200, Pattern(5000), false, 100});
    server.Serve("/gone.bin", testsupport::HttpServer::Answer{404, Pattern(20)});
    testsupport::HttpServer refusing;
    const std::string refused = refusing.Url("/x.gif");
    refusing.Stop(); // the port now refuses connections
    // Three network failures and two file failures: a cut answer, a 404, a refused connection, a
    // path that does not exist, and a folder in place of a file. All five must end in the same
    // way.
    for (const std::u16string& target :
         {U(server.Url("/cut.bin")), U(server.Url("/gone.bin")), U(refused),
          std::u16string(u"/nonexistent/dir/none.gif"), base::FromPath(folder)}) {
        c.notices.clear();
        c.AsyncRead(target, container::vbAsyncTypeByteArray, u"p");
        ASSERT_TRUE(Completed(c)) << base::Utf16ToUtf8(target);
        EXPECT_EQ(c.Codes().back(), container::vbAsyncStatusCodeError) << base::Utf16ToUtf8(target);
        EXPECT_FALSE(c.Last().value) << "Value raises the read's error: " << base::Utf16ToUtf8(target);
    }
}

TEST_F(AsyncRead, ARequestThatCannotStartRaisesAtOnce) {
    ReadingControl& c = Add();
    struct Case {
        std::u16string target;
        int32_t type;
    };
    for (const Case& k : {Case{u"", container::vbAsyncTypeByteArray}, Case{u"ftp://127.0.0.1/a.gif", 2},
                          Case{u"mailto:a@b", 2}, Case{u"/tmp/a.gif", container::vbAsyncTypePicture},
                          Case{u"/tmp/a.gif", container::vbAsyncTypeFile}}) {
        // The error has to come out of the AsyncRead call itself and not as a later notice, so
        // nothing is pumped here. ADD_FAILURE is reached only when the call returns normally.
        try {
            c.AsyncRead(k.target, k.type, u"p");
            ADD_FAILURE() << base::Utf16ToUtf8(k.target) << " started";
        } catch (const base::ErrorInfo& e) {
            EXPECT_EQ(e.Number(), 5);
        }
    }
    EXPECT_EQ(container::AsyncReadsRunning(), 0);
}

TEST_F(AsyncRead, ACancelWhileTheServerHoldsTheAnswerEndsTheWorkerAndTellsNothingMore) {
    ReadingControl& c = Add();
    testsupport::HttpServer::Answer held{200, Pattern(100)};
    held.held = true;
    server.Serve("/held.bin", held);
    server.Serve("/other.bin", Pattern(10));
    c.AsyncRead(U(server.Url("/held.bin")), container::vbAsyncTypeByteArray, u"held");
    c.AsyncRead(U(server.Url("/other.bin")), container::vbAsyncTypeByteArray, u"other");
    // Waits until the request has arrived, so that the cancel meets a read in progress and not one
    // that has yet to reach the server.
    ASSERT_TRUE(server.WaitForRequests("/held.bin", 1, 10s));
    c.CancelAsyncRead(u"held");
    // The worker ends while the answer is still held, and the other read goes on.
    ASSERT_TRUE(WorkersEnd());
    ASSERT_EQ(c.Completions(), 1);
    EXPECT_EQ(c.Last().property, u"other");
    // The cancelled read may have told that it was connecting before the cancel. Any other code
    // under its name would mean that it went on afterwards.
    for (const auto& n : c.notices)
        EXPECT_TRUE(n.property == u"other" || n.code == container::vbAsyncStatusCodeConnecting)
            << "after the cancel";
    // Releasing the held answer must not add a notice, so the count is taken before the release
    // and compared after a pump.
    const std::size_t before = c.notices.size();
    server.Release();
    headless.Pump();
    EXPECT_EQ(c.notices.size(), before);
}

TEST_F(AsyncRead, ANewReadOfAPropertyReplacesTheOneUnderWay) {
    ReadingControl& c = Add();
    testsupport::HttpServer::Answer held{200, Pattern(100)};
    held.held = true;
    server.Serve("/held.bin", held);
    c.AsyncRead(U(server.Url("/held.bin")), container::vbAsyncTypeByteArray, u"p");
    ASSERT_TRUE(server.WaitForRequests("/held.bin", 1, 10s));
    // Uses the property name of the read still held. The held answer is not released in this test,
    // so the first worker has to end because it was replaced.
    c.AsyncRead(Write("b.bin", Pattern(7)), container::vbAsyncTypeByteArray, u"p");
    ASSERT_TRUE(WorkersEnd());
    ASSERT_EQ(c.Completions(), 1);
    // Seven bytes can only be the file's content, as the held answer has a hundred.
    EXPECT_EQ(*c.Last().value, Pattern(7));
}

TEST_F(AsyncRead, AControlEndingDuringAReadIsToldNothingAndTheWorkerEnds) {
    ReadingControl& c = Add();
    testsupport::HttpServer::Answer held{200, Pattern(100)};
    held.held = true;
    server.Serve("/held.bin", held);
    int told = 0;
    c.onProgress = [&](container::AsyncProperty&) { ++told; };
    c.AsyncRead(U(server.Url("/held.bin")), container::vbAsyncTypeByteArray, u"a");
    c.AsyncRead(U(server.Url("/held.bin")), container::vbAsyncTypeByteArray, u"b");
    ASSERT_TRUE(server.WaitForRequests("/held.bin", 2, 10s));
    // Each read has told one notice by now, so both are known to the control when it is removed.
    ASSERT_TRUE(headless.PumpUntil([&] { return told == 2; })) << "both reads are connecting";
    // Ends the control that `c` refers to, so `c` must not be used below this line.
    host->Controls().Remove(u"reader");
    ASSERT_TRUE(WorkersEnd()) << "the answers are still held";
    server.Release();
    headless.Pump();
}

TEST_F(AsyncRead, AnswersBeyondTheLimitFail) {
    ReadingControl& c = Add();
    container::SetAsyncReadLimit(1000);
    // One byte over the limit of 1000; /fits.bin below has exactly 1000 and must succeed, so the
    // limit itself is still allowed.
    server.Serve("/announced.bin", Pattern(1001));
    testsupport::HttpServer::Answer unannounced{200, Pattern(300000)};
    // Without an announced length, the excess can be noticed only while the bytes arrive, so this
    // covers a different check from /announced.bin.
    unannounced.noLength = true;
    server.Serve("/unannounced.bin", unannounced);
    server.Serve("/fits.bin", Pattern(1000));
    for (const std::u16string& target : {U(server.Url("/announced.bin")), U(server.Url("/unannounced.bin")),
                                         Write("big.bin", Pattern(1001))}) {
        c.notices.clear();
        c.AsyncRead(target, container::vbAsyncTypeByteArray, u"p");
        ASSERT_TRUE(Completed(c)) << base::Utf16ToUtf8(target);
        EXPECT_FALSE(c.Last().value) << base::Utf16ToUtf8(target);
        // Even a read that fails for its size must not report more bytes than the limit allows.
        EXPECT_LE(c.Last().bytesRead, 1000);
    }
    c.notices.clear();
    c.AsyncRead(U(server.Url("/fits.bin")), container::vbAsyncTypeByteArray, u"p");
    ASSERT_TRUE(Completed(c));
    ASSERT_TRUE(c.Last().value);
    EXPECT_EQ(c.Last().value->size(), 1000u);
}

TEST_F(AsyncRead, AFailedNetworkReadTakesTheCachedCopyWhenAsked) {
    ReadingControl& c = Add();
    // A server of its own, held by pointer, so that it can be ended halfway through the test while
    // the fixture's server stays up.
    auto origin = std::make_unique<testsupport::HttpServer>();
    origin->Serve("/pic.gif", Pattern(64));
    const std::u16string url = U(origin->Url("/pic.gif"));
    // This read succeeds over the network and leaves the copy that the first case of the loop
    // takes.
    c.AsyncRead(url, container::vbAsyncTypeByteArray, u"p", container::vbAsyncReadGetFromCacheIfNetFail);
    ASSERT_TRUE(Completed(c));
    ASSERT_TRUE(c.Last().value);
    origin.reset(); // the address now refuses
    struct Case {
        int32_t options;
        bool fromCache;
    };
    for (const Case k : {Case{container::vbAsyncReadGetFromCacheIfNetFail, true}, Case{0, false}}) {
        c.notices.clear();
        c.AsyncRead(url, container::vbAsyncTypeByteArray, u"p", k.options);
        ASSERT_TRUE(Completed(c));
        // Compares whole optionals: with the cache option the 64 bytes must be there, and without
        // it there must be no value at all.
        EXPECT_EQ(c.Last().value, k.fromCache ? std::optional<Bytes>(Pattern(64)) : std::nullopt)
            << k.options;
        const std::vector<int32_t> codes = c.Codes();
        // The bool counts as 1 or 0, so a read served from the cache tells of the cached copy
        // exactly once and reports no error, while the other reports one error and no cached copy.
        EXPECT_EQ(std::count(codes.begin(), codes.end(), container::vbAsyncStatusCodeUsingCachedCopy),
                  k.fromCache);
        EXPECT_EQ(std::count(codes.begin(), codes.end(), container::vbAsyncStatusCodeError), !k.fromCache);
    }
}

// The network library is opened at the first network read; where it is missing
// the read fails with the loader's reason and files are still read. In a
// process of its own, as the library is opened once per process.
TEST_F(AsyncRead, WithoutTheNetworkLibraryANetworkReadFailsAndFilesStillRead) {
    // This style runs the test binary again for the child. A plain fork would inherit a library
    // that an earlier test had already opened, and the absent name would then have no effect.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child exits with 0 only if the network read completed without a value and the file read
    // then gave its ten bytes. The notices are not cleared in between, so the second wait asks for
    // two completions. _Exit leaves at once, without TearDown or destructors.
    EXPECT_EXIT(
        {
            container::SetNetworkLibraryForTest("libcurl-absent.so.4");
            ReadingControl& c = Add();
            server.Serve("/a.bin", Pattern(10));
            std::u16string status;
            c.onProgress = [&](container::AsyncProperty& p) {
                // Keeps the text of the error status. The child prints it to stderr, where the
                // pattern at the end looks for the loader's reason with the absent library's name.
                if (p.StatusCode == container::vbAsyncStatusCodeError)
                    status = p.Status;
            };
            c.AsyncRead(U(server.Url("/a.bin")), container::vbAsyncTypeByteArray, u"net");
            const bool netDone = Completed(c);
            const bool netFailed = netDone && !c.Last().value;
            c.AsyncRead(Write("a.bin", Pattern(10)), container::vbAsyncTypeByteArray, u"file");
            const bool fileRead = Completed(c, 2) && c.Last().value == Pattern(10);
            std::fprintf(stderr, "status: %s\n", base::Utf16ToUtf8(status).c_str());
            std::_Exit(netFailed && fileRead ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "status: The network library could not be loaded: .*libcurl-absent");
}

TEST(AsyncReadCache, AnEntryGivesItsBytesOnlyForItsOwnAddress) {
    const Bytes bytes = Pattern(40);
    const Bytes entry = container::MakeCacheEntry("http://127.0.0.1:1/a", bytes);
    EXPECT_EQ(container::ReadCacheEntry(entry, "http://127.0.0.1:1/a"), bytes);
    EXPECT_FALSE(container::ReadCacheEntry(entry, "http://127.0.0.1:1/b"));
    // An address length beyond the file, and a file cut inside its header.
    Bytes wrong = entry;
    // Changes one byte of the header and leaves the rest of the entry whole, so the refusal has to
    // come from checking the length.
    wrong[3] = 0x7F;
    EXPECT_FALSE(container::ReadCacheEntry(wrong, "http://127.0.0.1:1/a"));
    // Three bytes end before the header byte changed above, so the reader must check the size
    // before it reads the length.
    EXPECT_FALSE(container::ReadCacheEntry(Bytes(entry.begin(), entry.begin() + 3), "http://127.0.0.1:1/a"));
}

} // namespace
