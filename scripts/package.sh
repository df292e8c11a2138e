#!/bin/bash
# Builds the Windows programs and makes the release zip from dist/ in the
# build tree: build/win/Sorakane-<version>.zip (the three programs, the help
# text and 「はじめにお読みください.txt」, names in Shift_JIS). Prints its path.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${SK_BUILD_DIR:-$ROOT/build}"
JOBS="${SK_JOBS:-$(nproc)}"

"$ROOT/scripts/setup.sh"
SK_WIN_BUILD="$BUILD/win"
. "$ROOT/scripts/wine-env.sh"
sk_configure_win
cmake --build "$BUILD/win" -j "$JOBS" --target package_zip >/dev/null
ls "$BUILD"/win/Sorakane-*.zip
