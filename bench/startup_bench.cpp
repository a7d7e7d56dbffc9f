// The program's start-up, as a whole process: `ferlan FILE` spawned on an
// X server (Xvfb, the SDL backend) until the first frame of its main window,
// loaded with the project and painted, has gone to the screen - beside
// opening the same file alone through the project store in this process.
// The program says when that frame went out through its first-frame trace
// (FERLAN_TRACE_FIRST_FRAME, a FIFO here); ending it is left out. Projects of
// 100,000 and of 100 price rows in one unit. Interleaved pair (Pair.h): the
// ratio is start-up / open.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Pair.h"
#include "app/core/ProjectStore.h"
#include "app/core/mdlMain.h"
#include "app/core/tests/SqlScripts.h"
#include "app/ui/AppMain.h"
#include "platform/base/Files.h"
#include "platform/base/Numbers.h"
#include "platform/base/Text.h"
#include "platform/db/Connection.h"
#include "platform/db/PreparedStatement.h"
#include "testing/Desktop.h"

namespace {

using ferlan::test::DatabaseFromSql;

// A project of one unit of `rows` computed rows, saved to `file`.
void MakeProject(int rows, const std::u16string& file) {
    ferlan::ProjectStore store(ferlan::AppMain::ModelConnection(), ferlan::mdlMain::DatabaseKey());
    store.CreateNew();
    db::Connection& c = store.DataConn();
    const std::u16string unit = c.ExecuteScalar(u"SELECT CCKey FROM CCMain").AsText();
    c.Execute(u"UPDATE CCMain SET CCPercent=5");
    db::Transaction t(c);
    db::PreparedStatement insert = c.PrepareStatement(
        u"INSERT INTO CCPrices (CCKey, RecordKey, SortedNo, DH, Title, Unit, ProvideMethod, Quantities, "
        u"BudgetPrice, CurrentPrice, Percent, CalcDelta, CtrlDelta, BillDelta) VALUES "
        u"(?, ?, ?, ?, ?, 't', '自购', ?, ?, ?, ?, ?, ?, ?)");
    for (int i = 1; i <= rows; ++i) {
        const double q = 1 + i % 97, budget = 100 + i % 13, current = budget * 1.08;
        insert.Execute({unit, u"R" + base::CStr(static_cast<int64_t>(i)), i, 1000000 + i,
                        u"材料" + base::CStr(static_cast<int64_t>(i)), q, budget, current, 8.0,
                        q * (current - budget), q * budget * 0.05,
                        q * (current - budget) - q * budget * 0.05});
    }
    t.Commit();
    store.Save(file);
}

// The program measured: this build's, or the one STARTUP_BENCH_PROGRAM names
// (another build's, to compare two builds at one time on one machine).
std::string Program() {
    const char* other = std::getenv("STARTUP_BENCH_PROGRAM");
    return other && *other ? other : FERLAN_PROGRAM;
}

struct Setting {
    std::filesystem::path folder;
    std::map<int, std::u16string> files; // by rows
    std::filesystem::path trace;         // the FIFO the program notes its first frame in
    int traceFd = -1;
    // Left to end with the process: its stop resets the window manager, whose
    // windows' statics are gone by the time this setting is; the X server it
    // started ends with this process (the child's death signal).
    testsupport::DesktopSession& desk = *new testsupport::DesktopSession;
    std::string why;

    Setting() {
        folder =
            std::filesystem::temp_directory_path() / ("ferlan_startup_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder / "app");
        base::SetAppPath(folder / "app");
        ferlan::AppMain::SetConnections(DatabaseFromSql("model.sql"), DatabaseFromSql("infoprices.sql"));
        for (int rows : {100, 100000}) {
            files[rows] = base::FromPath(folder / ("rows" + std::to_string(rows) + ".tc"));
            MakeProject(rows, files[rows]);
        }
        trace = folder / "first-frame";
        // Read and write, so that the FIFO never reads as ended between two
        // programs and the program's open never waits for a reader.
        if (::mkfifo(trace.c_str(), 0600) == 0)
            traceFd = ::open(trace.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (traceFd < 0) {
            why = "no FIFO for the trace";
            return;
        }
        if (!desk.Start({.width = 1280, .height = 800})) {
            why = desk.Why();
            return;
        }
        // The program runs as a user starts it on this server: its own
        // choice of video and render driver.
        ::unsetenv("SDL_VIDEODRIVER");
        ::unsetenv("SDL_RENDER_DRIVER");
        ::unsetenv("FERLAN_DISPLAY");
        ::setenv("FERLAN_TRACE_FIRST_FRAME", trace.c_str(), 1);
        // One start untimed: the program's files come into the page cache.
        if (!Start(files[100]))
            why = "the program noted no first frame: " + Errors();
    }
    ~Setting() {
        if (traceFd >= 0)
            ::close(traceFd);
        ::unsetenv("FERLAN_TRACE_FIRST_FRAME");
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    std::string Errors() const {
        std::error_code ec;
        const auto size = std::filesystem::file_size(folder / "program.err", ec);
        if (ec)
            return {};
        std::string text(size, '\0');
        if (std::FILE* f = std::fopen((folder / "program.err").c_str(), "rb")) {
            text.resize(std::fread(text.data(), 1, text.size(), f));
            std::fclose(f);
        }
        return text;
    }

    // Spawns the program on `file` and waits (bounded) for its trace line;
    // the milliseconds from the spawn to the line, the program's own
    // milliseconds since main in `inMain`. The program is ended after.
    std::optional<double> Start(const std::u16string& file, double* inMain = nullptr) {
        char drain[256];
        while (::read(traceFd, drain, sizeof drain) > 0) {
        }
        testsupport::ChildProcess program;
        const auto start = std::chrono::steady_clock::now();
        if (!program.Start({Program(), base::Utf16ToUtf8(file)}, false, (folder / "program.err").string()))
            return std::nullopt;
        std::string line;
        const auto bound = start + std::chrono::seconds(60);
        while (line.find('\n') == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                bound - std::chrono::steady_clock::now());
            if (left.count() <= 0 || program.Poll())
                return std::nullopt;
            pollfd p{traceFd, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 200))) > 0) {
                char buffer[256];
                const ssize_t n = ::read(traceFd, buffer, sizeof buffer);
                if (n > 0)
                    line.append(buffer, static_cast<std::size_t>(n));
            }
        }
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        program.Stop();
        if (line.rfind("first frame ", 0) != 0)
            return std::nullopt;
        if (inMain)
            *inMain = std::strtod(line.c_str() + 12, nullptr);
        return ms;
    }
};

Setting& Shared() {
    static Setting setting;
    return setting;
}

void BM_StartupAgainstOpenPair(benchmark::State& state) {
    Setting& s = Shared();
    if (!s.why.empty()) {
        state.SkipWithError(s.why.c_str());
        return;
    }
    const std::u16string& file = s.files.at(static_cast<int>(state.range(0)));
    std::vector<double> inMain;
    bool failed = false;
    benchpair::RunTimedPair(
        state,
        [&] {
            double mainMs = 0;
            const std::optional<double> ms = s.Start(file, &mainMs);
            if (!ms) {
                failed = true;
                return 0.0;
            }
            inMain.push_back(mainMs);
            return *ms;
        },
        [&] {
            ferlan::ProjectStore store(ferlan::AppMain::ModelConnection(), ferlan::mdlMain::DatabaseKey());
            bool upgraded = false;
            // The keys the program derives in its new process: not those
            // this process derived when it wrote the file or opened it last.
            db::ForgetDerivedKeys();
            return benchpair::MillisecondsOf([&] { store.OpenFile(file, upgraded); });
        });
    if (failed)
        state.SkipWithError(("the program noted no first frame: " + s.Errors()).c_str());
    // The program's own share, from its main to the frame; the rest of the
    // spawn's time is the loader's and the process's making.
    state.counters["in_main_ms"] = benchpair::Median(inMain);
}
BENCHMARK(BM_StartupAgainstOpenPair)
    ->Arg(100000)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

} // namespace
