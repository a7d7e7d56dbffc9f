#!/usr/bin/env bash
# Installs what is missing, builds the test build (Debug, AddressSanitizer and
# UndefinedBehaviorSanitizer, warnings as errors) and runs every test.
# Arguments are passed to ctest, e.g. `./test.sh -L base`. FERLAN_JOBS sets the
# parallel jobs of the build and of ctest (default: the processors), as for
# ./run.sh.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps

jobs=${FERLAN_JOBS:-$(nproc 2>/dev/null || echo 4)}
cmake -S . -B build/test -G Ninja \
  -DCMAKE_BUILD_TYPE=Debug \
  -DFERLAN_SANITIZE=ON \
  -DFERLAN_WERROR=ON \
  -DFERLAN_TESTS=ON
cmake --build build/test -j "$jobs"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
cd build/test
status=0
ctest --output-on-failure -j "$jobs" "$@" || status=$?
if [ "$status" -ne 0 ]; then
  ../../scripts/failed-tests
fi
exit "$status"
