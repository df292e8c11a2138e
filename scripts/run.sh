#!/bin/bash
# Builds the programs and starts the viewer under Wine. On a machine without
# a display it uses a virtual one, saves a screenshot of the main window and
# prints the PNG's path.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${SK_BUILD_DIR:-$ROOT/build}"
JOBS="${SK_JOBS:-$(nproc)}"

"$ROOT/scripts/setup.sh"
SK_WIN_BUILD="$BUILD/win"
. "$ROOT/scripts/wine-env.sh"
sk_configure_win
cmake --build "$BUILD/win" -j "$JOBS" --target dist TeraPadDouble sample_text
BIN="$BUILD/win/bin"

# A folder laid out as a user installs the programs, beside a TeraPad
# stand-in and a sample Japanese manuscript.
DEMO="$BUILD/demo"
mkdir -p "$DEMO"
cp "$BUILD"/win/dist/* "$DEMO"/
cp "$BIN/TeraPadDouble.exe" "$DEMO"/
# The sample is copied once: what the writer saves into it stays.
[ -f "$DEMO/sample.txt" ] || cp "$BIN/sample.txt" "$DEMO"/
if [ ! -f "$DEMO/Sorakane.ini" ]; then
  # Beside the editor window, wide enough for the titles, two levels open.
  printf '[ウィンドウ位置]\r\nleft=700\r\ntop=0\r\nright=1020\r\nbottom=520\r\n[ツリー]\r\n展開する深さ=2\r\n' |
    iconv -f UTF-8 -t CP932 > "$DEMO/Sorakane.ini"
fi

# Wait until a top-level X window named $1 exists; prints its geometry.
wait_window() {
  local geom=""
  for _ in $(seq 1 150); do
    geom="$(xwininfo -root -tree 2>/dev/null | grep "\"$1\":" | head -1 | grep -oE '[0-9]+x[0-9]+\+-?[0-9]+\+-?[0-9]+' | head -1 || true)"
    [ -n "$geom" ] && { echo "$geom"; return 0; }
    sleep 0.2
  done
  return 1
}

# The whole system: the viewer, TeraPad (the stand-in) with the sample, and
# the bridge sending its outline as TeraPad's "/rj" tool does; the bridge run
# without options then brings the viewer to the front.
start_system() {
  cd "$DEMO"
  wine Sorakane.exe &
  wait_window Sorakane >/dev/null || true
  wine TeraPadDouble.exe /menu "/doc:sample.txt" &
  sleep 2
  wine Tobikane.exe /rj
  wine Tobikane.exe
}

if sk_display_works; then
  sk_init_prefix Y
  echo "Sorakane runs on $DISPLAY; close its window to end."
  start_system
  wait
  exit 0
fi

trap sk_stop_all EXIT
sk_start_xvfb
sk_init_prefix N
start_system
sleep 2
# The picture holds both windows: the bounding box of the viewer and the
# stand-in (each found by its title).
box=""
for title in Sorakane "sample.txt - TeraPadDouble"; do
  g="$(wait_window "$title" || true)"
  [ -n "$g" ] || continue
  read -r w h x y <<<"$(echo "$g" | sed -E 's/([0-9]+)x([0-9]+)\+(-?[0-9]+)\+(-?[0-9]+)/\1 \2 \3 \4/')"
  if [ -z "$box" ]; then
    x0=$x; y0=$y; x1=$((x + w)); y1=$((y + h))
  else
    x0=$((x < x0 ? x : x0)); y0=$((y < y0 ? y : y0))
    x1=$((x + w > x1 ? x + w : x1)); y1=$((y + h > y1 ? y + h : y1))
  fi
  box=1
done
shot="$BUILD/sorakane-screenshot.png"
if [ -n "$box" ]; then
  import -window root -crop "$((x1 - x0))x$((y1 - y0))+$x0+$y0" +repage "$shot"
else
  import -window root "$shot"
fi
echo "screenshot: $shot"
