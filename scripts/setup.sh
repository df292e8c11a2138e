#!/bin/bash
# Installs on a Debian machine whatever the build and the tests need and is
# still missing. Safe to run any number of times. Needs root (or sudo) and
# the Debian package archive when anything is missing; where everything is
# there it changes nothing and needs neither.
set -euo pipefail

# Runs "$@" as root: directly when we are root, else through sudo. A system
# without sudo (a minimal install), or a sudo that wants a password where
# nobody can type one, is told so plainly instead of failing somewhere
# inside apt-get.
as_root() {
  if [ "$(id -u)" = 0 ]; then
    "$@"
    return
  fi
  if ! command -v sudo >/dev/null 2>&1; then
    echo "setup: '$*' needs root, and this system has no sudo." >&2
    echo "setup: run scripts/setup.sh as root once (it installs only what is missing), or install sudo." >&2
    exit 1
  fi
  if ! sudo -n true 2>/dev/null && ! [ -t 0 ]; then
    echo "setup: '$*' needs root; sudo asks for a password and there is no terminal to type it." >&2
    echo "setup: run scripts/setup.sh as root once, or from a terminal." >&2
    exit 1
  fi
  sudo "$@"
}

installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}

# Installs the packages "$@" that are missing (after one apt-get update per
# run of this script).
install_missing() {
  local missing=() p
  for p in "$@"; do
    installed "$p" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ] || [ -n "${NEED_UPDATE:-}" ]; then
    if [ -z "${UPDATED:-}" ]; then
      [ ${#missing[@]} -gt 0 ] && echo "setup: installing ${missing[*]}"
      as_root apt-get update -q
      UPDATED=1
      NEED_UPDATE=""
    fi
    if [ ${#missing[@]} -gt 0 ]; then
      DEBIAN_FRONTEND=noninteractive as_root apt-get install -y -q --no-install-recommends "${missing[@]}"
    fi
  fi
}

# fonts-wine is only a recommendation of wine, which --no-install-recommends
# leaves out; without its Marlett the caption buttons draw as letters.
PKGS=(cmake make g++ python3 googletest locales
      g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix mingw-w64-i686-dev binutils-mingw-w64-i686
      wine wine32:i386 wine64 fonts-wine xvfb xauth x11-utils x11-apps imagemagick
      fonts-ipafont-gothic fonts-ipafont-mincho clang)

if ! dpkg --print-foreign-architectures | grep -qx i386; then
  as_root dpkg --add-architecture i386
  NEED_UPDATE=1
fi
install_missing "${PKGS[@]}"

# The fuzzers link clang's sanitizer and libFuzzer runtime, packaged for
# each clang version on its own: libclang-rt-N-dev since clang 14 of
# Debian 12, inside libclang-common-N-dev before. The one that matches the
# installed clang is taken.
clang_major="$(clang -dumpversion | cut -d. -f1)"
runtime=""
for p in "libclang-rt-$clang_major-dev" "libclang-common-$clang_major-dev"; do
  if installed "$p" || apt-cache show "$p" >/dev/null 2>&1; then
    runtime="$p"
    break
  fi
done
if [ -z "$runtime" ]; then
  echo "setup: no runtime package known for clang $clang_major (looked for libclang-rt-$clang_major-dev" \
       "and libclang-common-$clang_major-dev)" >&2
  exit 1
fi
install_missing "$runtime"

# Wine answers GetACP() with 932 only when the locale exists.
if ! locale -a 2>/dev/null | grep -qi '^ja_JP\.utf-\?8$'; then
  echo "setup: generating ja_JP.UTF-8"
  as_root localedef -i ja_JP -f UTF-8 ja_JP.UTF-8
fi
