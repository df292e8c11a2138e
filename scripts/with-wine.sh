#!/bin/bash
# Runs one command with a Windows build's Wine prefix on a private virtual
# display, then stops the display and the prefix's wineserver:
#   scripts/with-wine.sh BUILD/win ctest -R tree --output-on-failure
set -uo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
SK_WIN_BUILD="$(cd "$1" && pwd)"; shift
. "$ROOT/scripts/wine-env.sh"
sk_start_private_wine
cd "$SK_WIN_BUILD" && "$@"
