#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine (as root) and runs every test: the native suite, the same
# suite under AddressSanitizer and UndefinedBehaviorSanitizer, and the Windows build under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=$(nproc 2>/dev/null || echo 2)

if [ "$(id -u)" = 0 ] && [ "${KESTRUNE_SKIP_INSTALL:-0}" != 1 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends \
    cmake make g++ libgtest-dev googletest pkg-config ca-certificates >/dev/null
fi

build() { # dir, extra cmake args...
  local dir=$1; shift
  cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$dir" -j"$jobs" >/dev/null
}

echo "== native"
build build/native
ctest --test-dir build/native -j"$jobs" --output-on-failure

echo "== native, address and undefined-behaviour sanitizers"
build build/sanitize -DKESTRUNE_SANITIZE=ON
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build/sanitize -j"$jobs" --output-on-failure

if [ -x scripts/test-wine.sh ]; then
  echo "== Windows build under Wine"
  scripts/test-wine.sh
fi
