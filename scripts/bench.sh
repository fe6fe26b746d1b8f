#!/usr/bin/env bash
# Benchmarks kestrune.exe (C) against programs of ours built by the same toolchain with the
# same flags (bench/baseline.cpp) and measured in the same run: the bare baseline (A), the
# baseline with visual styles (B: kestrune.exe's manifest and the common controls it registers)
# and, for memory, B showing MainWindow's texts in their fonts (D). Start-up, peak memory, idle
# CPU and wake-ups under Wine, in rounds whose order rotates (A B C, B C A, C A B, ...), each
# reported as the ratios of one round: median, minimum, maximum; the size and imports of
# kestrune.exe; the core's instructions per second of program time under callgrind; the timing
# accuracy of every schedule on the simulated platform and under Wine. Prints the table with
# the machine it ran on, writes it to docs/benchmarks.md and the ratios as a plot to
# docs/benchmarks.png. On a fresh Debian 12 machine run it as root: it installs what it needs.
# It takes about ten minutes.
#   KESTRUNE_BENCH_DIR           work folder: builds, Wine prefix, results (/tmp/kestrune-bench)
#   KESTRUNE_BENCH_RUNS          start-up rounds (15)
#   KESTRUNE_BENCH_MARK_RUNS     start-up runs of each program with its marks (8)
#   KESTRUNE_BENCH_IDLE_RUNS     idle rounds per state, shown and hidden (3)
#   KESTRUNE_BENCH_IDLE_SECONDS  length of one idle measurement (60)
#   KESTRUNE_BENCH_WEEKLY_RUNS   weekly schedules under Wine (5)
#   KESTRUNE_BENCH_SAVE_PAIRS  settings saves under Wine, one step against a replace per key (30)
#   KESTRUNE_BENCH_MINGW_BUILD   an existing release cross build (as scripts/lib-wine.sh's
#                                kst_build makes) to take kestrune.exe and its flags from
#   KESTRUNE_BENCH_BRIEF=1       one round of everything, a few seconds each, for the test
#                                command: it shows the benchmark still builds and runs to its
#                                table, printed but not written to docs/ (the figures of so short
#                                a run on a busy machine mean nothing)
set -euo pipefail

# shellcheck source=lib-wine.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib-wine.sh"

root="$KESTRUNE_ROOT"
work="${KESTRUNE_BENCH_DIR:-/tmp/kestrune-bench}"
startup_runs="${KESTRUNE_BENCH_RUNS:-15}"
mark_runs="${KESTRUNE_BENCH_MARK_RUNS:-8}"
idle_runs="${KESTRUNE_BENCH_IDLE_RUNS:-3}"
idle_seconds="${KESTRUNE_BENCH_IDLE_SECONDS:-60}"
weekly_runs="${KESTRUNE_BENCH_WEEKLY_RUNS:-5}"
save_pairs="${KESTRUNE_BENCH_SAVE_PAIRS:-30}"
brief="${KESTRUNE_BENCH_BRIEF:-0}"
callgrind_short=100 callgrind_long=1100
if [[ $brief == 1 ]]; then
    startup_runs=1 mark_runs=1 idle_runs=1 idle_seconds=2 weekly_runs=1 save_pairs=2
    callgrind_short=10 callgrind_long=20
fi
jobs="${KESTRUNE_JOBS:-2}"
results="$work/results.txt"
log="$work/bench.log"

# ---- set-up --------------------------------------------------------------------------------

KESTRUNE_PACKAGES+=(g++ libgtest-dev valgrind python3 binutils-mingw-w64-x86-64 gnuplot-nox)
kst_install
mkdir -p "$work"
: >"$results"
: >"$log"
kst_log "work folder $work; details in $log"

machine() { printf 'machine\t%s\t%s\n' "$1" "$2" >>"$results"; }
record() { echo "$*" | tee -a "$log" >>"$results"; }
# The programs measured in one round, in the round's order: the first, rotated by the round.
rotation() { # round program...
    local r=$1
    shift
    local all=("$@") n=$#
    for ((j = 0; j < n; j++)); do echo "${all[(r + j) % n]}"; done
}

# ---- builds --------------------------------------------------------------------------------

# The program exactly as users build it: the release configuration of the cross build.
kst_log "building kestrune.exe"
mingw="${KESTRUNE_BENCH_MINGW_BUILD:-$work/mingw}"
[[ -n ${KESTRUNE_BENCH_MINGW_BUILD:-} ]] ||
    cmake -S "$root" -B "$mingw" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DKESTRUNE_TESTS=OFF >>"$log"
cmake --build "$mingw" -j"$jobs" --target kestrune >>"$log"
exe="$mingw/kestrune.exe"

# The baseline with kestrune.exe's own compile and link flags, read from its build; the driver
# likewise, but as a console program.
flags="$mingw/CMakeFiles/kestrune.dir/flags.make"
cxx_flags="$(sed -n 's/^CXX_DEFINES = //p; s/^CXX_FLAGS = //p' "$flags" | tr '\n' ' ')"
link_cmd="$(sed -n 's/ -Wl,--whole-archive.*//p' "$mingw/CMakeFiles/kestrune.dir/link.txt")"
read -r -a link <<<"$link_cmd"
read -r -a cflags <<<"$cxx_flags"
bin="$work/bin"
mkdir -p "$bin"
kst_log "building the baseline and the driver with: ${link[*]} ${cflags[*]}"
"${link[@]}" "${cflags[@]}" -I"$root/src" "$root/bench/baseline.cpp" -o "$bin/baseline.exe"
x86_64-w64-mingw32-windres "$root/bench/baseline_styles.rc" -O coff -o "$bin/baseline_styles.o"
"${link[@]}" "${cflags[@]}" -I"$root/src" -DKESTRUNE_BASELINE_VISUAL_STYLES "$root/bench/baseline.cpp" \
    "$bin/baseline_styles.o" -o "$bin/styled.exe" -lcomctl32
# Where the start-up time goes: kestrune.exe and the styled baseline with their start-up marks
# (src/platform/win32/bench_marks.h).
"${link[@]}" "${cflags[@]}" -I"$root/src" -DKESTRUNE_BASELINE_VISUAL_STYLES -DKESTRUNE_BENCH_MARKS \
    "$root/bench/baseline.cpp" "$bin/baseline_styles.o" -o "$bin/styled_marks.exe" -lcomctl32
# kestrune.exe's marks are in its front end as well (the common controls, fonts, icons, window,
# controls, shown): a build of its own, in the release configuration.
mingw_marks="$work/mingw-marks"
cmake -S "$root" -B "$mingw_marks" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DKESTRUNE_TESTS=OFF -DKESTRUNE_BENCH_MARKS=ON >>"$log"
cmake --build "$mingw_marks" -j"$jobs" --target kestrune >>"$log"
cp "$mingw_marks/kestrune.exe" "$bin/kestrune_marks.exe"
console=()
for f in "${link[@]}"; do [[ $f == -mwindows ]] || console+=("$f"); done
"${console[@]}" "${cflags[@]}" "$root/bench/bench_driver.cpp" -o "$bin/bench_driver.exe" -lpsapi
# The core's libraries in build folder $1, every one the build made, as one group: the order in
# which they use each other is the build's to know (cmake/layers.cmake), not this script's.
core_libs() {
    printf '%s\n' -Wl,--start-group
    local lib
    for lib in "$1"/libkestrune_*.a; do
        case $lib in
        */libkestrune_sim.a | */libkestrune_scenario.a | */libkestrune_win32.a) ;;
        *) printf '%s\n' "$lib" ;;
        esac
    done
    printf '%s\n' -Wl,--end-group
}
mapfile -t mingw_core < <(core_libs "$mingw")
# A save of the settings, through the program's own Win32 platform and settings code.
"${console[@]}" "${cflags[@]}" -I"$root/src" "$root/bench/save_time.cpp" \
    "$mingw/libkestrune_win32.a" "${mingw_core[@]}" -ladvapi32 -o "$bin/save_time.exe"

# The core natively, for callgrind and the timing tests, in the release configuration too.
kst_log "building the core natively"
native="$work/native"
cmake -S "$root" -B "$native" -DCMAKE_BUILD_TYPE=Release -DKESTRUNE_TESTS=OFF >>"$log"
cmake --build "$native" -j"$jobs" --target kestrune_scenario >>"$log"
mapfile -t native_core < <(core_libs "$native")
native_flags=(-std=c++20 -O3 -DNDEBUG -I"$root/src" -I"$native/generated")
# The baseline showing MainWindow's texts, from the program's own window definitions.
g++ "${native_flags[@]}" "$root/bench/main_texts.cpp" "${native_core[@]}" -o "$bin/main_texts"
"$bin/main_texts" >"$bin/main_texts.h"
"${link[@]}" "${cflags[@]}" -DKESTRUNE_BASELINE_VISUAL_STYLES -DKESTRUNE_BASELINE_TEXTS -I"$bin" -I"$root/src" \
    "$root/bench/baseline.cpp" "$bin/baseline_styles.o" -o "$bin/texts.exe" -lcomctl32
g++ "${native_flags[@]}" "$root/bench/core_cost.cpp" "$native/libkestrune_scenario.a" \
    "$native/libkestrune_sim.a" "${native_core[@]}" -o "$bin/core_cost"
g++ "${native_flags[@]}" -I"$root/tests" "$root/tests/timing_test.cpp" "$root"/tests/support/*.cpp \
    "$native/libkestrune_scenario.a" "$native/libkestrune_sim.a" "${native_core[@]}" \
    -lgtest -lgtest_main -pthread \
    -o "$bin/timing_test"

# ---- the machine ---------------------------------------------------------------------------

machine "Date (UTC)" "$(date -u '+%Y-%m-%d %H:%M')"
machine "Commit" "$(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo unknown)$(
    git -C "$root" diff --quiet HEAD 2>/dev/null || echo ' with local changes')"
machine "Processor" "$(sed -n 's/^model name\s*: //p' /proc/cpuinfo | head -1), $(nproc) cores"
machine "Memory" "$(awk '/MemTotal/ {printf "%.1f GB", $2 / 1048576}' /proc/meminfo)"
machine "System" "$(. /etc/os-release && echo "$PRETTY_NAME"), Linux $(uname -r)"
machine "Wine" "$(wine --version 2>/dev/null)"
machine "Compilers" "$("${link[0]}" --version | head -1); $(g++ --version | head -1)"
machine "Load average at start" "$(cut -d' ' -f1-3 /proc/loadavg)"

# ---- size and imports ----------------------------------------------------------------------

imports="$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\s*DLL Name: //p' | sort -f | paste -sd,)"
# Windows' own DLLs: a system library of Windows by that name, and none of a toolchain's
# runtime DLLs (libstdc++-6, libgcc_s, libwinpthread-1) that a static program does without.
windows_dlls=" kernel32 user32 gdi32 advapi32 comctl32 comdlg32 shell32 shlwapi uxtheme msvcrt ole32 oleaut32 version winmm psapi imm32 ws2_32 "
only_windows=1
IFS=, read -r -a dlls <<<"$imports"
for dll in "${dlls[@]}"; do
    name="$(tr '[:upper:]' '[:lower:]' <<<"${dll%.*}")"
    [[ $windows_dlls == *" $name "* ]] || only_windows=0
done
record "sections $(x86_64-w64-mingw32-objdump -h "$exe" | while read -r n name size _; do
    [[ $n =~ ^[0-9]+$ ]] && printf '%s=%d ' "$name" "$((16#$size))"
done)"
record "size bytes=$(stat -c %s "$exe") icon_bytes=$(stat -c %s "$root/res/kestrune.ico")" \
    "imports=$imports only_windows=$only_windows"

# ---- the simulated platform ----------------------------------------------------------------

kst_log "callgrind: the core's instructions per second of program time"
short=$callgrind_short long=$callgrind_long
declare -A collected
for n in $short $long; do
    valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.$n" \
        --toggle-collect='kestrune::ui::Model::timerTick*' "$bin/core_cost" "$n" \
        >"$work/core_cost.$n" 2>>"$log"
    collected[$n]="$(sed -n 's/^summary: //p' "$work/callgrind.$n")"
done
ticks_short="$(sed -n 's/.*ticks=//p' "$work/core_cost.$short")"
ticks_long="$(sed -n 's/.*ticks=//p' "$work/core_cost.$long")"
record "callgrind per_second=$(((collected[$long] - collected[$short]) / (long - short)))" \
    "ticks_per_second=$(((ticks_long - ticks_short) / (long - short)))"
callgrind_annotate --inclusive=yes "$work/callgrind.$long" 2>/dev/null | head -40 >>"$log" || true

kst_log "timing tests on the simulated platform"
"$bin/timing_test" --gtest_output=json:"$work/timing.json" >>"$log" 2>&1 ||
    kst_log "a timing test failed (see $log)"

# ---- Wine ----------------------------------------------------------------------------------

prefix="$work/wineprefix"
kst_prefix "$prefix" 96 desktop
cleanup() {
    WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true
    kst_xvfb_stop
}
trap cleanup EXIT
kst_xvfb
kst_log "Wine prefix $prefix on display $DISPLAY"

# Each program in a folder of its own, as a user keeps it. kestrune.exe beside the close.ini that
# saving the settings writes (the warning lead set long in the folder of the weekly runs, so no
# run can come near the power action).
run="$work/run"
rm -rf "$run"
mkdir -p "$run/kestrune" "$run/baseline" "$run/styled" "$run/texts" "$run/weekly" "$run/kmarks" \
    "$run/smarks"
cp "$bin/kestrune_marks.exe" "$run/kmarks/kestrune.exe"
cp "$bin/styled_marks.exe" "$run/smarks/styled.exe"
cp "$exe" "$run/kestrune/"
cp "$exe" "$run/weekly/"
cp "$bin/baseline.exe" "$run/baseline/"
cp "$bin/styled.exe" "$run/styled/"
cp "$bin/texts.exe" "$run/texts/"
close_ini() { # lead seconds
    local y='\xd0\xc7\xc6\xda' # 星期
    printf '[\xb9\xd8\xbb\xfa\xc1\xd0\xb1\xed]\r\n' # [关机列表]
    printf "$y"'\xd2\xbb=N\r\n'"$y"'\xb6\xfe=N\r\n'"$y"'\xc8\xfd=N\r\n'"$y"'\xcb\xc4=N\r\n'
    printf "$y"'\xce\xe5=N\r\n'"$y"'\xc1\xf9=N\r\n'"$y"'\xc8\xd5=N\r\n'
    printf '[\xb9\xd8\xbb\xfa\xb2\xd9\xd7\xf7]\r\n\xb9\xd8\xbb\xfa\xb7\xbd\xca\xbd=1\r\n' # [关机操作]
    printf '[\xb9\xd8\xbb\xfa\xca\xb1\xbc\xe4]\r\n' # [关机时间]
    printf '\xd0\xa1\xca\xb1=21\r\n\xb7\xd6\xd6\xd3=0\r\n\xc3\xeb=0\r\n'
    printf '[\xcc\xe1\xd0\xd1\xca\xb1\xbc\xe4]\r\n\xc3\xeb=%s\r\n' "$1" # [提醒时间]
}
close_ini 30 >"$run/kestrune/close.ini"
close_ini 30 >"$run/kmarks/close.ini"
close_ini 600 >"$run/weekly/close.ini"

winpath() { local p="${1//\//\\}"; echo "Z:$p"; }
driver() { wine "$bin/bench_driver.exe" "$@" 2>>"$log" | tr -d '\r' || true; }
k="$(winpath "$run/kestrune/kestrune.exe")"
b="$(winpath "$run/baseline/baseline.exe")"
s="$(winpath "$run/styled/styled.exe")"
t="$(winpath "$run/texts/texts.exe")"
declare -A path=([baseline]="$b" [styled]="$s" [kestrune]="$k" [texts]="$t")

kst_log "warming the prefix up"
driver startup baseline "$b" >>"$log"
driver startup kestrune "$k" >>"$log"
driver startup styled "$s" >>"$log"

driver startup texts "$t" >>"$log"

# A round's results are kept whole or not at all: its ratios are taken within it.
kst_log "start-up: $startup_runs rounds"
for ((i = 0; i < startup_runs; i++)); do
    outs=()
    for p in $(rotation "$i" baseline styled kestrune); do
        outs+=("$(driver startup "$p" "${path[$p]}")")
    done
    if [[ $(printf '%s\n' "${outs[@]}" | grep -c '^startup .*clean_exit') == 3 ]]; then
        for o in "${outs[@]}"; do record "$o round=$i"; done
    else
        kst_log "a start-up run failed; round $i is left out (see $log)"
    fi
done

kst_log "start-up marks: $mark_runs runs of each, alternating"
rm -f "$run/kmarks/bench-marks.txt" "$run/smarks/bench-marks.txt"
for ((i = 0; i < mark_runs; i++)); do
    driver startup kestrune "$(winpath "$run/kmarks/kestrune.exe")" >>"$log"
    driver startup styled "$(winpath "$run/smarks/styled.exe")" >>"$log"
done
for p in kmarks smarks; do
    [[ -f $run/$p/bench-marks.txt ]] || continue
    name=kestrune
    [[ $p == smarks ]] && name=styled
    tr -d '\r' <"$run/$p/bench-marks.txt" | sed "s/^marks /marks program=$name /" >>"$results"
done

# Side by side over the same minute, the order of starting rotating from round to round.
for state in shown hidden; do
    kst_log "idle, $state: $idle_runs rounds of $idle_seconds s"
    for ((i = 0; i < idle_runs; i++)); do
        args=()
        for p in $(rotation "$i" baseline styled kestrune texts); do args+=("$p" "${path[$p]}"); done
        out="$(driver idle "$idle_seconds" "$state" "${args[@]}")"
        if [[ $(grep -c '^idle .*clean_exit' <<<"$out") == 4 ]]; then
            while read -r o; do record "$o round=$i"; done < <(grep '^idle ' <<<"$out")
        else
            kst_log "an idle run failed; round $i is left out (see $log)"
        fi
    done
done

kst_log "saving the settings under Wine: $save_pairs pairs"
wine "$bin/save_time.exe" "$save_pairs" 2>>"$log" | tr -d '\r' | grep '^save ' >>"$results" ||
    kst_log "the save timing failed (see $log)"

kst_log "weekly schedule under Wine: $weekly_runs runs"
for ((i = 0; i < weekly_runs; i++)); do
    # Each run from the same settings: switching the schedule on is remembered in close.ini.
    close_ini 600 >"$run/weekly/close.ini"
    out="$(driver weekly "$(winpath "$run/weekly/kestrune.exe")" 3)"
    if [[ $out == weekly* ]]; then record "$out"; else kst_log "a weekly run failed (see $log)"; fi
done
machine "Load average at end" "$(cut -d' ' -f1-3 /proc/loadavg)"

# ---- the table -----------------------------------------------------------------------------

python3 "$root/bench/report.py" "$results" "$work/timing.json" "$work/plot.dat" \
    >"$work/benchmarks.md"
docs="$root/docs"
[[ $brief == 1 ]] && docs="$work"
mkdir -p "$docs"
[[ $brief == 1 ]] || cp "$work/benchmarks.md" "$docs/benchmarks.md"
gnuplot -e "data='$work/plot.dat'; out='$docs/benchmarks.png'" "$root/bench/plot.gp" ||
    kst_log "the plot failed (see $log)"
cat "$work/benchmarks.md"
kst_log "written to $docs/benchmarks.md"
