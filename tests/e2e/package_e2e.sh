#!/usr/bin/env bash
# End-to-end test of installing the game, all in a scratch folder:
#   - `cmake --install` with a user's prefix (~/.local) and with the default
#     prefix (staged with DESTDIR): the executable, the desktop entry (it must
#     validate), the icons at 48 and 128 pixels and the manual page, and
#     nothing outside the prefix;
#   - the Debian package that `cpack -G DEB` makes in the build folder:
#     installed with `apt-get install ./terrivox_*.deb`, the installed program
#     started under Xvfb and sent a close request, which must end it with
#     status 0 within 10 s. The package is removed again at the end.
# Needs root for apt-get (sudo when run by another user).
# Usage: tests/e2e/package_e2e.sh [BUILD_FOLDER, default build]
set -euo pipefail
cd "$(dirname "$0")/../.."

build=$(realpath "${1:-build}")
send_close="$build/tests/terrivox-send-close"
scratch=$(mktemp -d)
installed_package=0

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

cleanup() {
  if [ "$installed_package" -eq 1 ]; then
    as_root env DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq terrivox >/dev/null || true
  fi
  rm -rf "$scratch"
}
trap cleanup EXIT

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

# --- cmake --install ---

# A user's prefix: every file goes below it.
user_prefix="$scratch/home/.local"
cmake --install "$build" --prefix "$user_prefix" >/dev/null
check_tree "$user_prefix"
outside=$(grep -v "^$user_prefix/" "$build/install_manifest.txt" || true)
[ -z "$outside" ] || fail "installed outside the prefix: $outside"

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
[ "$(command -v terrivox)" = /usr/bin/terrivox ] || fail "the package did not put terrivox on the path"
check_tree /usr

# The installed program under Xvfb, closed as a window manager's close button does.
xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" bash -c '
  ALSOFT_DRIVERS=null terrivox &
  game=$!
  if ! "$1" Untitled 15000; then kill -9 $game; exit 101; fi
  for _ in $(seq 100); do
    kill -0 $game 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 $game 2>/dev/null; then kill -9 $game; exit 102; fi
  wait $game
' _ "$send_close" && status=0 || status=$?
case $status in
  0) echo "the installed program ended with status 0 on a close request" ;;
  101) fail "the installed program's window did not appear" ;;
  102) fail "the installed program did not end within 10 s of the close request" ;;
  *) fail "the installed program ended with status $status" ;;
esac
