#!/usr/bin/env bash
# Cross-builds the program and the test suites with MinGW-w64 and runs them under Wine in a
# prefix with a Chinese locale (code page 936). Usable on its own or sourced for kst_test_wine.
#   scripts/test-wine.sh            build into build-mingw/ and run every test
#   scripts/test-wine.sh text-fit   only the texts against their controls, at each scale
#   KESTRUNE_BUILD_DIR=/tmp/b scripts/test-wine.sh
set -euo pipefail

# shellcheck source=lib-wine.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib-wine.sh"

kst_test_wine() {
    kst_install
    kst_build "$KESTRUNE_BUILD_DIR"
    # Tests get their own prefix without a virtual desktop; the window tests bring their own
    # virtual display (see tests/win32).
    kst_prefix "${KESTRUNE_TEST_WINEPREFIX:-/tmp/kestrune-wine-tests}" 96 nodesktop
    local rc=0
    ctest --test-dir "$KESTRUNE_BUILD_DIR" --output-on-failure --timeout 900 || rc=$?
    wineserver -k 2>/dev/null || true
    kst_test_text_fit || rc=1
    return "$rc"
}

# The windows' texts against their controls at each display scale, with the Chinese font that
# stands in for "宋体" and without one (as on a Windows without that face). A Wine process
# reads the DPI when it starts, so each scale is a run of its own.
kst_test_text_fit() {
    local base="${KESTRUNE_TEST_WINEPREFIX:-/tmp/kestrune-wine-tests}" fonts dpi face rc=0
    local tests="$KESTRUNE_BUILD_DIR/tests/win32/kestrune_win32_tests.exe"
    for fonts in ${KESTRUNE_TEXT_FIT_FONTS:-songti without-songti}; do
        kst_prefix "$base-$fonts" 96 nodesktop
        if [[ $fonts == without-songti ]]; then
            for face in 宋体 SimSun 新宋体 NSimSun; do
                DISPLAY= wine reg delete 'HKCU\Software\Wine\Fonts\Replacements' /v "$face" \
                    /f >/dev/null 2>&1 || true
            done
            # A running Wine keeps the font list it built with the replacements.
            wineserver -k 2>/dev/null || true
        fi
        # In a prefix just made, the first start of the front end failed here (init returned
        # false, cause not found); one start beforehand, whose result does not count, settles it.
        xvfb-run -a -s "-screen 0 1280x800x24" wine "$tests" --gtest_filter='TextFit.Keeps*' \
            >/dev/null 2>&1 || true
        for dpi in ${KESTRUNE_TEXT_FIT_DPIS:-96 120 144 192}; do
            DISPLAY= wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD \
                /d "$dpi" /f >/dev/null
            kst_log "texts at $dpi DPI, $fonts"
            xvfb-run -a -s "-screen 0 1280x800x24" wine "$tests" --gtest_filter='TextFit.*' \
                --gtest_brief=1 || rc=1
        done
        DISPLAY= wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 96 \
            /f >/dev/null
        wineserver -k 2>/dev/null || true
    done
    return "$rc"
}

if [[ "${BASH_SOURCE[0]}" == "$0" ]]; then
    if [[ ${1:-} == text-fit ]]; then
        kst_install && kst_build "$KESTRUNE_BUILD_DIR" kestrune_win32_tests >/dev/null &&
            kst_test_text_fit
    else
        kst_test_wine
    fi
fi
