#!/usr/bin/env bash
# Checks that the programs of the headless machine link no host library:
# reads their link lines in a build folder made by CMake's Makefile
# generator (BUILD_DIR/**/CMakeFiles/TARGET.dir/link.txt) and fails, naming
# the target and the library, if one names freeglut, GLEW, OpenGL, X11,
# OpenAL or SDL2. The build folder must be configured with the tests and the
# benchmarks.
#
#   scripts/check-links.sh BUILD_DIR
set -uo pipefail

if [ $# -ne 1 ] || [ ! -d "$1" ]; then
  echo "usage: $0 BUILD_DIR" >&2
  exit 2
fi
build_dir=$1

# The console, the unit tests, the headless benchmarks and the icon tool.
targets=(terrivox-console terrivox_tests terrivox_bench long_battle terrivox-icon)
# The host libraries, as the linker names them: lib<NAME>.so…, lib<NAME>.a or -l<NAME>.
host_libraries='glut|GLEW|GL|GLU|GLX|OpenGL|EGL|X11|X11-xcb|Xext|Xi|Xtst|Xrandr|openal|SDL2|SDL2-2\.0'

failures=0
for target in "${targets[@]}"; do
  link_line=$(find "$build_dir" -path "*/CMakeFiles/$target.dir/link.txt" -print -quit)
  if [ -z "$link_line" ]; then
    echo "$target: no link line in $build_dir (configure it with -DTERRIVOX_TESTS=ON" \
      "-DTERRIVOX_BENCHMARKS=ON and CMake's Makefile generator)"
    failures=$((failures + 1))
    continue
  fi
  found=()
  for word in $(<"$link_line"); do
    name=${word##*/}
    if [[ $name =~ ^-l($host_libraries)$ ]] ||
      [[ $name =~ ^lib($host_libraries)\.(so|a)(\..*)?$ ]]; then
      found+=("$word")
    fi
  done
  if [ ${#found[@]} -gt 0 ]; then
    echo "$target links host libraries: ${found[*]} ($link_line)"
    failures=$((failures + 1))
  fi
done

if [ "$failures" -gt 0 ]; then
  echo "links: $failures of ${#targets[@]} headless programs against the rule"
  exit 1
fi
echo "links: ${targets[*]}: no host library"
