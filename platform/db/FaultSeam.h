// A seam for tests: makes the engine's file operations fail as a locked, full
// or damaged disk would.
//
// Every database file of the process is reached through a pass-through file
// layer. While a `ScopedFault` lives, the chosen operation on files whose path
// contains `pathPart` fails after `skip` successful calls: Busy makes taking a
// lock fail as if another process held it, Full makes writes fail for lack of
// space, Corrupt makes reads return damaged bytes. Faults do not nest.
#pragma once

#include <string>

namespace db {

enum class FaultKind { Busy, Full, Corrupt };

struct FaultPlan {
    FaultKind kind = FaultKind::Full;
    std::u16string pathPart; // empty: every file
    int skip = 0;            // calls that succeed before the first failure
};

class ScopedFault {
public:
    explicit ScopedFault(const FaultPlan& plan);
    ~ScopedFault();
    ScopedFault(const ScopedFault&) = delete;
    ScopedFault& operator=(const ScopedFault&) = delete;
    // Failures produced so far.
    int Hits() const;
};

} // namespace db
