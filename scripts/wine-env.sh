# Sourced by the run and test scripts: the project's own Wine prefix inside
# the build folder and, when asked for, a virtual display of our own.
# Expects SK_WIN_BUILD (the Windows build folder).

SK_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export WINEPREFIX="$SK_WIN_BUILD/wineprefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export LANG=ja_JP.UTF-8
export LC_ALL=ja_JP.UTF-8
export WINEARCH=win64

SK_XVFB_PID=""

# Starts Xvfb on the first free display number and exports DISPLAY.
sk_start_xvfb() {
  local n
  for n in $(seq 90 140); do
    if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
      Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
      SK_XVFB_PID=$!
      local i
      for i in $(seq 1 50); do
        [ -e "/tmp/.X11-unix/X$n" ] && break
        sleep 0.1
      done
      export DISPLAY=":$n"
      echo "$DISPLAY" > "$SK_WIN_BUILD/display"
      return 0
    fi
  done
  echo "no free display number" >&2
  return 1
}

sk_display_works() {
  [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1
}

# Creates the prefix once; "managed" is Y or N (window manager decorations).
sk_init_prefix() {
  local managed="${1:-N}"
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "wine: creating prefix $WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    wineboot -i >/dev/null 2>&1 || true
    wineserver -w || true
  fi
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d "$managed" /f >/dev/null 2>&1 || true
  wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1 || true
}

# Stops what we started, by process id, and our prefix's wineserver.
sk_stop_all() {
  wineserver -k >/dev/null 2>&1 || true
  if [ -n "$SK_XVFB_PID" ]; then
    kill "$SK_XVFB_PID" 2>/dev/null || true
    wait "$SK_XVFB_PID" 2>/dev/null || true
    SK_XVFB_PID=""
    rm -f "$SK_WIN_BUILD/display"
  fi
}

# Configures the Windows build (cross-compiled, Release).
sk_configure_win() {
  cmake -S "$SK_ROOT" -B "$SK_WIN_BUILD" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$SK_ROOT/cmake/toolchain-mingw32.cmake" >/dev/null
}

# A private display and the prefix with one persistent server for every
# program of the run; all of it is stopped when the calling script exits.
sk_start_private_wine() {
  trap sk_stop_all EXIT
  sk_start_xvfb || exit 1
  sk_init_prefix N
  wineserver -p
}
