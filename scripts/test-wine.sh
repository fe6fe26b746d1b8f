#!/usr/bin/env bash
# Cross-builds the program and the test suites with MinGW-w64 and runs them under Wine in a
# prefix with a Chinese locale (code page 936). Usable on its own or sourced for kst_test_wine.
#   scripts/test-wine.sh            build into build-mingw/ and run every test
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
    return "$rc"
}

if [[ "${BASH_SOURCE[0]}" == "$0" ]]; then
    kst_test_wine
fi
