#!/usr/bin/env bash
# End-to-end tests of kestrune.exe under Wine: the real program on a virtual X display, in a
# fresh Wine prefix with a Chinese locale and a virtual desktop with a taskbar, driven through
# its windows by tests/e2e's driver as a user would drive it.
#   scripts/test-e2e.sh              build into build-mingw/ and run every case
#   scripts/test-e2e.sh CASE...      run only the cases named (as in the table below)
#   KESTRUNE_BUILD_DIR=/tmp/b scripts/test-e2e.sh
#   KESTRUNE_E2E_KEEP=1 keeps the logs and the prefix of a run that passed as well
#   KESTRUNE_E2E_PREBUILT=1 runs the binaries already in the build directory, without building
#   KESTRUNE_SOAK_SECONDS=1800 KESTRUNE_SOAK_TOGGLES=1000 scripts/test-e2e.sh soak
#                    the long run: half an hour, the icon toggled a thousand times (the test
#                    command runs it for 60 s with 50 toggles)
# Every case starts a fresh program in a fresh session (its own wineserver); the program lies
# in a folder with a Chinese name, or in the root of a drive mapped for the case. What the
# program asks of the system is read from Wine's relay trace, limited to the power calls.
# Prints PASS or FAIL per case and ends with "N passed, M failed"; exits non-zero on a failure.
set -uo pipefail

# shellcheck source=lib-wine.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib-wine.sh"

# The cases and their order come from the driver (kestrune_e2e.exe list). A case's program lies
# in a folder named in Chinese (cn) unless named here: uni is a folder whose name code page 936
# cannot hold, root a drive's root; a case named here runs once per place.
declare -A KESTRUNE_E2E_WHERE=(
    [startup-settings]="cn root uni"
    [settings-save]="cn root uni"
    [absent-action]="cn root"
    [alarm]="cn root uni"
    [bad-ini-long-value]="root"
)
# Cases this script prepares or judges in a way of their own, below; each must be a case of the
# driver, and weekly-restarted must come right after weekly-restart.
KESTRUNE_E2E_SPECIAL=(weekly-restart weekly-restarted time-zone planted-dll settings-unwritable
    session-end soak)
KESTRUNE_E2E_RELAY="ExitWindowsEx;SetSuspendState;ShutdownBlockReasonCreate;ShutdownBlockReasonDestroy"
KESTRUNE_E2E_TRACE="-all,+pid,+timestamp,+relay"

# Cases that wait on real time (a countdown, a one-minute wait) and share no window or file with
# another case: they run side by side with the others, in lanes of their own, each lane with its
# own Wine prefix (a copy of the prepared one), so its own wineserver, and its own virtual
# display; each case in its own folder, as every case. Placed in a drive's root they run in the
# main lane: the root is named alike in every prefix, and a program's Windows path tells the
# cases apart. A case that makes a folder unwritable, changes the zone, ends the session or
# needs the case before it stays in the main lane. KESTRUNE_E2E_LANES sets the lanes besides the
# main one: 1 by default, 0 runs every case in the main lane, one after another.
# Only cases that leave the cores idle go beside the others: the two minutes of /idle, which
# moves the pointer on its own display every ten seconds (its wineserver counts only its own
# input, and lists only its own processes), and the quiet minutes of /network. With the soak
# beside them, which works the windows for a minute, the countdown's power request missed its
# window by tens of milliseconds on two busy cores.
KESTRUNE_E2E_SIDE_BY_SIDE=(cmd-idle cmd-network cmd-after-network)

e2e_side_by_side() { # NAME
    local c
    for c in "${KESTRUNE_E2E_SIDE_BY_SIDE[@]}"; do [[ $c == "$1" ]] && return 0; done
    return 1
}

e2e_fail_reason=""
e2e_locked="" # a folder made unwritable for the case that runs
e2e_lane_xvfb=() # the other lanes' virtual displays

e2e_lanes_stop() {
    local pid
    for pid in "${e2e_lane_xvfb[@]}"; do
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    e2e_lane_xvfb=()
}

# e2e_power_calls TRACE PID: the program's power calls as "SECONDS FUNCTION ARGS" lines.
e2e_power_calls() {
    grep -aE "^[0-9]+\.[0-9]+:$2:[0-9a-f]+:Call [A-Za-z0-9_]+\.(ExitWindowsEx|SetSuspendState)\(" \
        "$1" | sed -E 's/^([0-9]+\.[0-9]+):[^:]+:[^:]+:Call [A-Za-z0-9_]+\.([A-Za-z]+)\(([^)]*)\).*/\1 \2 \3/'
}

# The reason the program gives Windows for refusing the end of the session, as Wine's trace
# shows a wide string: "Kestrune软件正在运行，请先退出".
E2E_BLOCK_REASON='L"Kestrune\8f6f\4ef6\6b63\5728\8fd0\884c\ff0c\8bf7\5148\9000\51fa"'

# e2e_block_reason_calls TRACE PID: the program's ShutdownBlockReason calls as
# "Create WINDOW TEXT" and "Destroy WINDOW" lines.
e2e_block_reason_calls() {
    grep -aE "^[0-9]+\.[0-9]+:$2:[0-9a-f]+:Call user32\.ShutdownBlockReason(Create|Destroy)\(" "$1" |
        sed -E 's/.*ShutdownBlockReason(Create|Destroy)\(([0-9a-f]+)(,[0-9a-f]+ (L"[^"]*"))?\).*/\1 \2 \4/; s/ $//'
}

# e2e_block_reason_verdict TRACE PID: 0 when the program gave its main window the reason once
# and removed it from the same window before it ended, else 1 with e2e_fail_reason set.
e2e_block_reason_verdict() {
    local calls window
    calls="$(e2e_block_reason_calls "$1" "$2")"
    window="$(head -1 <<<"$calls" | cut -d' ' -f2)"
    if [[ $calls != "Create $window $E2E_BLOCK_REASON"$'\n'"Destroy $window" ]]; then
        e2e_fail_reason="block-reason calls: $(tr '\n' ';' <<<"$calls")"
        return 1
    fi
}

# e2e_reason_dropped_first TRACE PID: 0 when the program, before its ExitWindowsEx, withdrew its
# reason for refusing the end of the session (Windows 10 and 11 ask even for a forced end, and
# the program must not hold up its own), else 1 with e2e_fail_reason set.
e2e_reason_dropped_first() {
    local destroy exit
    destroy="$(grep -anE "^[0-9]+\.[0-9]+:$2:[0-9a-f]+:Call user32\.ShutdownBlockReasonDestroy\(" \
        "$1" | head -1 | cut -d: -f1)"
    exit="$(grep -anE "^[0-9]+\.[0-9]+:$2:[0-9a-f]+:Call [A-Za-z0-9_]+\.ExitWindowsEx\(" "$1" |
        head -1 | cut -d: -f1)"
    [[ -z $exit ]] && return 0
    if [[ -z $destroy ]] || ((destroy > exit)); then
        e2e_fail_reason="the block reason was not withdrawn before ExitWindowsEx"
        return 1
    fi
}

# e2e_running WINEXE: whether a process of the prefix runs that program (Wine shows a
# program's Windows path as the process's first argument).
e2e_running() {
    local f arg0
    for f in /proc/[0-9]*/cmdline; do
        { IFS= read -r -d '' arg0 <"$f"; } 2>/dev/null || continue
        [[ $arg0 == "$1" ]] && return 0
    done
    return 1
}

# e2e_process_gone WINEXE: waits up to ten seconds until no process runs the program.
e2e_process_gone() {
    local i
    for i in $(seq 50); do
        e2e_running "$1" || return 0
        sleep 0.2
    done
    return 1
}

# e2e_verdict OUT TRACE WINEXE: 0 when the case passed, else 1 with e2e_fail_reason set.
e2e_verdict() {
    local out="$1" trace="$2" winexe="$3"
    e2e_fail_reason=""
    if grep -q '^@fail ' "$out"; then
        e2e_fail_reason="$(grep -m1 '^@fail ' "$out" | cut -c7-)"
        return 1
    fi
    local pid
    pid="$(grep -m1 '^@pid ' "$out" | cut -d' ' -f2)"
    if [[ -z $pid ]]; then
        e2e_fail_reason="the driver did not start the program"
        return 1
    fi
    local calls expected
    calls="$(e2e_power_calls "$trace" "$pid")"
    expected="$(grep -m1 '^@power ' "$out" | cut -c8-)"
    if [[ -z $expected ]]; then
        if [[ -n $calls ]]; then
            e2e_fail_reason="unexpected power request: $(head -1 <<<"$calls")"
            return 1
        fi
    else
        # "FUNCTION ARGS between FROM_MS TO_MS"
        local func args from to
        read -r func args _ from to <<<"$expected"
        if [[ -z $calls ]]; then
            e2e_fail_reason="no power request; expected $func($args)"
            return 1
        fi
        if (($(wc -l <<<"$calls") != 1)); then
            e2e_fail_reason="$(wc -l <<<"$calls") power requests: $(tr '\n' ';' <<<"$calls")"
            return 1
        fi
        local at cfunc cargs
        read -r at cfunc cargs <<<"$calls"
        if [[ $cfunc != "$func" || $cargs != "$args" ]]; then
            e2e_fail_reason="power request $cfunc($cargs), expected $func($args)"
            return 1
        fi
        local ms
        ms="$(awk -v s="$at" 'BEGIN { printf "%d", s * 1000 + 0.5 }')"
        if ((ms < from || ms > to)); then
            e2e_fail_reason="$func($args) came at $ms ms, expected between $from and $to"
            return 1
        fi
        [[ $func == ExitWindowsEx ]] && ! e2e_reason_dropped_first "$trace" "$pid" && return 1
    fi
    if grep -q '^@pass$' "$out"; then
        return 0
    fi
    if grep -q '^@await-end$' "$out" && [[ -n $expected ]]; then
        # The forced request ended the session: the program is gone with the driver.
        if ! e2e_process_gone "$winexe"; then
            e2e_fail_reason="the program still runs after its power request"
            return 1
        fi
        return 0
    fi
    e2e_fail_reason="the driver ended without a verdict"
    return 1
}

# e2e_unwritable DIR on|off: makes the folder unwritable even for root (which Wine runs as
# here, and which no permission stops), or writable again.
e2e_unwritable() {
    if [[ $2 == on ]]; then chattr +i "$1"; else chattr -i "$1" 2>/dev/null || true; fi
}

# e2e_server_rss PREFIX: the resident memory in KB of the wineserver of that prefix.
e2e_server_rss() {
    local pid
    for pid in $(pgrep wineserver); do
        if tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qx "WINEPREFIX=$1"; then
            ps -o rss= -p "$pid" | tr -d ' '
            return
        fi
    done
}

# e2e_fresh_session: ends every process of the prefix (all of them ours) and its wineserver.
e2e_fresh_session() {
    timeout 30 wineserver -k >/dev/null 2>&1
    timeout 30 wineserver -w >/dev/null 2>&1
}

# e2e_plan DRIVER: "NAME WHERE" per run, in the driver's order of cases. Prints nothing and
# fails when the driver lists no cases, or when a case this script names is not among them.
e2e_plan() {
    local names name where bad=0
    names="$(WINEDEBUG=-all timeout 60 wine "$1" list | tr -d '\r')"
    if [[ -z $names ]]; then
        kst_log "the driver listed no cases"
        return 1
    fi
    for name in "${!KESTRUNE_E2E_WHERE[@]}" "${KESTRUNE_E2E_SPECIAL[@]}" \
        "${KESTRUNE_E2E_SIDE_BY_SIDE[@]}"; do
        if ! grep -qx -- "$name" <<<"$names"; then
            kst_log "scripts/test-e2e.sh names a case the driver does not have: $name"
            bad=1
        fi
    done
    if [[ $(grep -A1 -x weekly-restart <<<"$names" | tail -1) != weekly-restarted ]]; then
        kst_log "the driver does not list weekly-restarted right after weekly-restart"
        bad=1
    fi
    ((bad)) && return 1
    while read -r name; do
        for where in ${KESTRUNE_E2E_WHERE[$name]:-cn}; do
            echo "$name $where"
        done
    done <<<"$names"
}

# e2e_case TAG NAME WHERE: runs one case in the prefix $prefix on $DISPLAY, with the program
# and the driver of e2e_main, and prints its PASS or FAIL line; fails when the case failed.
e2e_case() {
    local tag=$1 name=$2 where=$3 started
    local unixdir winexe
    if [[ $name == weekly-restarted ]]; then
        # The program started again in the folder of the case before, after that case's
        # power-off ended the session.
        if [[ -z $last_unixdir ]]; then
            echo "FAIL $name: runs only right after weekly-restart"
            return 1
        fi
        unixdir=$last_unixdir
        winexe=$last_winexe
    elif [[ $where == root ]]; then
        unixdir="$work/drive-$tag"
        mkdir -p "$unixdir"
        ln -sfn "$unixdir" "$prefix/dosdevices/k:"
        winexe='K:\kestrune.exe'
    elif [[ $where == uni ]]; then
        # Korean, a German name and Vietnamese: none of them in code page 936.
        unixdir="$prefix/drive_c/e2e/$tag/도구 Jörg ệ"
        mkdir -p "$unixdir"
        winexe="C:\\e2e\\$tag\\도구 Jörg ệ\\kestrune.exe"
    else
        unixdir="$prefix/drive_c/e2e/$tag/测试目录"
        mkdir -p "$unixdir"
        winexe="C:\\e2e\\$tag\\测试目录\\kestrune.exe"
    fi
    [[ -f $unixdir/kestrune.exe ]] || cp "$program" "$unixdir/kestrune.exe"
    last_unixdir=$unixdir
    last_winexe=$winexe
    local limit=180 overrides="$WINEDLLOVERRIDES" zone="" within=()
    case $name in
    time-zone)
        # The case's session sees its own /etc/localtime, a copy the driver rewrites in place
        # to change the zone while the program runs; the machine's zone is untouched.
        zone="$work/zone-$tag"
        cp /usr/share/zoneinfo/Asia/Shanghai "$zone"
        within=(env -u TZ KESTRUNE_E2E_ZONE="Z:${zone//\//\\}"
            KESTRUNE_E2E_ZONE_NEXT='Z:\usr\share\zoneinfo\Asia\Tokyo'
            unshare -m --propagation private
            sh -c 'mount --bind "$0" /etc/localtime && exec "$@"' "$zone")
        ;;
    planted-dll)
        # Named like Windows libraries that are not known DLLs; Wine is told to search for
        # them as Windows does, beside the program first.
        cp "$KESTRUNE_BUILD_DIR/tests/e2e/kestrune_planted.dll" "$unixdir/uxtheme.dll"
        cp "$KESTRUNE_BUILD_DIR/tests/e2e/kestrune_planted.dll" "$unixdir/comctl32.dll"
        overrides="$overrides;uxtheme,comctl32=n,b"
        ;;
    settings-unwritable)
        printf '[\xb9\xd8\xbb\xfa\xca\xb1\xbc\xe4]\r\n\xd0\xa1\xca\xb1=7\r\n' \
            >"$unixdir/close.ini" # [关机时间] 小时=7
        e2e_locked=$unixdir
        e2e_unwritable "$e2e_locked" on || {
            echo "FAIL $name: cannot make $unixdir unwritable"
            return 1
        }
        ;;
    soak) limit=$((${KESTRUNE_SOAK_SECONDS:-60} * 2 + 180)) ;;
    esac

    e2e_fresh_session
    # The desktop starts untraced, before the case, so it belongs to no case's log.
    # The wineserver is started with it, within the case's own zone file where it has one:
    # the server tells every process the zone's bias.
    WINEDEBUG=-all timeout 90 "${within[@]}" wine "$driver" desktop >/dev/null 2>&1
    started=$SECONDS
    local sampler=""
    if [[ $name == soak ]]; then
        # The wineserver holds the program's windows, icons and other USER objects.
        (while sleep 30; do echo "$((SECONDS - started)) s: $(e2e_server_rss "$prefix") KB"; done) \
            >"$logs/$tag.wineserver" &
        sampler=$!
    fi
    # A failing case leaves the screen as it stood, as a bitmap.
    KESTRUNE_E2E_SHOT="Z:${logs//\//\\}\\$tag.bmp" WINEDEBUG="$KESTRUNE_E2E_TRACE" \
        WINEDLLOVERRIDES="$overrides" timeout "$limit" "${within[@]}" wine "$driver" "$name" \
        "$winexe" >"$logs/$tag.out" 2>"$logs/$tag.trace"
    if [[ -n $sampler ]]; then
        kill "$sampler" 2>/dev/null
        wait "$sampler" 2>/dev/null
        grep -a '^@soak ' "$logs/$tag.out" | cut -c7-
        echo "wineserver's resident memory: $(head -1 "$logs/$tag.wineserver"), last $(tail -1 "$logs/$tag.wineserver")"
    fi
    [[ -n $e2e_locked ]] && e2e_unwritable "$e2e_locked" off && e2e_locked=""
    if e2e_verdict "$logs/$tag.out" "$logs/$tag.trace" "$winexe" &&
        { [[ $name != session-end ]] || e2e_block_reason_verdict "$logs/$tag.trace" \
            "$(grep -m1 '^@pid ' "$logs/$tag.out" | cut -d' ' -f2)"; }; then
        printf 'PASS %-24s %-5s %3ss\n' "$name" "$where" $((SECONDS - started))
    else
        [[ -f $logs/$tag.bmp ]] && convert "$logs/$tag.bmp" "$logs/$tag.png" 2>/dev/null &&
            rm -f "$logs/$tag.bmp"
        printf 'FAIL %-24s %-5s %3ss  %s\n' "$name" "$where" $((SECONDS - started)) \
            "$e2e_fail_reason"
        return 1
    fi
}

e2e_main() {
    local selected=("$@")
    kst_install || return 1
    if [[ ${KESTRUNE_E2E_PREBUILT:-0} != 1 ]]; then
        kst_build "$KESTRUNE_BUILD_DIR" kestrune kestrune_e2e kestrune_dummy kestrune_planted >/dev/null || {
            kst_log "the cross build failed"
            return 1
        }
    fi
    local driver="$KESTRUNE_BUILD_DIR/tests/e2e/kestrune_e2e.exe"
    local program="$KESTRUNE_BUILD_DIR/kestrune.exe"

    local work
    work="$(mktemp -d /tmp/kestrune-e2e.XXXXXX)"
    local prefix="$work/prefix" logs="$work/logs"
    mkdir -p "$logs"
    kst_prefix "$prefix" 96 desktop
    # Only the power calls are traced, in every process started with the trace on.
    DISPLAY= wine reg add 'HKCU\Software\Wine\Debug' /v RelayInclude /d "$KESTRUNE_E2E_RELAY" \
        /f >/dev/null 2>&1
    e2e_fresh_session
    trap '[[ -d $WINEPREFIX ]] && e2e_fresh_session; kst_xvfb_stop; e2e_lanes_stop
        e2e_unwritable "$e2e_locked" off' EXIT

    local entries=()
    mapfile -t entries < <(e2e_plan "$driver") || true
    if ((${#entries[@]} == 0)); then
        kst_log "no cases to run"
        return 1
    fi
    local want
    for want in "${selected[@]}"; do
        if ! printf '%s\n' "${entries[@]}" | cut -d' ' -f1 | grep -qx -- "$want"; then
            kst_log "no case named $want"
            return 1
        fi
    done
    # Each run numbered in the driver's order, so its folder and logs are its own in every lane.
    local runs=() n=0 entry name where
    for entry in "${entries[@]}"; do
        read -r name where <<<"$entry"
        if ((${#selected[@]})) && ! printf '%s\n' "${selected[@]}" | grep -qx -- "$name"; then
            continue
        fi
        n=$((n + 1))
        runs+=("$(printf '%02d-%s-%s' "$n" "$name" "$where") $name $where")
    done
    local lanes=${KESTRUNE_E2E_LANES:-1} main=() side=() run tag
    for run in "${runs[@]}"; do
        read -r tag name where <<<"$run"
        if ((lanes > 0)) && [[ $where != root ]] && e2e_side_by_side "$name"; then
            side+=("$run")
        else
            main+=("$run")
        fi
    done
    ((${#side[@]})) || lanes=0
    ((lanes > ${#side[@]})) && lanes=${#side[@]}

    # The other lanes, each in a copy of the prepared prefix (its wineserver is its own) on a
    # display of its own, started one after another so no two take the same display.
    local l lane_pids=()
    for ((l = 1; l <= lanes; l++)); do
        cp -a "$prefix" "$work/prefix-lane$l"
        kst_xvfb || return 1
        e2e_lane_xvfb+=("$KESTRUNE_XVFB_PID")
        KESTRUNE_XVFB_PID=
        local mine=() i
        for ((i = l - 1; i < ${#side[@]}; i += lanes)); do mine+=("${side[i]}"); done
        (
            prefix="$work/prefix-lane$l"
            kst_wine_env "$prefix"
            trap 'e2e_fresh_session' EXIT
            for run in "${mine[@]}"; do
                read -r tag name where <<<"$run"
                e2e_case "$tag" "$name" "$where"
            done
        ) >"$work/lane$l.out" 2>&1 &
        lane_pids+=($!)
    done
    kst_wine_env "$prefix"
    kst_xvfb || return 1

    local passed=0 failed=0 last_unixdir="" last_winexe=""
    for run in "${main[@]}"; do
        read -r tag name where <<<"$run"
        if e2e_case "$tag" "$name" "$where"; then
            passed=$((passed + 1))
        else
            failed=$((failed + 1))
        fi
    done
    for ((l = 1; l <= lanes; l++)); do
        wait "${lane_pids[l - 1]}"
        echo "side by side, lane $l:"
        cat "$work/lane$l.out"
        passed=$((passed + $(grep -c '^PASS ' "$work/lane$l.out")))
        failed=$((failed + $(grep -c '^FAIL ' "$work/lane$l.out")))
        # A lane that ended without a line for each of its cases failed them.
        local lines
        lines=$(grep -c '^\(PASS\|FAIL\) ' "$work/lane$l.out")
        local want=0 i
        for ((i = l - 1; i < ${#side[@]}; i += lanes)); do want=$((want + 1)); done
        ((lines == want)) || failed=$((failed + want - lines))
    done

    e2e_fresh_session
    if ((failed)) || [[ ${KESTRUNE_E2E_KEEP:-0} == 1 ]]; then
        echo "logs, screenshots and prefix: $work"
    else
        rm -rf "$work"
    fi
    echo "$passed passed, $failed failed"
    ((failed == 0 && passed > 0))
}

if [[ "${BASH_SOURCE[0]}" == "$0" ]]; then
    e2e_main "$@"
fi
