#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine (as root) and runs every test:
#   1. the core's unit and scenario tests, natively;
#   2. the same under AddressSanitizer and UndefinedBehaviorSanitizer;
#   3. the fuzz targets, each for a bounded time ($KESTRUNE_FUZZ_SECONDS, 30 by default);
#   4. everything cross-built with MinGW-w64 and run under Wine: the core suite, the Windows
#      front end's tests and the comparison of our profile-file code with Windows' own;
#   5. the settings file's crash and fault tests through the real Windows code under Wine;
#   6. the end-to-end tests of kestrune.exe under Wine on a virtual display.
# Every stage runs; the script fails at the end if any stage failed.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=$(nproc 2>/dev/null || echo 2)

if [ "$(id -u)" = 0 ] && [ "${KESTRUNE_SKIP_INSTALL:-0}" != 1 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends \
    cmake make g++ libgtest-dev googletest pkg-config ca-certificates python3 \
    clang libclang-rt-14-dev >/dev/null || exit 1
fi

failed=()
stage() { # name, command...
  local name=$1; shift
  echo
  echo "== $name"
  if ! "$@"; then failed+=("$name"); fi
}

native() { # build dir, extra cmake args...
  local dir=$1; shift
  cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null &&
    cmake --build "$dir" -j"$jobs" >/dev/null &&
    ctest --test-dir "$dir" -j"$jobs" --output-on-failure
}

stage "native" native build/native
stage "sanitizers" env ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  bash -c 'cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTRUNE_SANITIZE=ON >/dev/null &&
           cmake --build build/sanitize -j'"$jobs"' >/dev/null &&
           ctest --test-dir build/sanitize -j'"$jobs"' --output-on-failure'
stage "fuzzing" bash scripts/fuzz.sh "${KESTRUNE_FUZZ_SECONDS:-30}"
stage "Windows build under Wine" bash scripts/test-wine.sh
stage "settings file crash and faults under Wine" bash scripts/test-crash-wine.sh
stage "end to end under Wine" bash scripts/test-e2e.sh

echo
((${#failed[@]})) && echo "failed: ${failed[*]}"
echo "stages: $((6 - ${#failed[@]})) passed, ${#failed[@]} failed"
((${#failed[@]} == 0))
