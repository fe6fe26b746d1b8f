#!/usr/bin/env bash
# Shared pieces for running kestrune.exe and its tests under Wine: installing what is needed,
# building, preparing a Chinese Wine prefix with a virtual desktop, and a virtual X display.
# Source it; every function prefixes its name with kst_.

KESTRUNE_ROOT="${KESTRUNE_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
KESTRUNE_BUILD_DIR="${KESTRUNE_BUILD_DIR:-$KESTRUNE_ROOT/build-mingw}"
KESTRUNE_DESKTOP_SIZE="${KESTRUNE_DESKTOP_SIZE:-1280x800}"

kst_log() { printf '[kestrune] %s\n' "$*" >&2; }

# Debian packages the native build and tests need, and those the Wine runs need besides.
KESTRUNE_NATIVE_PACKAGES=(cmake make ninja-build lld ccache g++ libgtest-dev googletest
  pkg-config ca-certificates python3 clang libclang-rt-14-dev)
KESTRUNE_PACKAGES=(cmake make g++-mingw-w64-x86-64-posix wine wine64 xvfb x11-utils xdotool
  imagemagick fonts-wqy-microhei fonts-wqy-zenhei fonts-wine locales googletest)

# kst_install_packages PACKAGE...: installs those that are missing, so a prepared machine starts
# at once; apt-get update always comes first when it does install. KESTRUNE_SKIP_INSTALL=1
# installs nothing.
kst_install_packages() {
    [[ ${KESTRUNE_SKIP_INSTALL:-0} == 1 ]] && return 0
    local missing=()
    local p
    for p in "$@"; do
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
}

# kst_install: everything the Wine runs need, and the Chinese locale.
kst_install() {
    kst_install_packages "${KESTRUNE_PACKAGES[@]}" && kst_locale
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

# kst_prefix PREFIX [DPI] [desktop|nodesktop]: a Wine prefix with a Chinese locale, the
# Chinese fonts standing in for SimSun, the given display resolution (96 by default) and, unless
# told otherwise, a virtual desktop with a taskbar and notification area.
kst_prefix() {
    local prefix="$1" dpi="${2:-96}" desktop="${3:-desktop}"
    kst_wine_env "$prefix"
    local stamp="$prefix/.kestrune-ready-$dpi-$desktop-2"
    [[ -f "$stamp" ]] && return 0
    kst_log "preparing Wine prefix $prefix ($dpi DPI, $desktop)"
    DISPLAY= wineboot --init >/dev/null 2>&1 || true
    # Debian's Wine does not find its own fonts (Marlett draws the caption buttons, Tahoma is
    # the dialog font) unless they are in the prefix.
    local fonts="$prefix/drive_c/windows/Fonts"
    mkdir -p "$fonts"
    cp -n /usr/share/wine/fonts/* "$fonts/" 2>/dev/null || true
    local reg=(env DISPLAY= wine reg)
    if [[ $desktop == desktop ]]; then
        "${reg[@]}" add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null
        "${reg[@]}" add 'HKCU\Software\Wine\Explorer\Desktops' /v Default \
            /d "$KESTRUNE_DESKTOP_SIZE" /f >/dev/null
        # The taskbar with its notification area.
        "${reg[@]}" add 'HKCU\Software\Wine\Explorer\Desktops\Default' /v EnableShell \
            /t REG_DWORD /d 1 /f >/dev/null
    else
        "${reg[@]}" delete 'HKCU\Software\Wine\Explorer' /v Desktop /f >/dev/null 2>&1 || true
        # Windows of their own on a display without a window manager: left to the window
        # manager, each window hidden waits two seconds for one to withdraw it.
        "${reg[@]}" add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null
    fi
    local face
    for face in 宋体 SimSun 新宋体 NSimSun; do
        "${reg[@]}" add 'HKCU\Software\Wine\Fonts\Replacements' /v "$face" \
            /d 'WenQuanYi Zen Hei Sharp' /f >/dev/null
    done
    "${reg[@]}" add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null
    DISPLAY= wineserver -w
    rm -f "$prefix"/.kestrune-ready-*
    touch "$stamp"
}

# kst_xvfb: starts a virtual display of the desktop's size and exports DISPLAY; its process id
# is in KESTRUNE_XVFB_PID. kst_xvfb_stop ends it.
kst_xvfb() {
    local n
    for n in $(seq 90 140); do
        [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]] && continue
        Xvfb ":$n" -screen 0 "${KESTRUNE_DESKTOP_SIZE}x24" -nolisten tcp >/dev/null 2>&1 &
        KESTRUNE_XVFB_PID=$!
        local i
        for i in $(seq 50); do
            if DISPLAY=":$n" xdpyinfo >/dev/null 2>&1; then
                export DISPLAY=":$n"
                return 0
            fi
            kill -0 "$KESTRUNE_XVFB_PID" 2>/dev/null || break
            sleep 0.1
        done
        kill "$KESTRUNE_XVFB_PID" 2>/dev/null
    done
    kst_log "could not start Xvfb"
    return 1
}

kst_xvfb_stop() {
    if [[ -n "${KESTRUNE_XVFB_PID:-}" ]]; then
        kill "$KESTRUNE_XVFB_PID" 2>/dev/null
        wait "$KESTRUNE_XVFB_PID" 2>/dev/null
        KESTRUNE_XVFB_PID=
    fi
}

# kst_build_native BUILD_DIR [CMAKE_ARGUMENT...]: builds everything natively, quietly.
kst_build_native() {
    local dir=$1
    shift
    cmake -S "$KESTRUNE_ROOT" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null &&
        cmake --build "$dir" -j"${KESTRUNE_JOBS:-$(nproc 2>/dev/null || echo 2)}" >/dev/null
}

# kst_build [BUILD_DIR [TARGET...]]: cross-builds with MinGW-w64 (everything, or the targets).
kst_build() {
    local dir="${1:-$KESTRUNE_BUILD_DIR}"
    shift || true
    local targets=()
    (($#)) && targets=(--target "$@")
    cmake -S "$KESTRUNE_ROOT" -B "$dir" -DCMAKE_TOOLCHAIN_FILE="$KESTRUNE_ROOT/cmake/mingw-w64-x86_64.cmake" \
        -DCMAKE_BUILD_TYPE=Release >/dev/null &&
        cmake --build "$dir" -j"${KESTRUNE_JOBS:-2}" "${targets[@]}"
}

# kst_green_box FILE: the bounding box (WxH+X+Y) of the windows' green background in a
# screenshot; its top-left is the client origin of the window at the front.
kst_green_box() {
    convert "$1" -fill black +opaque '#80E000' -trim -format '%w %h %[fx:page.x] %[fx:page.y]' \
        info: 2>/dev/null
}

# kst_wait_green SECONDS: waits until a program window shows on DISPLAY.
kst_wait_green() {
    local seconds="${1:-60}" i shot
    shot="$(mktemp --suffix=.png)"
    for i in $(seq $((seconds * 2))); do
        if import -window root "$shot" 2>/dev/null &&
            [[ $(convert "$shot" -fill black +opaque '#80E000' -format '%[fx:maxima.r]' info:) != 0 ]]; then
            rm -f "$shot"
            return 0
        fi
        sleep 0.5
    done
    rm -f "$shot"
    return 1
}
