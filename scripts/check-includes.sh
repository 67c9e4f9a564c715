#!/usr/bin/env bash
# Checks the layers of src/: a file may include only headers of its own
# layer and of the layers below it, and only the host layer includes the
# host libraries (freeglut, GLEW, OpenGL, X11, OpenAL, SDL). Lists every
# include that breaks the rule and fails if there is one.
#
# The layers, lowest first (each a folder of src/ and a library in
# CMakeLists.txt):
layers=(platform frame numbers screen sound display host runtime headless)
# The game uses only the machine's operations: the layers up to the display.
game_may_include="platform frame numbers screen sound display game"
# Above the game: recording and playing back through the machine's inputs;
# never the host or the headless stand-ins.
replay_may_include="platform frame numbers screen sound display runtime game replay"
set -uo pipefail
cd "$(dirname "$0")/.."

rank() {
  local i
  for i in "${!layers[@]}"; do
    if [ "${layers[$i]}" = "$1" ]; then
      echo "$i"
      return
    fi
  done
  echo -1
}

allowed() {  # allowed FROM TO: may a file of folder FROM include folder TO?
  local from=$1 to=$2
  if [ "$from" = game ]; then
    [[ " $game_may_include " == *" $to "* ]]
    return
  fi
  if [ "$from" = replay ]; then
    [[ " $replay_may_include " == *" $to "* ]]
    return
  fi
  [ "$to" = game ] && return 1
  [ "$to" = replay ] && return 1
  local from_rank to_rank
  from_rank=$(rank "$from")
  to_rank=$(rank "$to")
  [ "$to_rank" -ge 0 ] && [ "$to_rank" -le "$from_rank" ]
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
  if [ "$(rank "$from")" -lt 0 ] && [ "$from" != game ] && [ "$from" != replay ]; then
    echo "$file:$line: folder src/$from is no layer"
    violations=$((violations + 1))
    continue
  fi
  if ! allowed "$from" "$to"; then
    echo "$file:$line: $from includes \"$header\" from a layer above it"
    violations=$((violations + 1))
  fi
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' src --include='*.cpp' --include='*.h')

# The host libraries' headers: the host layer's alone.
while IFS= read -r match; do
  echo "${match%%:#*}: includes a host library outside src/host: ${match#*:*:}"
  violations=$((violations + 1))
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<(GL|AL|X11|SDL2)/' src --include='*.cpp' --include='*.h' |
  grep -v '^src/host/')

if [ "$violations" -gt 0 ]; then
  echo "includes: $violations against the layers"
  exit 1
fi
echo "includes: every layer includes only itself and the layers below it"
