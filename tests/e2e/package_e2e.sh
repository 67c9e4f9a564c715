#!/usr/bin/env bash
# End-to-end test of installing the game, all in a scratch folder:
#   - `cmake --install` with a user's prefix (~/.local) and with the default
#     prefix (staged with DESTDIR): the executable, the desktop entry (it must
#     validate), the icons at 48 and 128 pixels and the manual page, and
#     nothing outside the prefix; the user prefix's program is started;
#   - the Debian package that `cpack -G DEB` makes in the build folder:
#     installed with `apt-get install ./terrivox_*.deb`, its program (the
#     path the package installs, in a folder of the system's PATH) started.
#     The package is removed again at the end.
# A program is started by its installed path, never by the first terrivox on
# the PATH (a user's ~/.local/bin may come first), under a private Xvfb, and
# sent a close request, which must end it with status 0 within 10 s.
# Needs root for apt-get (sudo when run by another user).
# Usage: tests/e2e/package_e2e.sh [BUILD_FOLDER, default build]
set -euo pipefail
cd "$(dirname "$0")/../.."
source tests/e2e/require_built.sh

build=$(realpath "${1:-build}")
send_close="$build/tests/terrivox-send-close"
require_executables "$build/terrivox" "$send_close"
scratch=$(mktemp -d)
installed_package=0
# The process group of a started program and its X server, while it runs.
started=

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

cleanup() {
  if [ -n "$started" ]; then kill -KILL -- "-$started" 2>/dev/null || true; fi
  if [ "$installed_package" -eq 1 ]; then
    as_root env DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq terrivox >/dev/null || true
  fi
  rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

fail() {
  echo "package test: $*" >&2
  exit 1
}

# The installed tree under a prefix.
check_tree() {
  local prefix=$1
  [ -x "$prefix/bin/terrivox" ] || fail "no executable $prefix/bin/terrivox"
  local entry="$prefix/share/applications/terrivox.desktop"
  desktop-file-validate "$entry" || fail "$entry does not validate"
  grep -qx 'Categories=Game;StrategyGame;' "$entry" || fail "$entry: not in Game;StrategyGame;"
  for size in 48 128; do
    local icon="$prefix/share/icons/hicolor/${size}x${size}/apps/terrivox.png"
    [ "$(identify -format '%m %wx%h' "$icon")" = "PNG ${size}x${size}" ] || fail "$icon is no ${size}-pixel PNG"
  done
  local manual="$prefix/share/man/man6/terrivox.6.gz"
  local warnings
  warnings=$(zcat "$manual" | groff -man -ww -z 2>&1) || fail "$manual does not format"
  [ -z "$warnings" ] || fail "$manual: $warnings"
  for section in NAME SYNOPSIS DESCRIPTION KEYS 'EXIT STATUS'; do
    zcat "$manual" | grep -qx "\.SH $section" || fail "$manual has no $section section"
  done
  echo "installed tree under $prefix: executable, desktop entry, icons 48 and 128, manual page"
}

# start_and_close PROGRAM: the installed program under a private Xvfb, closed
# as a window manager's close button does; everything it started goes with
# it, also when this script ends early.
start_and_close() {
  local program=$1 status=0
  setsid xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" bash -c '
    ALSOFT_DRIVERS=null "$2" &
    game=$!
    if ! "$1" Untitled 15000; then kill -9 $game; exit 101; fi
    for _ in $(seq 100); do
      kill -0 $game 2>/dev/null || break
      sleep 0.1
    done
    if kill -0 $game 2>/dev/null; then kill -9 $game; exit 102; fi
    wait $game
  ' _ "$send_close" "$program" &
  started=$!
  wait "$started" || status=$?
  started=
  case $status in
    0) echo "$program ended with status 0 on a close request" ;;
    101) fail "the window of $program did not appear" ;;
    102) fail "$program did not end within 10 s of the close request" ;;
    *) fail "$program ended with status $status" ;;
  esac
}

# --- cmake --install ---

# A user's prefix: every file goes below it.
user_prefix="$scratch/home/.local"
cmake --install "$build" --prefix "$user_prefix" >/dev/null
check_tree "$user_prefix"
outside=$(grep -v "^$user_prefix/" "$build/install_manifest.txt" || true)
[ -z "$outside" ] || fail "installed outside the prefix: $outside"
start_and_close "$user_prefix/bin/terrivox"

# The default prefix, as root would install it.
DESTDIR="$scratch/root" cmake --install "$build" >/dev/null
default_prefix=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")
[ "$default_prefix" = /usr/local ] || fail "the default prefix is $default_prefix, not /usr/local"
check_tree "$scratch/root/usr/local"

# --- The Debian package ---

if dpkg-query -W -f='${Status}' terrivox 2>/dev/null | grep -q "install ok installed"; then
  fail "a terrivox package is installed already; this test installs and removes its own"
fi
mkdir -p "$scratch/package"
(cd "$build" && cpack -G DEB -B "$scratch/package" >/dev/null)
cd "$scratch/package"
package=$(ls terrivox_*.deb)
echo "package: $package ($(dpkg-deb -f "$package" Depends))"
as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "./$package" >/dev/null
installed_package=1
program=$(dpkg -L terrivox | grep -E '/bin/terrivox$|/games/terrivox$' || true)
case $program in
  /usr/bin/terrivox | /usr/games/terrivox) ;;
  "") fail "the package installs no bin/terrivox nor games/terrivox: $(dpkg -L terrivox | tr '\n' ' ')" ;;
  *) fail "the package installs its program as $program, outside the system's PATH" ;;
esac
check_tree "$(dirname "$(dirname "$program")")"
start_and_close "$program"
