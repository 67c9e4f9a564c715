#!/usr/bin/env bash
# Installs the Debian packages a task needs, only those missing, after saying
# which. Run by another user than root, it installs them with sudo.
# Usage: scripts/install-deps.sh [build|test|fuzz|bench|web|web-test]
#   build  the game, the console and the icon tool (what CMake looks for)
#   test   build, plus what scripts/test.sh runs: Google Test and Benchmark,
#          Xvfb with Mesa's software OpenGL, openbox, the tools of the
#          installing test (desktop-file-validate, identify, groff, cpack's
#          dpkg-shlibdeps and file), and ccache, which keeps compiled objects
#          between runs and clones
#   fuzz   build, plus clang and the sanitizer runtime of the clang installed
#          (scripts/run-fuzz.sh)
#   bench  test, plus xdotool (bench/idle_process.sh)
#   web    the browser edition (scripts/run-web.sh): Emscripten (with node)
#          and python3 for the static server
#   web-test  web, plus Debian's chromium and npm (the browser edition's
#          end-to-end tests, with puppeteer-core from tests/web's lock file)
set -euo pipefail

task=${1:-build}
case "$task" in
  build | test | fuzz | bench | web | web-test) ;;
  *)
    echo "usage: $0 [build|test|fuzz|bench|web|web-test]" >&2
    exit 2
    ;;
esac

build_packages=(
  build-essential cmake pkg-config
  freeglut3-dev libglew-dev libgl-dev libglu1-mesa-dev
  libopenal-dev libx11-dev libsdl2-dev libpng-dev
  xdg-user-dirs
  libasio-dev
)
test_packages=(
  libgtest-dev libbenchmark-dev libxtst-dev
  xvfb xauth xfonts-base libgl1-mesa-dri openbox
  imagemagick desktop-file-utils groff-base dpkg-dev file
  ccache
)
bench_packages=(xdotool)
# The browser edition needs none of the desktop's libraries: Emscripten
# (clang, libc++ and node's runtime for wasm) and python3's static server.
web_packages=(emscripten cmake make python3)
web_test_packages=(chromium gzip)
# npm comes with some node packages (NodeSource's conflicts with Debian's npm).
command -v npm >/dev/null || web_test_packages+=(npm)

wanted=("${build_packages[@]}")
case "$task" in
  web) wanted=("${web_packages[@]}") ;;
  web-test) wanted=("${web_packages[@]}" "${web_test_packages[@]}") ;;
  test) wanted+=("${test_packages[@]}") ;;
  bench) wanted+=("${test_packages[@]}" "${bench_packages[@]}") ;;
  fuzz) wanted+=(clang) ;;
esac

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  as_root=(sudo)
fi

# Another package manager (automatic updates, a software centre) may hold
# the dpkg lock: apt-get waits for it up to this many seconds.
lock_timeout=${TERRIVOX_APT_LOCK_TIMEOUT:-300}
apt_options=(-o "DPkg::Lock::Timeout=$lock_timeout")

# apt-get with the lock timeout; when it fails anyway, says what to do.
apt_get() {
  local status=0
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "${apt_options[@]}" "$@" || status=$?
  if [ "$status" -ne 0 ]; then
    echo "apt-get $1 failed (status $status). If another package manager still holds the package" >&2
    echo "lock after $lock_timeout seconds, let it finish (or close it), then run this again." >&2
    exit 1
  fi
}

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }

# Installs the packages of the list that are missing.
install_missing() {
  local missing=()
  local package
  for package in "$@"; do
    installed "$package" || missing+=("$package")
  done
  [ "${#missing[@]}" -eq 0 ] && return 0
  if [ "${#as_root[@]}" -gt 0 ] && ! command -v sudo >/dev/null; then
    echo "These Debian packages are missing: ${missing[*]}" >&2
    echo "Install them as root (apt-get install ${missing[*]}), or install sudo." >&2
    exit 1
  fi
  echo "Installing these Debian packages${as_root:+ with sudo}: ${missing[*]}"
  echo "(Should another package manager be running, this waits for it up to $((lock_timeout / 60)) minutes.)"
  apt_get update -qq
  apt_get install -y -qq --no-install-recommends "${missing[@]}"
}

install_missing "${wanted[@]}"

# The sanitizer runtime (libFuzzer, ASan, UBSan) of the clang now installed:
# libclang-rt-N-dev where the distribution splits it out (Debian 12 on),
# otherwise it comes with libclang-common-N-dev.
if [ "$task" = fuzz ]; then
  version=$(clang -dumpversion | cut -d. -f1)
  runtime=
  for candidate in "libclang-rt-$version-dev" "libclang-common-$version-dev"; do
    if installed "$candidate" ||
      [ -n "$(apt-cache policy "$candidate" 2>/dev/null | sed -n 's/^ *Candidate: //p' | grep -v '(none)')" ]; then
      runtime=$candidate
      break
    fi
  done
  if [ -z "$runtime" ]; then
    echo "No sanitizer runtime package found for clang $version" >&2
    exit 1
  fi
  install_missing "$runtime"
fi
