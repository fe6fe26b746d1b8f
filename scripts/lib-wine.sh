#!/usr/bin/env bash
# Shared pieces for running kestrune.exe and its tests under Wine: installing what is needed,
# building, preparing a Chinese Wine prefix with a virtual desktop, and a virtual X display.
# Source it; every function prefixes its name with kst_.

KST_ROOT="${KST_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
KST_BUILD_DIR="${KST_BUILD_DIR:-$KST_ROOT/build-mingw}"
KST_DESKTOP_SIZE="${KST_DESKTOP_SIZE:-1280x800}"

kst_log() { printf '[kestrune] %s\n' "$*" >&2; }

# Debian packages the Wine runs need. Installs only when something is missing, so a prepared
# machine starts at once; apt-get update always comes first when it does install.
KST_PACKAGES=(cmake make g++-mingw-w64-x86-64-posix wine wine64 xvfb x11-utils xdotool
  imagemagick fonts-wqy-microhei fonts-wqy-zenhei fonts-wine locales googletest)

kst_install() {
    local missing=()
    local p
    for p in "${KST_PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' ||
            missing+=("$p")
    done
    if ((${#missing[@]})); then
        if [[ $(id -u) != 0 ]]; then
            kst_log "missing packages: ${missing[*]} (run as root to install them)"
            return 1
        fi
        kst_log "installing: ${missing[*]}"
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -q
        apt-get install -y -q --no-install-recommends "${missing[@]}"
    fi
    kst_locale
}

# Wine takes its ANSI code page from the Unix locale: zh_CN.UTF-8 gives code page 936.
kst_locale() {
    if ! locale -a 2>/dev/null | grep -qi '^zh_CN\.utf-\?8$'; then
        if [[ $(id -u) != 0 ]]; then
            kst_log "locale zh_CN.UTF-8 is missing (run as root to generate it)"
            return 1
        fi
        sed -i 's/^# *\(zh_CN\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
        grep -q '^zh_CN\.UTF-8 UTF-8' /etc/locale.gen || echo 'zh_CN.UTF-8 UTF-8' >>/etc/locale.gen
        locale-gen >/dev/null
    fi
}

kst_wine_env() {
    export WINEPREFIX="$1"
    export WINEDEBUG="${WINEDEBUG:--all}"
    export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
    export LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8
}

# kst_prefix PREFIX [DPI]: a Wine prefix with a Chinese locale, a virtual desktop, the
# Chinese fonts standing in for SimSun, and the given display resolution (96 by default).
kst_prefix() {
    local prefix="$1" dpi="${2:-96}"
    kst_wine_env "$prefix"
    if [[ ! -f "$prefix/.kestrune-ready-$dpi" ]]; then
        kst_log "preparing Wine prefix $prefix ($dpi DPI)"
        DISPLAY= wineboot --init >/dev/null 2>&1 || true
        # Debian's Wine does not find its own fonts (Marlett draws the caption buttons, Tahoma
        # is the dialog font) unless they are in the prefix.
        local fonts="$prefix/drive_c/windows/Fonts"
        mkdir -p "$fonts"
        cp -n /usr/share/wine/fonts/* "$fonts/" 2>/dev/null || true
        local reg=(wine reg add)
        DISPLAY= "${reg[@]}" 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null
        DISPLAY= "${reg[@]}" 'HKCU\Software\Wine\Explorer\Desktops' /v Default \
            /d "$KST_DESKTOP_SIZE" /f >/dev/null
        # The taskbar with its notification area.
        DISPLAY= "${reg[@]}" 'HKCU\Software\Wine\Explorer\Desktops\Default' /v EnableShell \
            /t REG_DWORD /d 1 /f >/dev/null
        local face
        for face in 宋体 SimSun 新宋体 NSimSun; do
            DISPLAY= "${reg[@]}" 'HKCU\Software\Wine\Fonts\Replacements' /v "$face" \
                /d 'WenQuanYi Zen Hei Sharp' /f >/dev/null
        done
        DISPLAY= "${reg[@]}" 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD \
            /d "$dpi" /f >/dev/null
        DISPLAY= wineserver -w
        rm -f "$prefix"/.kestrune-ready-*
        touch "$prefix/.kestrune-ready-$dpi"
    fi
}

# kst_xvfb: starts a virtual display of the desktop's size and exports DISPLAY; its process id
# is in KST_XVFB_PID. kst_xvfb_stop ends it.
kst_xvfb() {
    local n
    for n in $(seq 90 140); do
        [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]] && continue
        Xvfb ":$n" -screen 0 "${KST_DESKTOP_SIZE}x24" -nolisten tcp >/dev/null 2>&1 &
        KST_XVFB_PID=$!
        local i
        for i in $(seq 50); do
            if DISPLAY=":$n" xdpyinfo >/dev/null 2>&1; then
                export DISPLAY=":$n"
                return 0
            fi
            kill -0 "$KST_XVFB_PID" 2>/dev/null || break
            sleep 0.1
        done
        kill "$KST_XVFB_PID" 2>/dev/null
    done
    kst_log "could not start Xvfb"
    return 1
}

kst_xvfb_stop() {
    if [[ -n "${KST_XVFB_PID:-}" ]]; then
        kill "$KST_XVFB_PID" 2>/dev/null
        wait "$KST_XVFB_PID" 2>/dev/null
        KST_XVFB_PID=
    fi
}

# kst_build [BUILD_DIR]: cross-builds kestrune.exe and the tests with MinGW-w64.
kst_build() {
    local dir="${1:-$KST_BUILD_DIR}"
    cmake -S "$KST_ROOT" -B "$dir" -DCMAKE_TOOLCHAIN_FILE="$KST_ROOT/cmake/mingw-w64-x86_64.cmake" \
        -DCMAKE_BUILD_TYPE=Release >/dev/null &&
        cmake --build "$dir" -j"${KST_JOBS:-2}"
}

# kst_wait_window TITLE [SECONDS]: waits until a window with that title exists on DISPLAY.
kst_wait_window() {
    local title="$1" seconds="${2:-60}" i
    for i in $(seq $((seconds * 5))); do
        xdotool search --name "^${title}\$" >/dev/null 2>&1 && return 0
        sleep 0.2
    done
    return 1
}
