#!/usr/bin/env bash
# Builds the browser edition in build-web/ and serves it with a plain static
# server (no special headers needed) on http://127.0.0.1:8000/, printing that
# address alone on a line once the page can be opened. Installs Debian's
# Emscripten first when it is missing.
# Usage: scripts/run-web.sh [--port N] [--no-serve]
#   --port N    serve on port N instead of 8000
#   --no-serve  only build; the site is build-web/site/
set -euo pipefail
cd "$(dirname "$0")/.."

port=8000
serve=1
while [ $# -gt 0 ]; do
  case "$1" in
    --port)
      [ $# -ge 2 ] && [[ "$2" =~ ^[0-9]+$ ]] && [ "$2" -ge 1 ] && [ "$2" -le 65535 ] || {
        echo "usage: $0 [--port N] [--no-serve]" >&2
        exit 2
      }
      port=$2
      shift 2
      ;;
    --no-serve)
      serve=0
      shift
      ;;
    *)
      echo "usage: $0 [--port N] [--no-serve]" >&2
      exit 2
      ;;
  esac
done

scripts/install-deps.sh web
# Emscripten's tools look for their node modules (acorn, for the linker's
# minifier) where Debian keeps them, whatever node is first on the path.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
build=build-web
if [ ! -f "$build/CMakeCache.txt" ]; then
  emcmake cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >"$build.configure.log" 2>&1 || {
    tail -n 30 "$build.configure.log" >&2
    exit 1
  }
fi
if ! nice -n 5 cmake --build "$build" -j2 --target terrivox-web >"$build/build.log" 2>&1; then
  tail -n 40 "$build/build.log" >&2
  echo "run-web: the build failed; the whole output is in $build/build.log" >&2
  exit 1
fi
[ "$serve" -eq 1 ] || {
  echo "run-web: the site is in $build/site/"
  exit 0
}

# The server in the background; the address once it answers.
python3 -m http.server "$port" --bind 127.0.0.1 --directory "$build/site" >"$build/server.log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true' EXIT INT TERM
for _ in $(seq 1 100); do
  if python3 -c "import urllib.request,sys; urllib.request.urlopen('http://127.0.0.1:$port/index.html', timeout=1)" 2>/dev/null; then
    echo "http://127.0.0.1:$port/"
    wait "$server"
    exit $?
  fi
  kill -0 "$server" 2>/dev/null || {
    cat "$build/server.log" >&2
    exit 1
  }
  sleep 0.1
done
echo "run-web: the server did not answer on port $port" >&2
exit 1
