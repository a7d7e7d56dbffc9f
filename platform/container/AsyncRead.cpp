// The container's asynchronous read: the workers that read files and network
// addresses, and the hand-off of what they learn to the control's thread.
#include "platform/container/AsyncRead.h"
#include "platform/container/AsyncReadLibrary.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/base/ByteReader.h"
#include "platform/base/ErrorInfo.h"
#include "platform/base/Files.h"
#include "platform/base/LateLibrary.h"
#include "platform/base/Text.h"
#include "platform/container/UserControl.h"
#include "platform/user/CrossThread.h"

namespace container {

namespace {

// The network library, opened at the first read of a network address: a start
// that reads none does not load it and all it needs.
struct CurlFunctions {
    // decltype only names each function's type and never calls it, so these members need curl's
    // header but put no reference to the library into the program.
    decltype(&curl_global_init) global_init = nullptr;
    decltype(&curl_global_cleanup) global_cleanup = nullptr;
    decltype(&curl_easy_init) easy_init = nullptr;
    decltype(&curl_easy_setopt) easy_setopt = nullptr;
    decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&curl_easy_strerror) easy_strerror = nullptr;
    decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&curl_multi_init) multi_init = nullptr;
    decltype(&curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&curl_multi_perform) multi_perform = nullptr;
    decltype(&curl_multi_poll) multi_poll = nullptr;
    decltype(&curl_multi_wakeup) multi_wakeup = nullptr;
    decltype(&curl_multi_info_read) multi_info_read = nullptr;
    decltype(&curl_multi_cleanup) multi_cleanup = nullptr;
};

// A result pair: either functions is set and every pointer in it is bound, or functions is null
// and why carries the text for the error message.
struct CurlLibrary {
    const CurlFunctions* functions = nullptr; // null where it could not be loaded
    std::string why;                          // then the loader's reason
};

// Read once, inside Curl(). A different name set after the first call of Curl() has no effect, so
// a test must set it before anything touches the network.
std::string& CurlSoname() {
    static std::string soname = "libcurl.so.4";
    return soname;
}

// Loaded once, by whichever thread asks first.
const CurlLibrary& Curl() {
    // Initialising a function-local static is guarded by the language, so two threads that arrive
    // together still load once. A failed load is remembered too: later reads get the same reason
    // and no new attempt is made.
    static const CurlLibrary library = [] {
        // Static because the returned CurlLibrary keeps a pointer to it after the lambda has
        // ended.
        static CurlFunctions f;
        CurlLibrary l;
        void* h = base::OpenLateLibrary(CurlSoname().c_str(), l.why);
        // The chain stops at the first name that does not bind, which leaves functions null. A
        // library too old to have one of the names, such as curl_multi_wakeup, therefore counts as
        // not loaded, and no caller meets a half-filled table.
        if (h && base::BindLateFunction(h, "curl_global_init", f.global_init, l.why) &&
            base::BindLateFunction(h, "curl_global_cleanup", f.global_cleanup, l.why) &&
            base::BindLateFunction(h, "curl_easy_init", f.easy_init, l.why) &&
            base::BindLateFunction(h, "curl_easy_setopt", f.easy_setopt, l.why) &&
            base::BindLateFunction(h, "curl_easy_getinfo", f.easy_getinfo, l.why) &&
            base::BindLateFunction(h, "curl_easy_strerror", f.easy_strerror, l.why) &&
            base::BindLateFunction(h, "curl_easy_cleanup", f.easy_cleanup, l.why) &&
            base::BindLateFunction(h, "curl_multi_init", f.multi_init, l.why) &&
            base::BindLateFunction(h, "curl_multi_add_handle", f.multi_add_handle, l.why) &&
            base::BindLateFunction(h, "curl_multi_remove_handle", f.multi_remove_handle, l.why) &&
            base::BindLateFunction(h, "curl_multi_perform", f.multi_perform, l.why) &&
            base::BindLateFunction(h, "curl_multi_poll", f.multi_poll, l.why) &&
            base::BindLateFunction(h, "curl_multi_wakeup", f.multi_wakeup, l.why) &&
            base::BindLateFunction(h, "curl_multi_info_read", f.multi_info_read, l.why) &&
            base::BindLateFunction(h, "curl_multi_cleanup", f.multi_cleanup, l.why)) {
            l.functions = &f;
        }
        return l;
    }();
    return library;
}

} // namespace

void SetNetworkLibraryForTest(const char* soname) {
    CurlSoname() = soname;
}

// One read: the control's side lives on its thread, the rest is shared with
// the worker.
struct AsyncTransfer {
    // The control's thread only: null once the read is cancelled or done.
    UserControl* owner = nullptr;
    std::u16string property;

    // Set on the control's thread or at program end, and read by the worker between steps. It is
    // never reset: a new read gets a new transfer.
    std::atomic<bool> cancelled{false};
    // Guards multi only. The worker clears multi under this lock before it destroys the handle, so
    // Cancel cannot wake a handle that is gone.
    std::mutex m;
    CURLM* multi = nullptr; // woken so that a network wait sees a cancel at once

    // The flag is set before the lock is taken, and that order closes the gap. If the worker has
    // not published multi yet, it sees the flag at its first loop test; if it has, the wakeup ends
    // its wait. Cancel does not wait for the worker to stop.
    void Cancel() {
        cancelled = true;
        std::lock_guard<std::mutex> lock(m);
        if (multi) {
            Curl().functions->multi_wakeup(multi);
        }
    }
};

// Runs on the control's thread: tells the control unless the read was cancelled.
void DeliverAsyncRead(const std::shared_ptr<AsyncTransfer>& transfer, AsyncProperty& prop, bool final);

namespace {

// InvalidCall is thrown at once by AsyncRead for arguments it refuses. ReadFailed comes later,
// from AsyncProperty::Value, when the handler asks for the bytes of a failed read.
constexpr int32_t ReadFailed = 7, InvalidCall = base::Err::InvalidProcedureCall;
// The least time between two progress reports of a network read, so that a fast transfer in many
// small pieces does not flood the control's thread with posts.
constexpr auto ProgressEvery = std::chrono::milliseconds(100);

// The worker threads: each is joined once it is done, at the next start, and
// every one still running is cancelled and joined as the program ends.
class Workers {
public:
    // All reads are cancelled before the first join, so they wind down side by side instead of one
    // after another. The library's global cleanup comes last, because no other thread may be
    // inside curl when it runs.
    ~Workers() {
        std::vector<Entry> left;
        {
            std::lock_guard<std::mutex> lock(m_);
            left = std::move(entries_);
        }
        for (Entry& e : left) {
            e.transfer->Cancel();
        }
        for (Entry& e : left) {
            e.thread.join();
        }
        if (curlReady_) {
            Curl().functions->global_cleanup();
        }
    }

    // Called on the control's thread. The body runs on a new thread, and the entry keeps the
    // transfer so that the destructor can still cancel it after the control has let go.
    template <class Body>
    void Start(std::shared_ptr<AsyncTransfer> transfer, bool network, Body body) {
        if (network) {
            // Global initialisation happens once, before the first network worker exists. That
            // worker can then read curlReady_ without a lock, since the write precedes the start
            // of its thread. A failure is final for the run of the program.
            std::call_once(curlOnce_, [&] {
                const CurlFunctions* curl = Curl().functions;
                curlReady_ = curl && curl->global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
            });
        }
        // Must come before the lock below: Reap locks m_ itself, and the mutex is not recursive.
        Reap();
        // Shared by the entry and the thread, since the entry may be moved inside the vector while
        // the thread runs.
        auto done = std::make_shared<std::atomic<bool>>(false);
        std::lock_guard<std::mutex> lock(m_);
        std::thread t([body = std::move(body), done]() mutable {
            body();
            *done = true;
        });
        entries_.push_back({std::move(transfer), std::move(done), std::move(t)});
    }

    // Counts again after reaping, because a worker may finish between the two steps. Such a worker
    // is left out of the number although its thread is not joined yet.
    int Running() {
        Reap();
        std::lock_guard<std::mutex> lock(m_);
        return static_cast<int>(
            std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !*e.done; }));
    }

    bool CurlReady() const { return curlReady_; }

private:
    struct Entry {
        std::shared_ptr<AsyncTransfer> transfer;
        std::shared_ptr<std::atomic<bool>> done;
        std::thread thread;
    };

    // Joins only threads whose done flag is set. That flag is the last thing a worker's function
    // writes, so each join is short. A finished thread stays in the list until the next Start or
    // Running call.
    void Reap() {
        std::vector<Entry> finished;
        {
            std::lock_guard<std::mutex> lock(m_);
            // Running entries move to the front and finished ones to the back. With A done, B
            // running and C done, the order becomes B, A, C; A and C are moved out and B stays.
            auto split = std::stable_partition(entries_.begin(), entries_.end(),
                                               [](const Entry& e) { return !*e.done; });
            std::move(split, entries_.end(), std::back_inserter(finished));
            entries_.erase(split, entries_.end());
        }
        // Joined outside the lock. Each thread must be joined before its entry is destroyed, as
        // destroying a joinable std::thread ends the program.
        for (Entry& e : finished) {
            e.thread.join();
        }
    }

    std::mutex m_;
    std::vector<Entry> entries_;
    std::once_flag curlOnce_;
    bool curlReady_ = false;
};

Workers& TheWorkers() {
    static Workers workers;
    return workers;
}

// 64 times 2^20, which is 67,108,864 bytes. The limit applies to files, network answers and cached
// copies alike.
constexpr std::size_t DefaultLimit = std::size_t{64} << 20;
std::atomic<std::size_t> limitBytes{DefaultLimit};

std::mutex& CacheFolderMutex() {
    static std::mutex m;
    return m;
}
std::optional<std::filesystem::path>& CacheFolderOverride() {
    static std::optional<std::filesystem::path> folder;
    return folder;
}

// The name depends on the address alone, so a later successful read of the same address overwrites
// its earlier copy.
std::filesystem::path CacheFile(std::string_view address) {
    // FNV-1a of the address names the file; the entry itself holds the
    // address, so that two addresses with one name never mix.
    uint64_t h = 14695981039346656037ull;
    // unsigned char keeps bytes above 127 of a UTF-8 address from being sign-extended, which would
    // flip the upper bits of the hash.
    for (unsigned char c : address) {
        h = (h ^ c) * 1099511628211ull;
    }
    // Sixteen hexadecimal digits, padded with zeros, and the closing null.
    char name[17];
    std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(h));
    return AsyncReadCacheFolder() / name;
}

// The address's scheme in lower case ("http"); empty for a path, a single
// letter before the colon being a drive.
std::u16string Scheme(std::u16string_view target) {
    const std::size_t colon = target.find(u':');
    if (colon == std::u16string_view::npos || colon < 2) {
        return {};
    }
    for (std::size_t i = 0; i < colon; ++i) {
        const char16_t c = base::ToLower(target[i]);
        const bool letter = c >= u'a' && c <= u'z';
        if (!letter && !(i > 0 && ((c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.'))) {
            return {};
        }
    }
    return base::LCase(target.substr(0, colon));
}

// The two slashes are required. "http:a" is thus no network address, and OtherScheme then reports
// it, so AsyncRead refuses it instead of looking for a file of that name.
bool IsNetworkAddress(std::u16string_view target) {
    const std::u16string scheme = Scheme(target);
    return (scheme == u"http" || scheme == u"https") && target.substr(scheme.size() + 1, 2) == u"//";
}

// A scheme other than file:, http: and https: ("ftp://", "mailto:").
bool OtherScheme(std::u16string_view target) {
    const std::u16string scheme = Scheme(target);
    return !scheme.empty() && scheme != u"file" && !IsNetworkAddress(target);
}

std::filesystem::path LocalPath(std::u16string_view target) {
    if (Scheme(target) == u"file") {
        target.remove_prefix(5);
        if (target.substr(0, 2) == u"//") {
            target.remove_prefix(2); // file:///a/b and file://localhost/a/b
            if (target.substr(0, 9) == u"localhost") {
                target.remove_prefix(9);
            }
        }
    }
    return base::ToPath(target);
}

// What one worker does, and how it tells the control's thread.
class Reader {
public:
    // Made on the control's thread: the limit and the cache file are taken there.
    Reader(std::shared_ptr<AsyncTransfer> transfer, AsyncProperty base, bool cacheOnFail,
           user::UiThreadPost post)
        : t_(std::move(transfer)), base_(std::move(base)), cacheOnFail_(cacheOnFail), post_(std::move(post)),
          limit_(AsyncReadLimit()), address_(base::Utf16ToUtf8(base_.Target)),
          cacheFile_(IsNetworkAddress(base_.Target) ? CacheFile(address_) : std::filesystem::path()) {}

    void Run() {
        if (IsNetworkAddress(base_.Target)) {
            ReadNetwork();
        } else {
            ReadFile();
        }
    }

private:
    // The posted call holds its own reference to the transfer, so the transfer outlives both the
    // worker and the control's list. The test here only spares a useless post; DeliverAsyncRead
    // tests again, as a cancel can come in between.
    void Tell(AsyncProperty p, bool final) {
        if (t_->cancelled) {
            return;
        }
        post_.Post([t = t_, p = std::move(p), final]() mutable { DeliverAsyncRead(t, p, final); });
    }
    void Progress(int32_t code, int64_t read, int64_t max) {
        AsyncProperty p = base_;
        p.StatusCode = code;
        p.BytesRead = read;
        p.BytesMax = max;
        Tell(std::move(p), false);
    }
    // Two messages go out: a last progress report and then the completion. The bytes are put in
    // only after the first one, so the copy made for it carries no data.
    void Succeed(std::vector<uint8_t> bytes) {
        AsyncProperty p = base_;
        p.StatusCode = vbAsyncStatusCodeEndDownloadData;
        p.BytesRead = p.BytesMax = static_cast<int64_t>(bytes.size());
        Tell(p, false);
        p.bytes = std::move(bytes);
        Tell(std::move(p), true);
    }
    // The completion event is raised for a failed read as well. The handler learns of the failure
    // from the status, or from the exception when it asks for Value.
    void Fail(std::u16string why, int64_t read) {
        AsyncProperty p = base_;
        p.StatusCode = vbAsyncStatusCodeError;
        p.Status = std::move(why);
        p.BytesRead = read;
        p.failed = true;
        Tell(p, false);
        Tell(std::move(p), true);
    }

    // A cancel does not interrupt the file read itself; the worker finishes it and Tell then drops
    // the result.
    void ReadFile() {
        std::filesystem::path path = LocalPath(base_.Target);
        if (auto problem = base::CheckFileToRead(path)) {
            Fail(base_.Target + u" " + problem->text, 0);
            return;
        }
        int64_t length = base::FileLength(path);
        // The negative length is ruled out first, because the cast to an unsigned type would turn
        // it into a huge number.
        if (length < 0 || static_cast<uint64_t>(length) > limit_) {
            Fail(u"The file is larger than a read takes.", 0);
            return;
        }
        Progress(vbAsyncStatusCodeBeginDownloadData, 0, length);
        std::optional<std::vector<uint8_t>> bytes = base::ReadFileBytes(path);
        // The size is tested again since the file may have grown after its length was taken.
        if (!bytes || bytes->size() > limit_) {
            Fail(u"The file could not be read.", 0);
            return;
        }
        Succeed(std::move(*bytes));
    }

    // Called by curl on the worker's thread for each piece of the body. Returning a count other
    // than the one offered makes curl stop with a write error. With a limit of 100 and 90 bytes
    // held, a piece of 20 makes 110 and is refused whole.
    static std::size_t Write(char* data, std::size_t size, std::size_t count, void* self) {
        auto& r = *static_cast<Reader*>(self);
        std::size_t n = 0;
        try {
            n = base::CheckedMul(size, count);
            if (base::CheckedAdd(r.received_.size(), n) > r.limit_) {
                r.tooLarge_ = true;
                return 0; // ends the transfer
            }
            // Growing the vector can throw. The catch below keeps the exception from passing
            // through curl's C code, and the read is then reported as too large.
            r.received_.insert(r.received_.end(), data, data + n);
        } catch (const std::exception&) {
            r.tooLarge_ = true;
            return 0;
        }
        auto now = std::chrono::steady_clock::now();
        // The first piece is reported at once as the beginning, later ones at most every 100 ms.
        // Some pieces therefore go unreported; the final report from Succeed gives the full size.
        if (!r.begun_ || now - r.lastProgress_ >= ProgressEvery) {
            // curl answers -1 when the server named no length. It is passed on as 0, so a BytesMax
            // of 0 beside a positive BytesRead means the total is unknown.
            curl_off_t max = -1;
            r.curl_->easy_getinfo(r.easy_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &max);
            r.Progress(r.begun_ ? vbAsyncStatusCodeDownloadingData : vbAsyncStatusCodeBeginDownloadData,
                       static_cast<int64_t>(r.received_.size()), max > 0 ? max : 0);
            r.begun_ = true;
            r.lastProgress_ = now;
        }
        return n;
    }
    static int Xfer(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
        return static_cast<Reader*>(self)->t_->cancelled ? 1 : 0; // non-zero aborts
    }

    void ReadNetwork() {
        const std::string& address = address_;
        Progress(vbAsyncStatusCodeConnecting, 0, 0);
        // Stays in place when a handle cannot be made or the loop ends without a finished message,
        // so those cases end in Fail and not in an empty success.
        CURLcode result = CURLE_FAILED_INIT;
        long status = 0;
        char error[CURL_ERROR_SIZE] = {};
        std::string noProxy = "localhost,127.0.0.1,::1";
        // Setting CURLOPT_NOPROXY makes curl ignore these environment variables, so their value is
        // joined to the list by hand. The first one that is set and not empty wins.
        for (const char* name : {"no_proxy", "NO_PROXY"}) {
            if (const char* more = std::getenv(name); more && *more) {
                noProxy = noProxy + "," + more;
                break;
            }
        }
        if (!TheWorkers().CurlReady()) {
            const CurlLibrary& curl = Curl();
            Fail(curl.functions ? base::Utf8ToUtf16(curl.functions->easy_strerror(CURLE_FAILED_INIT))
                                : u"The network library could not be loaded: " + base::Utf8ToUtf16(curl.why),
                 0);
            return;
        }
        curl_ = Curl().functions;
        easy_ = curl_->easy_init();
        CURLM* multi = easy_ ? curl_->multi_init() : nullptr;
        if (easy_ && multi) {
            curl_->easy_setopt(easy_, CURLOPT_URL, address.c_str());
            // Keeps curl from using signals for its timeouts, which does not go together with
            // several threads.
            curl_->easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
            // This machine's own addresses are never reached through a proxy.
            curl_->easy_setopt(easy_, CURLOPT_NOPROXY, noProxy.c_str());
            curl_->easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "http,https");
            // Redirects are held to the same two schemes, so an answer cannot lead the read to a
            // file: address.
            curl_->easy_setopt(easy_, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
            curl_->easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, 1L);
            curl_->easy_setopt(easy_, CURLOPT_MAXREDIRS, 5L);
            curl_->easy_setopt(easy_, CURLOPT_CONNECTTIMEOUT, 30L);
            // A server that stops sending for a minute has failed.
            curl_->easy_setopt(easy_, CURLOPT_LOW_SPEED_LIMIT, 1L);
            curl_->easy_setopt(easy_, CURLOPT_LOW_SPEED_TIME, 60L);
            // Turns an answer of 400 or above into CURLE_HTTP_RETURNED_ERROR, so that an error
            // page is not delivered as the data.
            curl_->easy_setopt(easy_, CURLOPT_FAILONERROR, 1L);
            // Stops a transfer whose announced length is over the limit before the body arrives.
            // Write covers answers that announce none.
            curl_->easy_setopt(easy_, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limit_));
            curl_->easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &Reader::Write);
            curl_->easy_setopt(easy_, CURLOPT_WRITEDATA, this);
            curl_->easy_setopt(easy_, CURLOPT_XFERINFOFUNCTION, &Reader::Xfer);
            curl_->easy_setopt(easy_, CURLOPT_XFERINFODATA, this);
            // Without this curl does not call Xfer at all.
            curl_->easy_setopt(easy_, CURLOPT_NOPROGRESS, 0L);
            curl_->easy_setopt(easy_, CURLOPT_ERRORBUFFER, error);
            curl_->multi_add_handle(multi, easy_);
            {
                // Published before the first test of cancelled; Cancel relies on this order.
                std::lock_guard<std::mutex> lock(t_->m);
                t_->multi = multi;
            }
            int running = 1;
            while (!t_->cancelled) {
                if (curl_->multi_perform(multi, &running) != CURLM_OK || running == 0) {
                    break;
                }
                // Waits for socket activity, a wakeup from Cancel or one second, whichever comes
                // first.
                curl_->multi_poll(multi, nullptr, 0, 1000, nullptr);
            }
            int left = 0;
            while (CURLMsg* msg = curl_->multi_info_read(multi, &left)) {
                if (msg->msg == CURLMSG_DONE) {
                    result = msg->data.result;
                }
            }
            // The result and the status must be fetched while the handle lives; both are needed
            // for the message after the cleanup.
            curl_->easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &status);
            {
                std::lock_guard<std::mutex> lock(t_->m);
                t_->multi = nullptr;
            }
            // curl wants this order: the easy handle leaves the multi handle before either one is
            // cleaned up.
            curl_->multi_remove_handle(multi, easy_);
        }
        if (multi) {
            curl_->multi_cleanup(multi);
        }
        if (easy_) {
            curl_->easy_cleanup(easy_);
            easy_ = nullptr;
        }
        // Placed after the cleanup, so a cancelled read frees its handles too, but leaves no copy
        // in the cache.
        if (t_->cancelled) {
            return;
        }
        if (result == CURLE_OK) {
            // Must precede Succeed, which moves received_ away.
            KeepCopy(address);
            Succeed(std::move(received_));
            return;
        }
        // An answer from the server, such as 404, never falls back to the copy, and neither does
        // one that was too large. When no usable copy exists, the original network failure is
        // reported.
        if (cacheOnFail_ && NetworkFailure(result)) {
            if (std::optional<std::vector<uint8_t>> copy = CachedCopy(address)) {
                Progress(vbAsyncStatusCodeUsingCachedCopy, 0, static_cast<int64_t>(copy->size()));
                Succeed(std::move(*copy));
                return;
            }
        }
        std::u16string why;
        // When Write refuses a piece, result is only a general write error, so the flag is what
        // leads to the right message.
        if (tooLarge_ || result == CURLE_FILESIZE_EXCEEDED) {
            why = u"The answer is larger than a read takes.";
        } else if (result == CURLE_HTTP_RETURNED_ERROR) {
            why = u"The server answered " + base::Utf8ToUtf16(std::to_string(status)) + u".";
        } else {
            why = base::Utf8ToUtf16(error[0] ? error : curl_->easy_strerror(result));
        }
        Fail(std::move(why), static_cast<int64_t>(received_.size()));
    }

    // The network, not the server's answer, failed.
    static bool NetworkFailure(CURLcode r) {
        switch (r) {
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_CONNECT:
        case CURLE_OPERATION_TIMEDOUT:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_GOT_NOTHING:
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
        case CURLE_PARTIAL_FILE:
            return true;
        default:
            return false;
        }
    }

    void KeepCopy(const std::string& address) {
        const std::filesystem::path& file = cacheFile_;
        if (base::CreateFolder(file.parent_path())) {
            std::vector<uint8_t> entry = MakeCacheEntry(address, received_);
            base::WriteFileBytes(file, entry.data(), entry.size()); // a copy not kept only costs the fallback
        }
    }

    std::optional<std::vector<uint8_t>> CachedCopy(const std::string& address) {
        const std::filesystem::path& file = cacheFile_;
        int64_t length = base::FileLength(file);
        // The entry is larger than its data by the address and the four length bytes. With a limit
        // of 100 and an address of 10 bytes, a file of up to 114 bytes is read.
        if (length < 0 || static_cast<uint64_t>(length) > limit_ + address.size() + 4) {
            return std::nullopt;
        }
        std::optional<std::vector<uint8_t>> bytes = base::ReadFileBytes(file);
        return bytes ? ReadCacheEntry(*bytes, address) : std::nullopt;
    }

    std::shared_ptr<AsyncTransfer> t_;
    AsyncProperty base_;
    bool cacheOnFail_;
    user::UiThreadPost post_;
    // Fixed when the reader is made, so a later SetAsyncReadLimit does not change what this read
    // accepts from its source.
    std::size_t limit_;
    // Members are initialised in the order declared here: address_ is made from base_, and
    // cacheFile_ from both. Moving them would read a member that is not made yet.
    std::string address_;
    std::filesystem::path cacheFile_;
    const CurlFunctions* curl_ = nullptr;
    CURL* easy_ = nullptr;
    std::vector<uint8_t> received_;
    bool tooLarge_ = false;
    bool begun_ = false;
    std::chrono::steady_clock::time_point lastProgress_{};
};

} // namespace

// The reference points into this object and ends with it, so a handler that wants the bytes for
// longer must copy them.
const std::vector<uint8_t>& AsyncProperty::Value() const {
    if (failed) {
        throw base::ErrorInfo(ReadFailed, Status.empty() ? u"The read failed." : Status, u"AsyncRead");
    }
    return bytes;
}

std::size_t AsyncReadLimit() {
    return limitBytes;
}

void SetAsyncReadLimit(std::optional<std::size_t> bytes) {
    limitBytes = bytes.value_or(DefaultLimit);
}

// Returns a copy, as the override may be replaced once the lock is released.
std::filesystem::path AsyncReadCacheFolder() {
    std::lock_guard<std::mutex> lock(CacheFolderMutex());
    return CacheFolderOverride() ? *CacheFolderOverride() : base::DataFolder() / "Cache";
}

void SetAsyncReadCacheFolder(std::optional<std::filesystem::path> folder) {
    std::lock_guard<std::mutex> lock(CacheFolderMutex());
    CacheFolderOverride() = std::move(folder);
}

// The layout is the address length in four bytes, lowest first, then the address, then the data.
// An address of 10 bytes starts the entry with 10, 0, 0, 0.
std::vector<uint8_t> MakeCacheEntry(std::string_view address, std::span<const uint8_t> bytes) {
    std::vector<uint8_t> entry;
    entry.reserve(4 + address.size() + bytes.size());
    const auto n = static_cast<uint32_t>(address.size());
    for (int i = 0; i < 4; ++i) {
        entry.push_back(static_cast<uint8_t>(n >> (8 * i)));
    }
    entry.insert(entry.end(), address.begin(), address.end());
    entry.insert(entry.end(), bytes.begin(), bytes.end());
    return entry;
}

// Gives nothing for a damaged or shortened entry, for one that holds another address, and for data
// over the current limit. The caller treats all of these as having no copy.
std::optional<std::vector<uint8_t>> ReadCacheEntry(std::span<const uint8_t> file, std::string_view address) {
    try {
        base::ByteReader r(file);
        const uint32_t n = r.U32();
        std::span<const uint8_t> stored = r.Take(n);
        if (!std::equal(stored.begin(), stored.end(), address.begin(), address.end())) {
            return std::nullopt;
        }
        std::span<const uint8_t> rest = r.Rest();
        if (rest.size() > AsyncReadLimit()) {
            return std::nullopt;
        }
        return std::vector<uint8_t>(rest.begin(), rest.end());
    } catch (const base::RefusedInput&) {
        return std::nullopt;
    }
}

int AsyncReadsRunning() {
    return TheWorkers().Running();
}

// --- the control's side ------------------------------------------------------------------

void UserControl::AsyncRead(std::u16string_view Target, int32_t AsyncType, std::u16string_view PropertyName,
                            int32_t AsyncReadOptions) {
    // The arguments are tested before anything is cancelled, so a refused call leaves a running
    // read of the same property alone.
    if (AsyncType != vbAsyncTypeByteArray) {
        throw base::ErrorInfo(InvalidCall, u"Only byte arrays are read asynchronously.", u"AsyncRead");
    }
    if (Target.empty() || OtherScheme(Target)) {
        throw base::ErrorInfo(InvalidCall, u"The path cannot be read.", u"AsyncRead");
    }
    // A new read of a property replaces the one under way.
    CancelAsyncRead(PropertyName);
    auto transfer = std::make_shared<AsyncTransfer>();
    transfer->owner = this;
    transfer->property = PropertyName;
    AsyncProperty base;
    base.PropertyName = PropertyName;
    base.Target = Target;
    const bool cacheOnFail = (AsyncReadOptions & vbAsyncReadGetFromCacheIfNetFail) != 0;
    user::UiThreadPost post = user::ThisThreadPost();
    // Taken before the worker starts and then held by the worker's function, so it lasts as long
    // as the read runs.
    user::UiThreadPost::OutsideWork outside = post.Expect();
    asyncReads_.push_back(transfer);
    const bool network = IsNetworkAddress(Target);
    TheWorkers().Start(
        transfer, network,
        [reader = std::make_shared<Reader>(transfer, std::move(base), cacheOnFail, post),
         outside = std::make_shared<user::UiThreadPost::OutsideWork>(std::move(outside))] { reader->Run(); });
}

// Names are compared exactly, including case. Clearing the owner also silences messages already
// posted but not yet handled.
void UserControl::CancelAsyncRead(std::u16string_view Property) {
    auto it = asyncReads_.begin();
    while (it != asyncReads_.end()) {
        if ((*it)->property == Property) {
            (*it)->owner = nullptr;
            (*it)->Cancel();
            it = asyncReads_.erase(it);
        } else {
            ++it;
        }
    }
}

// Returns without waiting. The workers hold their own references to the transfers, so clearing the
// list destroys nothing they still use.
void UserControl::CancelAllAsyncReads() {
    for (auto& t : asyncReads_) {
        t->owner = nullptr;
        t->Cancel();
    }
    asyncReads_.clear();
}

// Both owner and the list of reads are touched on the control's thread only, which is why they
// need no lock.
void DeliverAsyncRead(const std::shared_ptr<AsyncTransfer>& transfer, AsyncProperty& prop, bool final) {
    UserControl* owner = transfer->owner;
    if (!owner || transfer->cancelled) {
        return;
    }
    // A host that ends the control from inside an event raised here: the
    // control is released once its handler has returned.
    UserControl::BusyScope busy(*owner);
    if (final) {
        // The read is taken off the list before the event, so a handler that starts a new read of
        // the same property does not find and cancel this finished one.
        transfer->owner = nullptr;
        std::erase(owner->asyncReads_, transfer);
        owner->UserControl_AsyncReadComplete(prop);
    } else {
        owner->UserControl_AsyncReadProgress(prop);
    }
}

} // namespace container
