#!/usr/bin/env bash
# The settings file written through the real Win32 replaceFile, under Wine:
#  - a writer killed with SIGKILL at random moments ($KESTRUNE_CRASH_WINE_KILLS times, 100 by
#    default) always leaves close.ini byte for byte as it was before the interrupted write or
#    as that write makes it;
#  - with the file read-only, its folder and the file read-only, the rename refused (the file held
#    open by another program that does not share deleting) and the file locked (held open with
#    share mode 0), a save reports failure and leaves the file byte for byte as it was, and a
#    save after the fault is gone succeeds; in a read-only folder a writable file is written in
#    place.
# Builds into build/crash-wine (or $KESTRUNE_CRASH_WINE_DIR) with its own Wine prefix there;
# KESTRUNE_CRASH_NATIVE_BUILD and KESTRUNE_CRASH_MINGW_BUILD name build folders of the same
# configurations to build the driver and the writer in instead (the test command passes its own
# native and cross builds, so the core is not compiled again). Run
# as root, the Wine part runs as the unprivileged user nobody: root may write anywhere, and the
# permission faults would prove nothing.
set -euo pipefail

if [[ ${1:-} == --inner ]]; then
    # ---- The Wine part, as the user that runs the tests ----
    work=$2 kills=$3
    source "$(dirname "$0")/lib-wine.sh"
    home=$work/home
    export HOME=$home
    unset DISPLAY
    kst_prefix "$home/prefix" >/dev/null
    wineserver -p5 || true # one server for all the runs below; it ends 5 s after the last one
    exe=$work/mingw/tests/crash
    winpath() { printf 'Z:%s' "${1//\//\\}"; }
    fail() {
        echo "FAILED: $*" >&2
        exit 1
    }

    echo "== killing the Windows settings writer $kills times"
    dir="$home/files/设置" # a GBK folder name on the way, as a user's folder may have
    [[ -d $home/files ]] && chmod -R u+w "$home/files" # a failed run may have left a fault
    rm -rf "$home/files"
    mkdir -p "$dir"
    "$work/native/tests/crash/crash_driver" --file "$dir/close.ini" --kills "$kills" \
        --seconds 110 --start-timeout 30 --max-delay-ms 20 \
        -- wine "$exe/crash_writer.exe" "$(winpath "$dir/close.ini")"

    echo "== faults: the save reports failure, the file stays, a later save succeeds"
    dir="$home/files/faults"
    mkdir -p "$dir"
    file=$dir/close.ini
    value=0
    save() { # the lead-time key, as the program's save writes it
        value=$((value + 1))
        wine "$exe/crash_writer.exe" --save "$(winpath "$file")" 提醒时间 秒 "$value"
    }
    saved() {
        save || fail "$1: a save after the fault was gone reported failure"
        grep -aq "=$value"$'\r' "$file" || fail "$1: the later save did not reach the file"
    }
    refused() {
        rm -f "$dir.before"
        cp "$file" "$dir.before"
        local rc=0
        save || rc=$?
        ((rc == 1)) || fail "$1: the save reported success (exit $rc)"
        cmp -s "$file" "$dir.before" || fail "$1: the file changed"
        [[ $(ls -A "$dir") == close.ini ]] || fail "$1: left behind: $(ls -A "$dir")"
    }
    hold() { # share mode, then runs the rest of the arguments while the file is held
        local share=$1 release="$dir.release" out="$dir.locker" locker alive try
        shift
        for try in 1 2 3; do
            rm -f "$release" "$out"
            wine "$exe/crash_locker.exe" "$(winpath "$file")" "$share" "$(winpath "$release")" \
                >"$out" 2>&1 &
            locker=$! alive=yes
            for _ in $(seq 200); do
                grep -q locked "$out" 2>/dev/null && break
                kill -0 "$locker" 2>/dev/null || alive=no
                [[ $alive == no ]] && break
                sleep 0.1
            done
            grep -q locked "$out" && break
            [[ $alive == no ]] && break # it ran and could not open the file
            # Now and then a Wine start hangs before the program runs: end it and start again.
            echo "the locker did not start within 20 s (try $try); starting it again"
            kill "$locker" 2>/dev/null
            wineserver -k 2>/dev/null || true
            wait "$locker" 2>/dev/null
        done
        grep -q locked "$out" ||
            fail "the locker could not hold the file (running: $alive): $(cat "$out")"
        "$@"
        touch "$release"
        wait "$locker"
    }
    saved "first save"

    chmod a-w "$file"
    refused "read-only file"
    chmod u+w "$file"
    saved "read-only file"
    echo "read-only file: refused, file unchanged; later save succeeded"

    # No temporary file can be made in a read-only folder: a writable file is written in place.
    chmod a-w "$dir"
    saved "read-only folder"
    [[ $(ls -A "$dir") == close.ini ]] || fail "read-only folder: left behind: $(ls -A "$dir")"
    chmod a-w "$file"
    refused "read-only folder and file"
    chmod u+w "$dir" "$file"
    saved "read-only folder and file"
    echo "read-only folder: written in place; with the file read-only too: refused, file unchanged; later save succeeded"

    hold read-write refused "rename refused"
    saved "rename refused"
    echo "rename refused (file open without delete sharing): refused, file unchanged, no temporary file left; later save succeeded"

    hold none refused "locked file"
    saved "locked file"
    echo "locked file (share mode 0): refused, file unchanged; later save succeeded"
    exit 0
fi

cd "$(dirname "$0")/.."
root=$(pwd)
source scripts/lib-wine.sh
work=${KESTRUNE_CRASH_WINE_DIR:-$root/build/crash-wine}
kills=${KESTRUNE_CRASH_WINE_KILLS:-100}
jobs=${KESTRUNE_JOBS:-2}
start=$SECONDS

kst_install
echo "== building the native driver and the Windows writer in $work"
native=${KESTRUNE_CRASH_NATIVE_BUILD:-$work/native}
mingw=${KESTRUNE_CRASH_MINGW_BUILD:-$work/mingw}
cmake -S "$root" -B "$native" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$native" -j"$jobs" --target crash_driver >/dev/null
kst_build "$mingw" crash_writer crash_locker >/dev/null

if [[ $(id -u) == 0 ]]; then
    # nobody may not be able to enter the checkout (root's home is mode 0700): the scripts and
    # the programs the Wine part runs are copied to a folder of its own outside it.
    stage=${KESTRUNE_CRASH_WINE_STAGE:-/var/tmp/kestrune-crash-wine}
    mkdir -p "$stage/scripts" "$stage/native/tests/crash" "$stage/mingw/tests/crash" "$stage/home"
    cp scripts/test-crash-wine.sh scripts/lib-wine.sh "$stage/scripts/"
    cp "$native/tests/crash/crash_driver" "$stage/native/tests/crash/"
    cp "$mingw/tests/crash/crash_writer.exe" "$mingw/tests/crash/crash_locker.exe" \
        "$stage/mingw/tests/crash/"
    chmod 0755 "$stage"
    chown -R 65534:65534 "$stage/home"
    chmod -R a+rX "$stage/scripts" "$stage/native" "$stage/mingw"
    # Every folder above the stage must be passable too.
    d=$stage
    while [[ $d != / ]]; do
        d=$(dirname "$d")
        setpriv --reuid=65534 --regid=65534 --clear-groups test -x "$d" ||
            { echo "the user nobody cannot enter $d" >&2; exit 1; }
    done
    # From a folder it may enter, so Wine starts in it rather than complaining at every start.
    (cd "$stage" && setpriv --reuid=65534 --regid=65534 --clear-groups \
        bash "$stage/scripts/test-crash-wine.sh" --inner "$stage" "$kills")
else
    mkdir -p "$work/home" "$work/native/tests/crash" "$work/mingw/tests/crash"
    [[ $native -ef $work/native ]] || cp "$native/tests/crash/crash_driver" "$work/native/tests/crash/"
    [[ $mingw -ef $work/mingw ]] || cp "$mingw/tests/crash/crash_writer.exe" \
        "$mingw/tests/crash/crash_locker.exe" "$work/mingw/tests/crash/"
    bash "$root/scripts/test-crash-wine.sh" --inner "$work" "$kills"
fi
echo "== crash and fault tests under Wine passed ($((SECONDS - start)) s)"
