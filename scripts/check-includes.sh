#!/usr/bin/env bash
# Checks the layers of src/: a file may include only headers of the layers
# its layer's row below names (its own among them), only the host layer
# includes the host libraries (freeglut, GLEW, OpenGL, X11, OpenAL, SDL), and
# only the browser host (src/web) includes Emscripten's headers.
# Lists every include that breaks the rule and fails if there is one.
#
# Each layer is a folder of src/ and a library in CMakeLists.txt that links
# only what its row names.
machine="platform frame numbers screen sound display"
declare -A may_include=(
  # The machine, lowest first: each layer includes the ones before it.
  [platform]="platform"
  [frame]="platform frame"
  [numbers]="platform frame numbers"
  [screen]="platform frame numbers screen"
  [sound]="platform frame numbers screen sound"
  [display]="$machine"
  # The runtime assembles the machine; the headless stand-ins run it without
  # window or sound card; the host is the window, keyboard and sound.
  [runtime]="$machine runtime"
  [headless]="$machine runtime headless"
  [host]="$machine host"
  # The game uses only the machine's operations.
  [game]="$machine game"
  # Above the game: what plays, records, replays or networks a game, through
  # the machine's inputs alone; never the host or the headless stand-ins.
  [opponent]="$machine runtime game opponent"
  [replay]="$machine runtime game replay"
  [netplay]="$machine runtime game replay netplay"
  # The desktop program on top: everything but the headless stand-ins.
  [desktop]="$machine runtime host game opponent replay netplay desktop"
  # The browser host and program, the counterpart of host and desktop: never
  # the desktop's host, the network play or the headless stand-ins.
  [web]="$machine runtime game opponent replay web"
)
set -uo pipefail
cd "$(dirname "$0")/.."

allowed() {  # allowed FROM TO: may a file of folder FROM include folder TO?
  [[ " ${may_include[$1]} " == *" $2 "* ]]
}

violations=0
while IFS= read -r match; do
  file=${match%%:*}
  rest=${match#*:}
  line=${rest%%:*}
  header=$(sed -E 's/^[^"]*"([^"]*)".*/\1/' <<<"${rest#*:}")
  relative=${file#src/}
  from=${relative%%/*}
  [ "$from" = "$relative" ] && continue  # the executable's own file: above every layer
  to=${header%%/*}
  if [ "$to" = "$header" ]; then
    echo "$file:$line: \"$header\" names no layer folder"
    violations=$((violations + 1))
    continue
  fi
  if [ -z "${may_include[$from]+set}" ]; then
    echo "$file:$line: folder src/$from is no layer"
    violations=$((violations + 1))
    continue
  fi
  if ! allowed "$from" "$to"; then
    echo "$file:$line: $from includes \"$header\": $from may include only ${may_include[$from]}"
    violations=$((violations + 1))
  fi
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' src --include='*.cpp' --include='*.h')

# The host libraries' headers: the host layer's alone.
while IFS= read -r match; do
  echo "${match%%:#*}: includes a host library outside src/host: ${match#*:*:}"
  violations=$((violations + 1))
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<(GL|AL|X11|SDL2)/' src --include='*.cpp' --include='*.h' |
  grep -v '^src/host/')

# Emscripten's headers: the browser host's alone (and its program's file).
while IFS= read -r match; do
  echo "${match%%:#*}: includes an Emscripten header outside src/web: ${match#*:*:}"
  violations=$((violations + 1))
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<emscripten' src --include='*.cpp' --include='*.h' |
  grep -v -e '^src/web/' -e '^src/web_main.cpp:')

if [ "$violations" -gt 0 ]; then
  echo "includes: $violations against the layers"
  exit 1
fi
echo "includes: every layer includes only the layers it may"
