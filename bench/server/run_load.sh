#!/usr/bin/env bash
# Load run of the class-space server (numbers go to bench/README.md):
#  1. a server on SQLite with WORKS published works in one class;
#  2. wrk, 200 connections: the class gallery's first page (logged in), and
#     the same server serving a static file of the same size; their ratio;
#  3. 50 uploads of about 2 MB at once, with the server's peak memory.
# Usage: run_load.sh [--short] MORVELO_SERVER MORVELO_SERVER_LOAD
# --short is the smoke CI runs: 200 works, 3-second wrk runs, 10 uploads.
set -euo pipefail
short=0
if [ "${1:-}" = "--short" ]; then short=1; shift; fi
server=$1
load=$2
works=${WORKS:-10000}; duration=15s; uploads=50
if [ $short -eq 1 ]; then works=200; duration=3s; uploads=10; fi
command -v wrk >/dev/null || { echo "run_load: wrk is not installed (Debian package wrk)" >&2; exit 1; }

work=$(mktemp -d /tmp/morvelo-load-XXXXXX)
server_pid=""
cleanup() {
  if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

data=$work/data
printf 'teacherpw\n' | "$server" user add teacher --teacher --class 一班 --data "$data" >/dev/null
printf 'studentpw\n' | "$server" user add student --class 一班 --data "$data" >/dev/null
"$server" serve --data "$data" --listen 127.0.0.1:0 --quiet --threads 256 >"$work/port" 2>"$work/server.log" &
server_pid=$!
for _ in $(seq 100); do grep -q '^PORT ' "$work/port" 2>/dev/null && break; sleep 0.1; done
port=$(sed -n 's/^PORT //p' "$work/port")
[ -n "$port" ] || { cat "$work/server.log" >&2; exit 1; }
base=http://127.0.0.1:$port

"$load" seed "$port" student studentpw "$works"

# A browser session: the login form's token and cookie, then the session.
jar=$work/cookies
csrf=$(curl -s -c "$jar" "$base/login" | sed -n 's/.*name="csrf" value="\([0-9a-f]*\)".*/\1/p' | head -1)
curl -s -b "$jar" -c "$jar" -o /dev/null --data-urlencode "csrf=$csrf" \
  --data-urlencode name=student --data-urlencode password=studentpw --data-urlencode next=/ "$base/login"
session=$(awk '$6 == "morvelo_session" { print $7 }' "$jar")
[ -n "$session" ] || { echo "run_load: no session" >&2; exit 1; }
curl -s -H "Cookie: morvelo_session=$session" "$base/class/1" >"$data/static/gallery-copy.html"
size=$(stat -c %s "$data/static/gallery-copy.html")
grep -q '共 '"$works"' 件作品' "$data/static/gallery-copy.html" || { echo "run_load: gallery lacks the works" >&2; exit 1; }

run_wrk() {  # URL [header] -> "requests/s p99"
  local out
  if [ -n "${2:-}" ]; then
    out=$(wrk -t2 -c200 -d"$duration" --latency -H "$2" "$1")
  else
    out=$(wrk -t2 -c200 -d"$duration" --latency "$1")
  fi
  local rps p99
  rps=$(echo "$out" | awk '/^Requests\/sec:/ { print $2 }')
  p99=$(echo "$out" | awk '$1 == "99%" { print $2 }')
  echo "$rps $p99"
}
read -r gallery_rps gallery_p99 < <(run_wrk "$base/class/1" "Cookie: morvelo_session=$session")
read -r static_rps static_p99 < <(run_wrk "$base/static/gallery-copy.html")
ratio=$(awk -v a="$gallery_rps" -v b="$static_rps" 'BEGIN { printf "%.2f", a / b }')

"$load" uploads "$port" student studentpw "$uploads" 700 640 | tee "$work/uploads"
peak=$(awk '/^VmHWM:/ { printf "%.0f", $2 / 1024 }' "/proc/$server_pid/status")

echo
echo "| Measure | Value |"
echo "|---|---|"
echo "| works in the class | $works |"
echo "| gallery page (${size} bytes), 200 connections | ${gallery_rps} req/s, p99 ${gallery_p99} |"
echo "| static file of the same size | ${static_rps} req/s, p99 ${static_p99} |"
echo "| gallery ÷ static | ${ratio} (target ≥ 0.5) |"
echo "| $(sed 's/^uploads: //' "$work/uploads") | server peak memory ${peak} MB (limit 300) |"
if [ "$peak" -ge 300 ]; then echo "run_load: the server took ${peak} MB" >&2; exit 1; fi
echo "load run: 1 passed, 0 failed"
