#!/usr/bin/env bash
# Builds kestrune.exe and runs it under Wine in a Chinese virtual desktop (1280 x 800).
# On a fresh Debian 12 machine, run it as root: it installs what it needs first.
#   With DISPLAY set: the desktop opens on your display; the script ends with the program.
#   Without a display: the program runs on a virtual display; a screenshot of it is saved
#   (path printed, or KESTRUNE_SCREENSHOT) and it runs until interrupted (Ctrl+C).
set -euo pipefail

# shellcheck source=lib-wine.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib-wine.sh"

kst_install
kst_build "$KESTRUNE_BUILD_DIR" kestrune
prefix="${KESTRUNE_WINEPREFIX:-${XDG_DATA_HOME:-$HOME/.local/share}/kestrune/wineprefix}"
kst_prefix "$prefix" "${KESTRUNE_DPI:-96}" desktop
exe="$KESTRUNE_BUILD_DIR/kestrune.exe"

if [[ -n "${DISPLAY:-}" ]]; then
    kst_log "starting $exe on $DISPLAY"
    cd "$KESTRUNE_BUILD_DIR"
    exec wine "$exe"
fi

cleanup() {
    wineserver -k 2>/dev/null || true
    kst_xvfb_stop
}
trap cleanup EXIT
trap 'exit 130' INT TERM
kst_xvfb
kst_log "virtual display $DISPLAY"
(cd "$KESTRUNE_BUILD_DIR" && exec wine "$exe") &
program=$!
shot="${KESTRUNE_SCREENSHOT:-$PWD/kestrune-screenshot.png}"
if kst_wait_green 120; then
    sleep 1 # let the clock line fill in
    import -window root "$shot"
    echo "screenshot: $shot"
else
    kst_log "no window appeared within 120 seconds"
fi
kst_log "running; press Ctrl+C to stop"
wait "$program"
