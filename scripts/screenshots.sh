#!/usr/bin/env bash
# Screenshots of kestrune.exe under Wine, driven with the mouse and keyboard as a user would:
# MainWindow on each page of 选择夹1 and in countdown mode, WarningWindow, AlarmWindow, the
# notification-area icon, and MainWindow at 144 DPI. Written to docs/screenshots/ (or $1).
set -euo pipefail

# shellcheck source=lib-wine.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib-wine.sh"

out="${1:-$KESTRUNE_ROOT/docs/screenshots}"
mkdir -p "$out"
kst_install
kst_build "$KESTRUNE_BUILD_DIR" kestrune

work="$(mktemp -d)"
cleanup() {
    wineserver -k 2>/dev/null || true
    kst_xvfb_stop
    rm -rf "$work"
}
trap cleanup EXIT
kst_xvfb
read -r screen_w screen_h <<<"${KESTRUNE_DESKTOP_SIZE/x/ }"

# The program runs from a folder of its own, so no settings file of an earlier run is read.
start_program() {
    cp "$KESTRUNE_BUILD_DIR/kestrune.exe" "$work/"
    rm -f "$work/exit-code"
    (cd "$work" && wine kestrune.exe; echo $? >"$work/exit-code") &
    kst_wait_green 120 || { kst_log "MainWindow did not appear"; exit 1; }
    sleep 1.5
    shoot
    # The client area of the front window starts where its green does.
    read -r _ _ ox oy <<<"$(kst_green_box "$work/screen.png")"
}
shoot() {
    xdotool mousemove 1 1
    sleep 0.6
    import -window root "$work/screen.png"
}
# save NAME W H: the window of outer size W x H centred on the screen.
save() {
    convert "$work/screen.png" -crop "$2x$3+$(((screen_w - $2) / 2))+$(((screen_h - $3) / 2))" \
        +repage "$out/$1.png"
    echo "$out/$1.png"
}
# Mouse and keyboard, at places relative to MainWindow's client area.
click() {
    xdotool mousemove $((ox + $1)) $((oy + $2)) click 1
    sleep 0.4
}
key() {
    xdotool key "$@"
    sleep 0.4
}
# type_into X Y TEXT: replaces the text of the edit box at X, Y.
type_into() {
    click "$1" "$2"
    key End
    xdotool key --repeat 8 BackSpace
    xdotool type --delay 60 "$3"
    sleep 0.3
}
# Controls on the pages of 选择夹1 are placed relative to it (5, 64), those of 选择夹2 to (0, 64).
page1() { click $((5 + $1)) $((64 + $2)); }
page2() { click $((0 + $1)) $((64 + $2)); }

kst_prefix "${KESTRUNE_SCREEN_WINEPREFIX:-/tmp/kestrune-wine-screens}" 96 desktop
start_program

# 关机时间: Monday to Friday ticked.
for x in 8 84 160 236 304; do page1 $((x + 8)) $((29 + 12)); done
shoot && save main-page0 387 272
# The other pages from the keyboard: the first tab takes the focus, the arrows move on.
click 25 74
key Right && shoot && save main-page1 387 272
key Right
page1 $((131 + 20)) $((30 + 10)) && xdotool type --delay 60 "example.exe"
shoot && save main-page2 387 272

# 定时提醒闹钟: an alarm for the current minute, so it rings at the next tick.
click 25 74 && key Right Right Right
(($(date +%-S) < 50)) || sleep 12
type_into $((5 + 120 + 8)) $((64 + 26 + 10)) "$(date +%H)"
type_into $((5 + 155 + 8)) $((64 + 26 + 10)) "$(date +%M)"
type_into $((5 + 191 + 8)) $((64 + 26 + 10)) "00"
page1 $((5 + 100)) $((49 + 20)) && xdotool type --delay 80 "Backup before leaving"
shoot && save main-page3 387 272
click $((308 + 34)) $((65 + 9)) # 定时保存
sleep 2.5
shoot && save alarm 276 206
key Escape # Esc closes AlarmWindow

# Countdown mode, 1 minute 30 seconds entered.
click 10 36
type_into $((64 + 20)) $((64 + 80 + 12)) "0"
type_into $((139 + 20)) $((64 + 80 + 12)) "1"
type_into $((216 + 20)) $((64 + 80 + 12)) "30"
shoot && save main-countdown 387 272

# A countdown under a minute opens WarningWindow at the next tick.
type_into $((139 + 20)) $((64 + 80 + 12)) "0"
click $((289 + 40)) $((181 + 12)) # 开始倒计时
sleep 3.5
shoot && save warning 242 172
# 放弃关机, at its place in WarningWindow's client area.
read -r _ _ wx wy <<<"$(convert "$work/screen.png" -crop "242x172+$(((screen_w - 242) / 2))+$(((screen_h - 172) / 2))" \
    +repage -fill black +opaque '#80E000' -trim -format '%w %h %[fx:page.x] %[fx:page.y]' info:)"
xdotool mousemove $(((screen_w - 242) / 2 + wx + 130 + 44)) $(((screen_h - 172) / 2 + wy + 88 + 12)) click 1
sleep 1

# Alt+F4 puts MainWindow into the notification area; the tip shows under the mouse.
click 200 10
key alt+F4
xdotool mousemove $((screen_w - 11)) $((screen_h - 11))
sleep 2.5
import -window root "$work/screen.png"
convert "$work/screen.png" -crop "260x70+$((screen_w - 260))+$((screen_h - 70))" +repage \
    -scale 200% "$out/tray.png"
echo "$out/tray.png"

# A click on the icon brings it back; 退出 ends the program.
xdotool click 1
sleep 1.5
click $((288 + 40)) $((213 + 12))
for _ in $(seq 40); do [[ -f "$work/exit-code" ]] && break; sleep 0.5; done
echo "exit code after 退出: $(cat "$work/exit-code" 2>/dev/null || echo 'still running')"
wineserver -k 2>/dev/null || true

# The same window at 144 DPI: every place and size 1.5 times the definition.
kst_prefix "${KESTRUNE_SCREEN_WINEPREFIX_144:-/tmp/kestrune-wine-screens-144}" 144 desktop
start_program
shoot && save main-144dpi 581 408
