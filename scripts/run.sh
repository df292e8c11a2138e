#!/bin/bash
# Builds the programs and starts the viewer under Wine. On a machine without
# a display it uses a virtual one, saves a screenshot of the main window and
# prints the PNG's path.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${SK_BUILD_DIR:-$ROOT/build}"
JOBS="${SK_JOBS:-$(nproc)}"

"$ROOT/scripts/setup.sh"
cmake -S "$ROOT" -B "$BUILD/win" -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/toolchain-mingw32.cmake" >/dev/null
cmake --build "$BUILD/win" -j "$JOBS" --target dist

SK_WIN_BUILD="$BUILD/win"
. "$ROOT/scripts/wine-env.sh"
BIN="$BUILD/win/bin"

if sk_display_works; then
  sk_init_prefix Y
  echo "Sorakane runs on $DISPLAY; close its window to end."
  cd "$BIN" && wine Sorakane.exe
  exit 0
fi

trap sk_stop_all EXIT
sk_start_xvfb
sk_init_prefix N
cd "$BIN"
wine Sorakane.exe &

# Wait for the main window to appear on the virtual display.
geom=""
for _ in $(seq 1 100); do
  geom="$(xwininfo -root -tree 2>/dev/null | grep '"Sorakane":' | head -1 | grep -oE '[0-9]+x[0-9]+\+-?[0-9]+\+-?[0-9]+' | head -1 || true)"
  [ -n "$geom" ] && break
  sleep 0.2
done

if [ -x "$ROOT/scripts/run-demo.sh" ]; then "$ROOT/scripts/run-demo.sh" "$BIN"; fi
sleep 2
shot="$BUILD/sorakane-screenshot.png"
if [ -n "$geom" ]; then
  import -window root -crop "$geom" +repage "$shot"
else
  import -window root "$shot"
fi
echo "screenshot: $shot"
