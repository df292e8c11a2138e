# Sourced by the run and test scripts: the project's own Wine prefix inside
# the build folder and, when asked for, a virtual display of our own; for the
# Windows tests, test slots (below).
# Expects SK_WIN_BUILD (the Windows build folder).

SK_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export WINEPREFIX="$SK_WIN_BUILD/wineprefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export LANG=ja_JP.UTF-8
export LC_ALL=ja_JP.UTF-8
export WINEARCH=win64

SK_XVFB_PID=""
SK_SERVER_PID=""
SK_SLOTS_STARTED=""

# Starts an Xvfb that picks a free display number itself (-displayfd: the
# X server takes the number under its own lock file, so Xvfbs started by
# other people at the same moment never get the same one). Writes ":N" to
# the file $1 and the server's pid to $2; answers 1 when it did not come up.
sk_xvfb_into() {
  local out="$1" pidfile="$2" numfile="$1.fd" pid n="" i
  rm -f "$out"
  : > "$numfile"
  # Without WINEPREFIX: an X server restarted for a slot must not count as
  # one of the programs left in the slot's prefix.
  env -u WINEPREFIX Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$numfile" </dev/null >/dev/null 2>&1 &
  pid=$!
  echo "$pid" > "$pidfile"
  # The number is written once the server accepts connections.
  for i in $(seq 1 400); do
    n="$(tr -dc '0-9' 2>/dev/null < "$numfile")"
    if [ -n "$n" ] && [ "$(wc -l 2>/dev/null < "$numfile")" -ge 1 ]; then break; fi
    kill -0 "$pid" 2>/dev/null || break
    n=""
    sleep 0.05
  done
  rm -f "$numfile"
  if [ -z "$n" ]; then
    echo "Xvfb did not start" >&2
    kill "$pid" 2>/dev/null
    return 1
  fi
  echo ":$n" > "$out"
}

# Starts Xvfb on a free display number and exports DISPLAY.
sk_start_xvfb() {
  mkdir -p "$SK_WIN_BUILD"
  sk_xvfb_into "$SK_WIN_BUILD/display" "$SK_WIN_BUILD/xvfb.pid" || return 1
  SK_XVFB_PID="$(cat "$SK_WIN_BUILD/xvfb.pid")"
  rm -f "$SK_WIN_BUILD/xvfb.pid"
  DISPLAY="$(cat "$SK_WIN_BUILD/display")"
  export DISPLAY
}

sk_display_works() {
  [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1
}

# Creates the prefix once; "managed" is Y or N (window manager decorations).
sk_init_prefix() {
  local managed="${1:-N}"
  sk_make_prefix
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d "$managed" /f >/dev/null 2>&1 || true
  wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1 || true
}

# wineboot for a new prefix (about 30 s), once.
sk_make_prefix() {
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "wine: creating prefix $WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    wineboot -i >/dev/null 2>&1 || true
    wineserver -w || true
  fi
  sk_prefix_fonts
}

# Debian's Wine lists the TrueType fonts of its own folder (fonts-wine) but
# does not load them, so caption buttons, drawn with Marlett, come out as the
# letters "0 1 r". A copy in the prefix's Fonts folder is loaded.
sk_prefix_fonts() {
  local fonts="$WINEPREFIX/drive_c/windows/Fonts" dir
  [ -f "$fonts/marlett.ttf" ] && return 0
  for dir in /usr/share/wine/fonts /usr/lib/wine/fonts /usr/local/share/wine/fonts; do
    if [ -f "$dir/marlett.ttf" ]; then
      mkdir -p "$fonts" && cp "$dir/marlett.ttf" "$fonts/" && return 0
    fi
  done
  echo "wine: no marlett.ttf found (package fonts-wine): caption buttons will show letters" >&2
}

# The folder of prefix $1's wineserver (its socket and lock): Debian keeps
# it under the name written in the prefix's "wineserver" file, upstream Wine
# under /tmp/.wine-UID.
sk_server_dir() {
  local prefix="$1" dev ino top
  read -r dev ino < <(stat -c '%d %i' "$prefix" 2>/dev/null) || return 1
  top="/tmp/.wine-$(id -u)"
  if [ -f "$prefix/wineserver" ]; then top="/tmp/$(cat "$prefix/wineserver" 2>/dev/null)"; fi
  echo "$top/server-$(printf '%x' "$dev")-$(printf '%x' "$ino")"
}

# Answers 0 once the wineserver of prefix $1 accepts connections.
sk_server_ready() {
  local dir
  dir="$(sk_server_dir "$1")" || return 1
  [ -S "$dir/socket" ]
}

# A server leaves its folder (and, under Debian, the folder above it) behind
# when it ends; once prefix $1's server has ended they are removed. Called
# only for prefixes of this build, after their server was stopped.
sk_remove_server_dir() {
  local dir top
  dir="$(sk_server_dir "$1")" || return 0
  [ -d "$dir" ] || return 0
  [ -S "$dir/socket" ] && return 0  # a server still runs there
  rm -rf "$dir"
  top="$(dirname "$dir")"
  # Debian's per-prefix folder goes when it is empty; /tmp/.wine-UID is
  # everyone's and stays.
  case "$(basename "$top")" in wine-*) rmdir "$top" 2>/dev/null ;; esac
  return 0
}

# Starts a persistent wineserver for prefix $1 in the foreground of a
# background job (so that its own pid is known), writes the pid to $2 and
# waits until it accepts connections.
sk_server_into() {
  local prefix="$1" pidfile="$2" pid i
  WINEPREFIX="$prefix" wineserver -f -p </dev/null >/dev/null 2>&1 &
  pid=$!
  echo "$pid" > "$pidfile"
  for i in $(seq 1 400); do
    sk_server_ready "$prefix" && return 0
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  echo "wineserver for $prefix did not start" >&2
  return 1
}

# Ends the processes "pid:name ..." (ones we started: each one's command line
# must still name it, so a pid the system gave to another program since is
# left alone), first politely, then for good.
sk_end_pids() {
  local entry pid what live=() i
  for entry in "$@"; do
    pid="${entry%%:*}"; what="${entry#*:}"
    [ -n "$pid" ] || continue
    if tr '\0' ' ' 2>/dev/null < "/proc/$pid/cmdline" | grep -q -- "$what"; then
      kill "$pid" 2>/dev/null && live+=("$pid")
    fi
  done
  for i in $(seq 1 100); do
    local still=()
    for pid in "${live[@]}"; do kill -0 "$pid" 2>/dev/null && still+=("$pid"); done
    live=("${still[@]}")
    [ ${#live[@]} = 0 ] && return 0
    sleep 0.05
  done
  kill -9 "${live[@]}" 2>/dev/null || true
}

# Stops what we started, by process id, and our prefix's wineserver.
sk_stop_all() {
  if [ -n "$SK_SLOTS_STARTED" ]; then sk_stop_slots; SK_SLOTS_STARTED=""; fi
  wineserver -k >/dev/null 2>&1 || true
  if [ -n "$SK_SERVER_PID" ]; then
    sk_end_pids "$SK_SERVER_PID:wineserver"
    wait "$SK_SERVER_PID" 2>/dev/null || true
    SK_SERVER_PID=""
  fi
  sk_remove_server_dir "$WINEPREFIX"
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
  sk_make_prefix
  sk_server_into "$WINEPREFIX" "$SK_WIN_BUILD/wineserver.pid" || exit 1
  SK_SERVER_PID="$(cat "$SK_WIN_BUILD/wineserver.pid")"
  rm -f "$SK_WIN_BUILD/wineserver.pid"
  sk_init_prefix N
}

# ---- test slots ---------------------------------------------------------------
# Each Windows test runs in a slot of its own: a copy of the prefix with its
# own persistent wineserver, its own Xvfb and its own copy of bin/ (programs
# keep Sorakane.ini and their other files next to the exe). So single-instance
# windows, DDE services, hooks and settings files of tests running side by
# side never meet. CTest hands out the slots as resources ("wineslot", one per
# test; see sk_wine_test in CMakeLists.txt and the slot list written here);
# wine-run.sh maps the slot CTest gives a test to its folder:
#   slots/N/prefix  slots/N/bin  slots/N/display  slots/N/*.pid

# Number of slots: SK_TEST_SLOTS, else four per core, at most 12. A Windows
# test mostly waits (for windows to appear, for DDE answers, for its limits)
# rather than computes: on 2 cores 8 slots took 70 s where 2 took 235 s, the
# single tests growing only a little. Past 12 the slots' Xvfbs, wineservers
# and program starts crowd each other (on 15 cores 15 slots were slower
# than 12).
SK_SLOTS_PER_CORE=4
SK_SLOTS_MAX=12
sk_slot_count() {
  local n="${SK_TEST_SLOTS:-}"
  if [ -n "$n" ]; then
    if ! [[ "$n" =~ ^[1-9][0-9]*$ ]]; then
      echo "SK_TEST_SLOTS must be a positive number, not '$n'" >&2
      return 1
    fi
    echo "$n"
    return 0
  fi
  n="$(nproc 2>/dev/null || echo 1)"
  n=$((n * SK_SLOTS_PER_CORE))
  [ "$n" -gt "$SK_SLOTS_MAX" ] && n=$SK_SLOTS_MAX
  echo "$n"
}

SK_SLOTS_DIR="$SK_WIN_BUILD/slots"
SK_SLOT_RESOURCES="$SK_SLOTS_DIR/resources.json"
# What a ctest run needs to hand out the slots: the list written by
# sk_start_slots, under the option name CTest gives it.
sk_slot_ctest_options() {
  printf '%s\n' --resource-spec-file "$SK_SLOT_RESOURCES"
}

# Copies tree $1 to $2 with files matching the find expression "${@:3}"
# hard-linked (read-only programs, shared) and every other file copied, so
# that a program writing a file in place never writes into the original.
sk_copy_sharing() {
  local src="$1" dst="$2"; shift 2
  cp -al "$src" "$dst" || return 1
  (cd "$src" && find . -type f ! \( "$@" \) -print0 |
     xargs -0 -r cp -a --parents --remove-destination -t "$dst") || return 1
}

# Builds slot $1 afresh from the prefix and bin/ and starts its server and
# display.
sk_slot_make() {
  local dir="$SK_SLOTS_DIR/$1"
  rm -rf "$dir"
  mkdir -p "$dir"
  # The installed system DLLs and programs (over 1 GB) are shared; registry,
  # ini files, user folders are the slot's own.
  mkdir -p "$dir/prefix"
  (cd "$WINEPREFIX" && find . -mindepth 1 -maxdepth 1 ! -name drive_c ! -name wineserver -print0 |
     xargs -0 -r cp -a -t "$dir/prefix") || return 1
  mkdir -p "$dir/prefix/drive_c"
  (cd "$WINEPREFIX/drive_c" && find . -mindepth 1 -maxdepth 1 ! -name windows -print0 |
     xargs -0 -r cp -a -t "$dir/prefix/drive_c") || return 1
  sk_copy_sharing "$WINEPREFIX/drive_c/windows" "$dir/prefix/drive_c/windows" \
    -name '*.dll' -o -name '*.exe' -o -name '*.drv' -o -name '*.sys' -o -name '*.ocx' \
    -o -name '*.cpl' -o -name '*.acm' -o -name '*.ax' -o -name '*.tlb' -o -name '*.nls' || return 1
  sk_copy_sharing "$SK_WIN_BUILD/bin" "$dir/bin" -name '*.exe' -o -name '*.dll' || return 1
  sk_xvfb_into "$dir/display" "$dir/xvfb.pid" || return 1
  sk_slot_server "$1" || return 1
}

# Starts slot $1's wineserver and settles the prefix: no window manager
# decorations (Xvfb has no window manager) and no crash dialog. Also starts
# Wine's service processes now rather than in the slot's first test.
sk_slot_server() {
  local dir="$SK_SLOTS_DIR/$1"
  sk_server_into "$dir/prefix" "$dir/wineserver.pid" || return 1
  printf '%s\r\n' 'REGEDIT4' '' '[HKEY_CURRENT_USER\Software\Wine\X11 Driver]' '"Managed"="N"' '' \
    '[HKEY_CURRENT_USER\Software\Wine\WineDbg]' '"ShowCrashDialog"=dword:00000000' '' > "$dir/settings.reg"
  WINEPREFIX="$dir/prefix" DISPLAY="$(cat "$dir/display")" \
    wine reg import 'Z:'"$(echo "$dir/settings.reg" | tr / '\\')" </dev/null >"$dir/settings.log" 2>&1
  # Keeps the slot's desktop open between its tests (see desktop_keeper.cpp);
  # it ends with the slot's server.
  if [ -f "$dir/bin/desktop_keeper.exe" ]; then
    WINEPREFIX="$dir/prefix" DISPLAY="$(cat "$dir/display")" \
      wine "$dir/bin/desktop_keeper.exe" </dev/null >/dev/null 2>&1 &
  fi
}

# Programs still running in slot $1's prefix, one "pid command line" a line;
# Wine's own service programs (under C:\windows) and the server are not
# counted. Every program of a prefix carries its WINEPREFIX in its
# environment.
sk_slot_leftovers() {
  local dir="$SK_SLOTS_DIR/$1" server env pid line
  server="$(cat "$dir/wineserver.pid" 2>/dev/null)"
  for env in $(grep -lzx -F "WINEPREFIX=$dir/prefix" /proc/[0-9]*/environ 2>/dev/null); do
    pid="${env#/proc/}"; pid="${pid%/environ}"
    [ "$pid" = "$server" ] && continue
    line="$(tr '\0' ' ' 2>/dev/null < "/proc/$pid/cmdline")"
    case "$line" in
      ""|[Cc]:\\windows\\*|*wineserver*|*desktop_keeper.exe*) continue ;;
    esac
    echo "$pid $line"
  done
}

# Answers 0 when the process recorded in file $1 still runs and is a $2.
sk_pid_alive() {
  local pid
  pid="$(cat "$1" 2>/dev/null)"
  [ -n "$pid" ] && tr '\0' ' ' 2>/dev/null < "/proc/$pid/cmdline" | grep -q -- "$2"
}

# Answers 0 when slot $1's X server and wineserver both still run. An X
# server that died (a stray signal reaches it) would fail every later test
# of the slot within a second.
sk_slot_alive() {
  local dir="$SK_SLOTS_DIR/$1"
  sk_pid_alive "$dir/xvfb.pid" Xvfb && sk_pid_alive "$dir/wineserver.pid" wineserver
}

# After a test that failed or was ended by its time limit, or when the
# slot's X server or wineserver died: ends every program left in slot $1's
# prefix, with its server, starts a new X server if the old one is gone,
# and a fresh wineserver, so that the next test in the slot finds no viewer
# or DDE service of the last and a display that answers.
sk_slot_reset() {
  local dir="$SK_SLOTS_DIR/$1" old log="$SK_SLOTS_DIR/$1/reset.log"
  old="$(cat "$dir/wineserver.pid" 2>/dev/null)"
  # Each step with its time, for a reset that does not come back.
  echo "$(date +%T.%N | cut -c1-12) reset: ending the programs and server $old" >> "$log"
  WINEPREFIX="$dir/prefix" wineserver -k >/dev/null 2>&1 </dev/null
  sk_end_pids "$old:wineserver"
  if ! sk_pid_alive "$dir/xvfb.pid" Xvfb; then
    echo "$(date +%T.%N | cut -c1-12) reset: starting an X server" >> "$log"
    sk_xvfb_into "$dir/display" "$dir/xvfb.pid" || return 1
  fi
  echo "$(date +%T.%N | cut -c1-12) reset: starting the server on $(cat "$dir/display")" >> "$log"
  sk_slot_server "$1" || return 1
  echo "$(date +%T.%N | cut -c1-12) reset: done" >> "$log"
}

# Ends the programs, wineservers and displays of the slots (by the pids
# recorded when they started), all slots at once.
sk_stop_slots() {
  local dir pid ends=() kills=()
  for dir in "$SK_SLOTS_DIR"/[0-9]*; do
    [ -d "$dir" ] || continue
    pid="$(cat "$dir/wineserver.pid" 2>/dev/null)"
    if [ -n "$pid" ]; then
      if tr '\0' ' ' 2>/dev/null < "/proc/$pid/cmdline" | grep -q wineserver; then
        WINEPREFIX="$dir/prefix" wineserver -k >/dev/null 2>&1 </dev/null &
        kills+=($!)
      fi
      ends+=("$pid:wineserver")
    fi
    pid="$(cat "$dir/xvfb.pid" 2>/dev/null)"
    [ -n "$pid" ] && ends+=("$pid:Xvfb")
  done
  for pid in "${kills[@]}"; do wait "$pid"; done
  sk_end_pids "${ends[@]}"
  for dir in "$SK_SLOTS_DIR"/[0-9]*; do
    [ -d "$dir/prefix" ] && sk_remove_server_dir "$dir/prefix"
  done
  rm -f "$SK_SLOTS_DIR"/[0-9]*/wineserver.pid "$SK_SLOTS_DIR"/[0-9]*/xvfb.pid "$SK_SLOTS_DIR"/[0-9]*/display
  rm -f "$SK_SLOT_RESOURCES"
}

# Makes $1 slots (in parallel) and writes the list of them that CTest hands
# out (sk_slot_ctest_options). The prefix must exist.
sk_start_slots() {
  local n="$1" i ids="" failed=0 pids=()
  SK_SLOTS_STARTED=1
  sk_stop_slots
  rm -rf "$SK_SLOTS_DIR"/[0-9]*
  mkdir -p "$SK_SLOTS_DIR"
  for i in $(seq 0 $((n - 1))); do
    sk_slot_make "$i" &
    pids+=($!)
  done
  for i in "${pids[@]}"; do wait "$i" || failed=1; done
  if [ "$failed" != 0 ]; then
    echo "could not make the test slots" >&2
    return 1
  fi
  for i in $(seq 0 $((n - 1))); do
    ids="$ids${ids:+,}{\"id\":\"$i\",\"slots\":1}"
  done
  printf '{"version":{"major":1,"minor":0},"local":[{"wineslot":[%s]}]}\n' "$ids" > "$SK_SLOT_RESOURCES"
}

# CTest lists every test program's cases (under Wine, in the build's own
# prefix) before it starts any test, one program after another. Listing them
# here first, $1 folders at a time, leaves CTest only up-to-date lists to read.
sk_list_tests() {
  find "$SK_WIN_BUILD/tests" -name '*_include.cmake' -printf '%h\n' 2>/dev/null | sort -u |
    xargs -r -P "$1" -I{} sh -c 'cd "{}" && ctest -N >/dev/null 2>&1'
}
