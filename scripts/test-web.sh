#!/usr/bin/env bash
# The browser edition's tests.
# Usage: scripts/test-web.sh unit|e2e
#   unit  the unit tests compiled to WebAssembly (build-web-node/, threads)
#         and run by node: the numbers, the field rules and every regression
#         recording with the desktop's page hashes
#   e2e   the site (build-web/, as scripts/run-web.sh builds it) served by a
#         plain static server and driven in Debian's headless chromium by
#         puppeteer-core (tests/web, installed from its lock file)
set -euo pipefail
cd "$(dirname "$0")/.."
what=${1:-}
case "$what" in
  unit | e2e) ;;
  *)
    echo "usage: $0 unit|e2e" >&2
    exit 2
    ;;
esac
scripts/install-deps.sh web-test >/dev/null
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

# build DIR TARGET [CMAKE OPTIONS]: configures once, builds the target.
build() {
  local dir=$1 target=$2
  shift 2
  if [ ! -f "$dir/CMakeCache.txt" ]; then
    emcmake cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release "$@" >"$dir.configure.log" 2>&1 || {
      tail -n 30 "$dir.configure.log"
      return 1
    }
  fi
  nice -n 5 cmake --build "$dir" -j2 --target "$target" >"$dir/build.log" 2>&1 || {
    tail -n 40 "$dir/build.log"
    return 1
  }
}

if [ "$what" = unit ]; then
  build build-web-node terrivox_web_tests -DTERRIVOX_WEB_THREADS=ON
  # node 20's fetch cannot load a file path (Emscripten 3.1.6's loader tries it first).
  exec node --no-experimental-fetch build-web-node/terrivox_web_tests.js
fi

build build-web terrivox-web
(cd tests/web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund >/dev/null)
exec node tests/web/e2e.js build-web/site
