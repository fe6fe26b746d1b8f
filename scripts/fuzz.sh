#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (address and undefined-behaviour sanitizers) and runs
# each for a bounded time; fails when any target finds a crash, a sanitizer report, a broken
# invariant or a hang.
#
#   scripts/fuzz.sh [SECONDS [TARGET...]]
#
# SECONDS per target: the first argument, else $KESTRUNE_FUZZ_SECONDS, else 30. TARGETs are
# profile, text, ico and gbk (all by default). Each run starts from the committed seeds in
# fuzz/corpus/<target> and from what earlier runs found in $KESTRUNE_FUZZ_BUILD/corpus/<target>,
# and adds to the latter; inputs that fail are saved in $KESTRUNE_FUZZ_BUILD/artifacts.
# Targets run $KESTRUNE_JOBS at a time (2 by default), each on one core for its whole time.
# Extra libFuzzer flags can be passed in $KESTRUNE_FUZZ_FLAGS.
# With KESTRUNE_FUZZ_COVERAGE=1 the corpora are replayed afterwards through a build with
# source-based coverage, and llvm-cov reports the lines and branches reached in the code each
# target is about.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
seconds=${1:-${KESTRUNE_FUZZ_SECONDS:-30}}
shift || true
targets=("$@")
((${#targets[@]})) || targets=(profile text ico gbk)
build=${KESTRUNE_FUZZ_BUILD:-$root/build/fuzz}
jobs=${KESTRUNE_JOBS:-2}

if ! [[ $seconds =~ ^[0-9]+$ ]] || ((seconds == 0)); then
    echo "usage: scripts/fuzz.sh [SECONDS [TARGET...]]" >&2
    exit 2
fi

echo "== building the fuzz targets (clang) in $build"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DKESTRUNE_FUZZ=ON -DKESTRUNE_TESTS=OFF \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$jobs" --target kestrune_fuzzers >/dev/null

for t in "${targets[@]}"; do
    if [[ ! -x "$build/fuzz/${t}_fuzz" ]]; then
        echo "unknown fuzz target: $t" >&2
        exit 2
    fi
done

# fuzz_one TARGET: one target's run; its exit code in $build/logs/TARGET.rc.
fuzz_one() {
    local t=$1 exe="$build/fuzz/$1_fuzz" corpus="$build/corpus/$1" artifacts="$build/artifacts"
    local log="$build/logs/$1.log" dict=() rc=0
    mkdir -p "$corpus" "$artifacts" "$(dirname "$log")"
    rm -f "$build/logs/$t.rc"
    [[ -f $root/fuzz/$t.dict ]] && dict=(-dict="$root/fuzz/$t.dict")
    # -timeout: an input that runs 10 s counts as a hang. Leak checks stay on.
    # shellcheck disable=SC2086
    "$exe" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
        -artifact_prefix="$artifacts/$t-" "${dict[@]}" ${KESTRUNE_FUZZ_FLAGS:-} \
        "$corpus" "$root/fuzz/corpus/$t" >"$log" 2>&1 || rc=$?
    echo "$rc" >"$build/logs/$t.rc"
}

# As many targets at a time as there are jobs: each is one process on one core, and each still
# runs its whole time.
running=0
for t in "${targets[@]}"; do
    echo "== fuzzing $t for ${seconds}s"
    fuzz_one "$t" &
    running=$((running + 1))
    if ((running >= jobs)); then
        wait -n || true
        running=$((running - 1))
    fi
done
wait

failed=()
summary=()
for t in "${targets[@]}"; do
    log="$build/logs/$t.log"
    rc=$(cat "$build/logs/$t.rc" 2>/dev/null || echo 1)
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n1)
    cov=$(grep -Eo 'cov: [0-9]+ ft: [0-9]+' "$log" | tail -n1 || true)
    corp=$(grep -Eo 'corp: [0-9]+/[0-9]+[a-zA-Z]*' "$log" | tail -n1 || true)
    summary+=("$(printf '%-8s executions %-10s %-20s %s' "$t" "${execs:-?}" "${cov:-cov: ?}" "${corp:-}")")
    if ((rc != 0)); then
        failed+=("$t")
        echo "!! $t failed (exit $rc); log: $log" >&2
        grep -E 'INVARIANT BROKEN|ERROR: (AddressSanitizer|libFuzzer|LeakSanitizer)|runtime error|SUMMARY|Test unit written' \
            -A4 "$log" | head -n 40 >&2 || true
    fi
done

echo "== fuzzing results (${seconds}s per target)"
printf '%s\n' "${summary[@]}"

if [[ ${KESTRUNE_FUZZ_COVERAGE:-0} == 1 ]]; then
    cbuild=$build-coverage
    echo "== coverage of the corpora (build in $cbuild)"
    CC=clang CXX=clang++ cmake -S "$root" -B "$cbuild" -DKESTRUNE_FUZZ=ON -DKESTRUNE_TESTS=OFF \
        -DKESTRUNE_FUZZ_COVERAGE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$cbuild" -j"$jobs" --target kestrune_fuzzers >/dev/null
    declare -A sources=(
        [profile]="src/settings/profile.cpp src/settings/settings_file.cpp"
        [text]="src/text/text.cpp"
        [ico]="src/ui/ico.cpp"
        [gbk]="src/text/gbk.cpp")
    for t in "${targets[@]}"; do
        rm -f "$cbuild/$t".profraw
        LLVM_PROFILE_FILE="$cbuild/$t.profraw" "$cbuild/fuzz/${t}_fuzz" -runs=0 \
            "$build/corpus/$t" "$root/fuzz/corpus/$t" >/dev/null 2>&1
        llvm-profdata merge -sparse "$cbuild/$t.profraw" -o "$cbuild/$t.profdata"
        # shellcheck disable=SC2086
        (cd "$root" && llvm-cov report "$cbuild/fuzz/${t}_fuzz" -instr-profile="$cbuild/$t.profdata" \
            ${sources[$t]}) | awk -v t="$t" '$1 !~ /^(Filename|-+|TOTAL)$/ && NF >= 13 {
                f = $1; sub(".*/", "", f)
                printf "%-8s %-18s lines %s (%s of %s missed), branches %s (%s of %s missed)\n",
                    t, f, $10, $9, $8, $13, $12, $11 }'

    done
fi
if ((${#failed[@]})); then
    echo "fuzzing found failures in: ${failed[*]} (inputs in $build/artifacts)" >&2
    exit 1
fi
