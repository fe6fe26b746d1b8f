#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine (as root) and runs every test:
#   - every GBK literal's comment shows its bytes (tools/gbk_literal.py --check);
#   - the core's unit and scenario tests, natively;
#   - the same under AddressSanitizer and UndefinedBehaviorSanitizer;
#   - the seeded faults: each must make the native suite fail (scripts/mutants.py);
#   - the fuzz targets, each for a bounded time ($KESTRUNE_FUZZ_SECONDS, 30 by default);
#   - everything cross-built with MinGW-w64 and run under Wine: the core suite, the Windows
#     front end's tests and the comparison of our profile-file code with Windows' own;
#   - the settings file's crash and fault tests through the real Windows code under Wine;
#   - the end-to-end tests of kestrune.exe under Wine on a virtual display;
#   - the benchmark built and run once briefly (its figures are not checked, only that it runs).
# Every stage runs; the script fails at the end if any stage failed. Each stage's time is
# printed after it and all of them at the end; a line "-- part" within a stage starts a part of
# it (configure, build, run), which scripts/ci-times.py times.
set -uo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=lib-wine.sh
source scripts/lib-wine.sh

echo "-- install"
kst_install_packages "${KESTRUNE_NATIVE_PACKAGES[@]}" || exit 1

passed=0
failed=()
times=()
stage() { # name, command...
    local name=$1 started=$SECONDS verdict=passed
    shift
    echo
    echo "== $name"
    if "$@"; then
        passed=$((passed + 1))
    else
        failed+=("$name")
        verdict=FAILED
    fi
    echo "== $name: $verdict in $((SECONDS - started)) s"
    times+=("$(printf '%6d s  %s' $((SECONDS - started)) "$name")")
}

native() { # build dir, extra cmake args...
    local dir=$1
    shift
    echo "-- configure and build"
    kst_build_native "$dir" "$@" &&
        echo "-- run" &&
        ctest --test-dir "$dir" -j"$(nproc 2>/dev/null || echo 2)" --output-on-failure
}

# At -O1, as AddressSanitizer advises: the build takes about two thirds of -O2's time here and
# the suite runs as fast.
sanitized() (
    export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1
    native build/sanitize -DKESTRUNE_SANITIZE=ON "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g -DNDEBUG"
)

stage "GBK literals shown by their comments" python3 tools/gbk_literal.py --check
stage "native" native build/native
stage "sanitizers" sanitized
stage "seeded faults" python3 scripts/mutants.py
stage "fuzzing" bash scripts/fuzz.sh "${KESTRUNE_FUZZ_SECONDS:-30}"
stage "Windows build under Wine" bash scripts/test-wine.sh
# The driver and the writer are built in the native and cross builds above: same configurations.
stage "settings file crash and faults under Wine" env KESTRUNE_CRASH_NATIVE_BUILD="$PWD/build/native" \
    KESTRUNE_CRASH_MINGW_BUILD="$KESTRUNE_BUILD_DIR" bash scripts/test-crash-wine.sh
stage "end to end under Wine" bash scripts/test-e2e.sh
stage "bench builds and runs once" env KESTRUNE_BENCH_BRIEF=1 KESTRUNE_BENCH_MINGW_BUILD="$KESTRUNE_BUILD_DIR" \
    KESTRUNE_BENCH_DIR="$PWD/build/bench" bash scripts/bench.sh

echo
echo "stage times:"
printf '%s\n' "${times[@]}"
echo
((${#failed[@]})) && echo "failed: ${failed[*]}"
echo "stages: $passed passed, ${#failed[@]} failed"
((${#failed[@]} == 0))
