#!/usr/bin/env bash
# A hostile peer against a hosting program: connections with wrong join
# codes, wrong protocol and program versions, oversized, empty and half
# frames, garbage, silence and nothing at all. The host must refuse each
# (a refusal message to the peer, a line on its output), keep running, and
# still take a real player afterwards; and a second host must stop
# accepting after five wrong codes.
#
# The host is the developer console's `Host` (the same listener as
# `terrivox --host`, without a window). Talks only to 127.0.0.1.
#
# Usage: tests/net/hostile_peer.sh [BUILD]   (default build; needs terrivox-console)
set -uo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
console=$build/terrivox-console
[ -x "$console" ] || { echo "hostile_peer: no $console (build the terrivox-console target first)"; exit 1; }

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

# Starts a console that reads its lines from a fifo; its output goes to a file.
start_console() {  # start_console NAME
  local name=$1
  mkfifo "$work/$name.in"
  "$console" <"$work/$name.in" >"$work/$name.out" 2>&1 &
  pids+=($!)
  eval "${name}_pid=$!"
  exec {fd}>"$work/$name.in"
  eval "${name}_in=$fd"
}

# Waits until the file has a line matching the pattern; prints it.
wait_for_line() {  # wait_for_line FILE PATTERN SECONDS
  local deadline=$((SECONDS + $3))
  while [ $SECONDS -le $deadline ]; do
    if grep -m1 -E "$2" "$1" 2>/dev/null; then return 0; fi
    sleep 0.1
  done
  return 1
}

hex_of() { od -An -tx1 -v | tr -d ' \n'; }
text_of_hex() { printf "$(sed 's/../\\x&/g' <<<"$1")"; }

# A frame around a body given in hex.
frame() {  # frame BODYHEX -> hex
  local body=$1
  printf '%04x%s' $((${#body} / 2)) "$body"
}
hello() {  # hello PROTOCOL VERSION CODE -> hex
  local version code
  version=$(printf '%s' "$2" | hex_of)
  code=$(printf '%s' "$3" | hex_of)
  frame "015456584e$(printf '%04x%02x' "$1" "${#2}")$version$code"
}

# Connects, sends the hex, waits for the host's answer and close (at most
# SECONDS), and prints the refusal's text (or "(closed)" without one).
exchange() {  # exchange PORT HEX SECONDS
  local fd reply
  exec {fd}<>"/dev/tcp/127.0.0.1/$1" || { echo "(no connection)"; return; }
  [ -n "$2" ] && printf "$(sed 's/../\\x&/g' <<<"$2")" >&$fd
  reply=$(timeout "$3" cat <&$fd | hex_of)
  exec {fd}>&-
  # 2 length bytes, kind 03, text length, text.
  if [[ $reply == ????03* ]]; then
    text_of_hex "${reply:8}"
    echo
  else
    echo "(closed)"
  fi
}

expect_refusal() {  # expect_refusal WHAT PORT HEX TEXT [SECONDS]
  local got
  got=$(exchange "$2" "$3" "${5:-3}")
  if [[ $got == *"$4"* ]]; then pass "$1: refused ($got)"; else fail "$1: expected a refusal with '$4', got '$got'"; fi
}

# The program's version, as the build gives it to the console.
version=$(sed -n 's/^project(terrivox VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)

# --- A host that takes every kind of hostile peer, then a real player ---
start_console host
echo "Host 0" >&"$host_in"
if ! wait_for_line "$work/host.out" '^port: ' 10 >/dev/null; then
  cat "$work/host.out"
  fail "the host printed no port"
  exit 1
fi
code=$(grep -m1 '^join code: ' "$work/host.out" | cut -d' ' -f3)
port=$(grep -m1 '^port: ' "$work/host.out" | cut -d' ' -f2)
plain=${code/-/}
wrong=${plain:0:7}$([ "${plain:7:1}" = Z ] && echo Y || echo Z)
echo "host on port $port with code $code"

# The two that take the hello time (10 s) run beside the others.
(expect_refusal "silence" "$port" "" "no hello within the time allowed" 15 >"$work/silence") &
slow=($!)
(expect_refusal "a half frame, then silence" "$port" "$(hello 1 "$version" "$plain" | cut -c1-14)" \
  "no hello within the time allowed" 15 >"$work/half") &
slow+=($!)
sleep 0.5
expect_refusal "a wrong code" "$port" "$(hello 1 "$version" "$wrong")" "wrong join code"
expect_refusal "another wrong code" "$port" "$(hello 1 "$version" "${wrong:0:6}ZZ")" "wrong join code"
expect_refusal "another protocol" "$port" "$(hello 2 "$version" "$plain")" \
  "versions differ: host terrivox $version protocol 1"
expect_refusal "another program" "$port" "$(hello 1 "0.9.0" "$plain")" "versions differ: host terrivox $version"
expect_refusal "an oversized frame" "$port" "0041$(printf '%0130d' 0)" "that was no hello: frame of 65 bytes"
expect_refusal "a huge frame" "$port" "ffff00" "that was no hello: frame of 65535 bytes"
expect_refusal "an empty frame" "$port" "0000" "that was no hello: frame of 0 bytes"
expect_refusal "garbage" "$port" "$(printf 'GET / HTTP/1.1\r\n\r\n' | hex_of)" "that was no hello"
expect_refusal "a key before any hello" "$port" "$(frame 04000000002007)" "a hello, and nothing else, comes first"
got=$(exchange "$port" "" 0.2)
pass "a connection closed at once ($got)"
wait "${slow[@]}"
cat "$work/silence" "$work/half"
grep -q '^ok' "$work/silence" || failures=$((failures + 1))
grep -q '^ok' "$work/half" || failures=$((failures + 1))

if kill -0 "$host_pid" 2>/dev/null; then pass "the host keeps running"; else fail "the host ended"; fi
refusals=$(grep -c '^host: refused a connection from 127.0.0.1:' "$work/host.out")
[ "$refusals" -ge 11 ] && pass "the host said why, $refusals times" || fail "the host said only $refusals refusals"

# A real player still joins.
start_console joiner
echo "Join 127.0.0.1:$port \"$code\"" >&"$joiner_in"
echo "NetStatus" >&"$joiner_in"
if wait_for_line "$work/joiner.out" '^seat=joiner' 15 >/dev/null &&
  wait_for_line "$work/host.out" '^host: a player joined from 127.0.0.1:' 5 >/dev/null; then
  pass "a real player joins afterwards"
else
  fail "the real player did not join"
  cat "$work/joiner.out"
fi
exec {host_in}>&- {joiner_in}>&-

# --- A second host: five wrong codes and it takes no one ---
start_console second
echo "Host 0" >&"$second_in"
wait_for_line "$work/second.out" '^port: ' 10 >/dev/null || fail "the second host printed no port"
code=$(grep -m1 '^join code: ' "$work/second.out" | cut -d' ' -f3)
port=$(grep -m1 '^port: ' "$work/second.out" | cut -d' ' -f2)
plain=${code/-/}
wrong=${plain:0:7}$([ "${plain:7:1}" = Z ] && echo Y || echo Z)
for attempt in 1 2 3 4 5; do
  expect_refusal "wrong code $attempt of 5" "$port" "$(hello 1 "$version" "$wrong")" "wrong join code"
done
if wait_for_line "$work/second.out" '^host: no longer accepting players: 5 wrong join codes' 5 >/dev/null; then
  pass "the host says it takes no one any more"
else
  fail "no line says the host stopped accepting"
fi
got=$(exchange "$port" "$(hello 1 "$version" "$plain")" 2 2>/dev/null)
if [ "$got" = "(no connection)" ]; then
  pass "even the right code finds no one listening"
else
  fail "after 5 wrong codes: '$got'"
fi
exec {second_in}>&-

echo
[ "$failures" -eq 0 ] && echo "hostile peer: every case refused, 0 failed" || echo "hostile peer: $failures failed"
[ "$failures" -eq 0 ]
