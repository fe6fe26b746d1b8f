#!/usr/bin/env bash
# Screenshots of kestrune.exe under Wine, driven with the mouse and keyboard as a user would:
# MainWindow on each page of 选择夹1 and in countdown mode, WarningWindow, AlarmWindow, the
# notification-area icon, and MainWindow at 120, 144 and 192 DPI and at 96 DPI without a face
# for "宋体". Written to docs/screenshots/ (or $1).
set -euo pipefail

# shellcheck source=lib-wine.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib-wine.sh"

out="${1:-$KESTRUNE_ROOT/docs/screenshots}"
mkdir -p "$out"
kst_install
kst_build "$KESTRUNE_BUILD_DIR" kestrune kestrune_e2e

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
# type_into NAME TEXT: replaces the text of an edit box of MainWindow.
type_into() {
    click_on "$1"
    key End
    xdotool key --repeat 8 BackSpace
    xdotool type --delay 60 "$2"
    sleep 0.3
}
# The controls' places in their window's client area, as the end-to-end driver knows them:
# place[WINDOW/NAME]="X Y W H".
declare -A place
load_places() {
    local window name x y w h
    while read -r window name x y w h; do
        place[$window/$name]="$x $y $w $h"
    done < <(wine "$KESTRUNE_BUILD_DIR/tests/e2e/kestrune_e2e.exe" places | tr -d '\r')
}
# at WINDOW/NAME [DX DY]: the point that far into the control, its centre by default.
at() {
    local x y w h
    read -r x y w h <<<"${place[$1]:?no control $1}"
    echo $((x + ${2:-$((w / 2))})) $((y + ${3:-$((h / 2))}))
}
# click_on NAME [DX DY]: a click on a control of MainWindow.
click_on() { click $(at "main/$1" "${@:2}"); }

kst_prefix "${KESTRUNE_SCREEN_WINEPREFIX:-/tmp/kestrune-wine-screens}" 96 desktop
load_places
start_program

# 关机时间: Monday to Friday ticked.
for box in 选择框1 选择框2 选择框3 选择框4 选择框5; do click_on "$box" 8; done
shoot && save main-page0 387 272
# The other pages from the keyboard: the first tab takes the focus, the arrows move on.
click_on 选择夹1 20 10
key Right && shoot && save main-page1 387 272
key Right
click_on 编辑框_进程编辑框 && xdotool type --delay 60 "example.exe"
shoot && save main-page2 387 272

# 定时提醒闹钟: an alarm for the current minute, so it rings at the next tick.
click_on 选择夹1 20 10 && key Right Right Right
(($(date +%-S) < 50)) || sleep 12
type_into 编辑框7 "$(date +%H)"
type_into 编辑框6 "$(date +%M)"
type_into 编辑框5 "00"
click_on 编辑框8 100 20 && xdotool type --delay 80 "Backup before leaving"
shoot && save main-page3 387 272
click_on 按钮_定时保存
sleep 2.5
shoot && save alarm 276 206
key Escape # Esc closes AlarmWindow

# Countdown mode, 1 minute 30 seconds entered.
click_on 单选框_倒计时 10 12
type_into 时 "0"
type_into 分 "1"
type_into 秒 "30"
shoot && save main-countdown 387 272

# A countdown under a minute opens WarningWindow at the next tick.
type_into 分 "0"
click_on 确定按钮
sleep 3.5
shoot && save warning 242 172
# 放弃关机, in WarningWindow's client area.
read -r _ _ wx wy <<<"$(convert "$work/screen.png" -crop "242x172+$(((screen_w - 242) / 2))+$(((screen_h - 172) / 2))" \
    +repage -fill black +opaque '#80E000' -trim -format '%w %h %[fx:page.x] %[fx:page.y]' info:)"
read -r bx by <<<"$(at warning/按钮2)"
xdotool mousemove $(((screen_w - 242) / 2 + wx + bx)) $(((screen_h - 172) / 2 + wy + by)) click 1
sleep 1

# Alt+F4 puts MainWindow into the notification area; the tip shows under the mouse.
click 200 10 # a free spot beside the clock line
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
click_on 按钮1
for _ in $(seq 40); do [[ -f "$work/exit-code" ]] && break; sleep 0.5; done
echo "exit code after 退出: $(cat "$work/exit-code" 2>/dev/null || echo 'still running')"
wineserver -k 2>/dev/null || true

# The same window at 120, 144 and 192 DPI: every place and size 1.25, 1.5 and 2 times the
# definition.
for dpi in 120 144 192; do
    wineserver -k 2>/dev/null || true
    kst_prefix "${KESTRUNE_SCREEN_WINEPREFIX:-/tmp/kestrune-wine-screens}-$dpi" "$dpi" desktop
    start_program
    shoot && save "main-${dpi}dpi" $(((387 * dpi + 48) / 96)) $(((272 * dpi + 48) / 96))
done

# At 96 DPI where no face stands in for "宋体", as on a Windows without it.
wineserver -k 2>/dev/null || true
kst_prefix "${KESTRUNE_SCREEN_WINEPREFIX:-/tmp/kestrune-wine-screens}-without-songti" 96 desktop
for face in 宋体 SimSun 新宋体 NSimSun; do
    DISPLAY= wine reg delete 'HKCU\Software\Wine\Fonts\Replacements' /v "$face" /f >/dev/null 2>&1 || true
done
wineserver -k 2>/dev/null || true
start_program
shoot && save main-without-songti 387 272
