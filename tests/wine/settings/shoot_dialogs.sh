#!/bin/bash
# Screenshot of both settings dialogs under Wine, written to
# BUILD/screens/settings_dialogs.png (kept out of the source tree):
#   tests/wine/settings/shoot_dialogs.sh build/win
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/../../.." && pwd)"
BUILD="$(cd "$1" && pwd)"
mkdir -p "$BUILD/screens"
OUT="$BUILD/screens/settings_dialogs.png"
"$ROOT/scripts/with-wine.sh" "$BUILD" bash -c '
  ./wine-run.sh bin/settings_screens.exe 9000 &
  pid=$!
  sleep 6
  import -window root -crop 900x500+0+0 "'"$OUT"'"
  wait $pid'
echo "$OUT"
