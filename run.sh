#!/usr/bin/env bash
# ./run.sh [project.tc]: installs what is missing, builds the release build
# and starts Ferlan on the desktop (SDL backend) with the project, or with the
# sample project when none is given.
#
# Without a display the program runs under a private Xvfb server: it opens the
# project, waits for the first painted main window, writes a screenshot of it
# and prints the screenshot's path; the server ends with the script.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps

launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
jobs=${FERLAN_JOBS:-$(nproc 2>/dev/null || echo 4)}
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DFERLAN_TESTS=OFF "${launcher[@]}" >/dev/null
cmake --build build/release -j "$jobs" >&2

program="$PWD/build/release/bin/ferlan"
project="${1:-$PWD/build/release/bin/samples/sample.tc}"
if [ -e "$project" ]; then
  project="$(realpath "$project")"
fi

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec env FERLAN_DISPLAY=sdl "$program" "$project"
fi

# No display: a private X server on the first free display number.
number=""
for n in $(seq 90 199); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
    number=$n
    break
  fi
done
if [ -z "$number" ]; then
  echo "run.sh: no free X display number for Xvfb" >&2
  exit 1
fi
Xvfb ":$number" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true' EXIT
# The server is ready once its socket is there (bounded wait).
for _ in $(seq 1 100); do
  [ -S "/tmp/.X11-unix/X$number" ] && break
  if ! kill -0 "$server" 2>/dev/null; then
    echo "run.sh: Xvfb did not start" >&2
    exit 1
  fi
  sleep 0.1
done
if [ ! -S "/tmp/.X11-unix/X$number" ]; then
  echo "run.sh: Xvfb did not come up on :$number" >&2
  exit 1
fi

shot="$PWD/build/release/ferlan-screenshot.png"
rm -f "$shot"
echo "run.sh: no display here; running Ferlan under Xvfb :$number and taking a screenshot of its main window" >&2
DISPLAY=":$number" FERLAN_DISPLAY=sdl "$program" --screenshot "$shot" "$project"
