#!/usr/bin/env bash
# A hostile peer against a hosting program: connections with wrong join
# codes, wrong protocol and program versions, oversized, empty and half
# frames, garbage, silence and nothing at all. The host must refuse each
# (a refusal message to the peer, a line or a summary on its output), keep
# running, and still take a real player afterwards. Two right codes at once:
# the second hears that the game already has its second player. Then a
# flood (tests/net/flood_peer.py): 300 silent connections reopened as they
# drop, connect/close churn and six connections guessing codes, for 20 s;
# a friend with the right code still joins, the host prints at most about
# a line a second, and it is in the game afterwards; again with the host's
# descriptors limited to 64.
#
# The host is the developer console's `Host` (the same listener as
# `terrivox --host`, without a window). Talks only to loopback addresses
# (the guesses come from 127.0.0.2, another address on the same machine).
#
# Usage: tests/net/hostile_peer.sh [BUILD]   (default build; needs terrivox-console and python3)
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

# Starts a console that reads its lines from a fifo; its output goes to a
# file. With DESCRIPTORS, the console may open only that many files.
start_console() {  # start_console NAME [DESCRIPTORS]
  local name=$1 limit=${2:-}
  mkfifo "$work/$name.in"
  if [ -n "$limit" ]; then
    (ulimit -n "$limit" && exec "$console") <"$work/$name.in" >"$work/$name.out" 2>&1 &
  else
    "$console" <"$work/$name.in" >"$work/$name.out" 2>&1 &
  fi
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

# How many connections the host's lines say it refused: one for each line
# about one, N for a summary of N.
refused_count() {  # refused_count FILE
  awk '/^host: refused a connection from |^host: a connection from .* closed before its hello|^host: closed a connection from / {n++}
       /^host: refused [0-9]+ connections/ {n += $3}
       END {print n + 0}' "$1"
}

now() { date +%s.%N; }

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

# The two that take the hello time (3 s) run beside the others.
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
# More wrong codes slow their sender down, but never close the door.
for attempt in 3 4 5 6; do
  expect_refusal "wrong code $attempt of 6" "$port" "$(hello 1 "$version" "${wrong:0:5}${attempt}${attempt}${wrong:7:1}")" \
    "wrong join code" 8
done
wait "${slow[@]}"
cat "$work/silence" "$work/half"
grep -q '^ok' "$work/silence" || failures=$((failures + 1))
grep -q '^ok' "$work/half" || failures=$((failures + 1))

if kill -0 "$host_pid" 2>/dev/null; then pass "the host keeps running"; else fail "the host ended"; fi
# Said one by one, or summed up when they come within a second (the last
# summary a second after the line before it).
deadline=$((SECONDS + 5))
while [ "$(refused_count "$work/host.out")" -lt 16 ] && [ $SECONDS -le $deadline ]; do sleep 0.1; done
refusals=$(refused_count "$work/host.out")
[ "$refusals" -ge 16 ] && pass "the host said why, for $refusals connections" ||
  fail "the host spoke of only $refusals refusals"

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

# --- Two right codes at once: one seat, and the other hears it is taken ---
start_console pair
echo "Host 0" >&"$pair_in"
wait_for_line "$work/pair.out" '^port: ' 10 >/dev/null || fail "the third host printed no port"
code=$(grep -m1 '^join code: ' "$work/pair.out" | cut -d' ' -f3)
port=$(grep -m1 '^port: ' "$work/pair.out" | cut -d' ' -f2)
right=$(hello 1 "$version" "${code/-/}")
(exchange "$port" "$right" 3 >"$work/pair.1") &
first=$!
(exchange "$port" "$right" 3 >"$work/pair.2") &
wait "$first" $!
answers="$(cat "$work/pair.1") / $(cat "$work/pair.2")"
if [[ $answers == *"the game already has its second player"* && $answers == *"(closed)"* ]]; then
  pass "two right codes at once: one seat, and the other is told ($answers)"
else
  fail "two right codes at once: '$answers'"
fi
exec {pair_in}>&-

# --- The flood: a friend still joins, and the host stays in the game ---
flood_seconds=${FLOOD_SECONDS:-20}
flood() {  # flood NAME [DESCRIPTORS]
  local name=$1 limit=${2:-} what=${2:+, at most $2 descriptors} host_in joined_at asked_at took lines
  start_console "$name" "$limit"
  host_in=${name}_in
  host_in=${!host_in}
  echo "Host 0" >&"$host_in"
  if ! wait_for_line "$work/$name.out" '^port: ' 10 >/dev/null; then
    fail "flood$what: the host printed no port"
    cat "$work/$name.out"
    return
  fi
  code=$(grep -m1 '^join code: ' "$work/$name.out" | cut -d' ' -f3)
  port=$(grep -m1 '^port: ' "$work/$name.out" | cut -d' ' -f2)
  python3 tests/net/flood_peer.py --port "$port" --seconds "$flood_seconds" --silent 300 --churn --guess 6 \
    --version "$version" --code "$code" >"$work/$name.flood" 2>&1 &
  local flooder=$!
  pids+=($flooder)
  # The flood is in full swing once the host has refused wrong codes among
  # the rest; the friend comes once it has gone on for half its time (as
  # the host's lines, at most one a second, show).
  wait_for_line "$work/$name.out" '^host: refused ([0-9]+ connections.*wrong join code|a connection .*wrong join code)' 10 \
    >/dev/null || fail "flood$what: the host refused no wrong code"
  local deadline=$((SECONDS + flood_seconds))
  while [ "$(grep -c '^host: ' "$work/$name.out")" -lt $((flood_seconds / 2)) ] && [ $SECONDS -le $deadline ]; do
    sleep 0.2
  done
  start_console "${name}_friend"
  local friend_in=${name}_friend_in
  friend_in=${!friend_in}
  asked_at=$(now)
  echo "Join 127.0.0.1:$port \"$code\"" >&"$friend_in"
  echo "NetStatus" >&"$friend_in"
  if wait_for_line "$work/${name}_friend.out" '^seat=joiner' 15 >/dev/null; then
    joined_at=$(now)
    took=$(awk "BEGIN {printf \"%.2f\", $joined_at - $asked_at}")
    pass "flood$what: the friend joined in $took s (the aim: within 3 s)"
  else
    fail "flood$what: the friend did not join"
    cat "$work/${name}_friend.out"
  fi
  wait "$flooder"
  cat "$work/$name.flood"
  grep -q ' [1-9][0-9]* silent dropped' "$work/$name.flood" && grep -q ' [1-9][0-9]* churned' "$work/$name.flood" &&
    grep -q "'wrong join code'" "$work/$name.flood" || fail "flood$what: the flood did not reach the host"
  # Afterwards the host plays the game, and waits for nothing else.
  echo "NetStatus" >&"$host_in"
  if wait_for_line "$work/$name.out" '^seat=host .*peer=here' 10 >/dev/null; then
    pass "flood$what: the host is in the game afterwards"
  else
    fail "flood$what: the host is not in the game"
    tail -5 "$work/$name.out"
  fi
  grep -q '^host: a player joined from 127.0.0.1:' "$work/$name.out" || fail "flood$what: no line says the friend joined"
  lines=$(grep -c '^host: ' "$work/$name.out")
  if [ "$lines" -le $((flood_seconds + 5)) ]; then
    pass "flood$what: the host said $lines lines about $(refused_count "$work/$name.out") connections"
  else
    fail "flood$what: the host said $lines lines in $flood_seconds s"
  fi
  exec {host_in}>&- {friend_in}>&-
}
flood flooded
flood limited 64

echo
[ "$failures" -eq 0 ] && echo "hostile peer: every case refused, 0 failed" || echo "hostile peer: $failures failed"
[ "$failures" -eq 0 ]
