#!/bin/bash
# Runs one command with a Windows build's Wine prefix on a private virtual
# display, then stops the display and the prefix's wineserver:
#   scripts/with-wine.sh BUILD/win ctest -R tree --output-on-failure
# When the command is ctest, the tests run side by side in test slots (see
# wine-env.sh): SK_TEST_SLOTS of them (default: four per core, at most 12), and
# ctest gets the list of slots and, unless the command gives its
# own, -j with the number of slots.
set -uo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
SK_WIN_BUILD="$(cd "$1" && pwd)"; shift
. "$ROOT/scripts/wine-env.sh"
sk_start_private_wine
cd "$SK_WIN_BUILD" || exit 1
if [ "$(basename "${1:-}")" = ctest ]; then
  slots="$(sk_slot_count)" || exit 1
  sk_start_slots "$slots" || exit 1
  sk_list_tests "$slots"
  ctest="$1"; shift
  jobs=(-j "$slots")
  for a in "$@"; do
    case "$a" in -j*|--parallel*) jobs=() ;; esac
  done
  mapfile -t slot_options < <(sk_slot_ctest_options)
  "$ctest" "${slot_options[@]}" "${jobs[@]}" "$@"
else
  "$@"
fi
