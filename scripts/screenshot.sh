#!/usr/bin/env bash
# Starts Morvelo under a virtual X server, waits for the start screen to go,
# draws one pencil stroke with xdotool and saves a screenshot of the screen.
#
#   scripts/screenshot.sh [path/to/morvelo] [output.png]
#
# Needs xvfb-run, xdotool and ImageMagick's import (scripts/install-deps.sh).
set -euo pipefail

app=${1:-build/src/app/morvelo}
out=${2:-/tmp/shot.png}
[ -x "$app" ] || { echo "no executable at $app" >&2; exit 1; }

workdir=$(mktemp -d)
trap 'rm -rf "$workdir"' EXIT
export MORVELO_CONFIG_DIR="$workdir/config" XDG_DATA_HOME="$workdir/data"

app=$(readlink -f "$app")
out=$(readlink -f "$(dirname "$out")")/$(basename "$out")

xvfb-run -a -s "-screen 0 1600x1000x24" bash -c '
  set -euo pipefail
  "$0" & pid=$!
  trap "kill $pid 2>/dev/null || true" EXIT
  # The start screen closes at the first 2-second check that finds the mouse
  # outside it; park the mouse far away and wait for the blank canvas.
  xdotool mousemove 1500 950
  for _ in $(seq 60); do
    xdotool search --name "Vornel书法大师" >/dev/null 2>&1 && break
    sleep 0.25
  done
  sleep 4.5
  # The pencil key, then a stroke across the canvas.
  xdotool key q
  xdotool mousemove 300 300 mousedown 1
  for i in $(seq 0 40); do
    xdotool mousemove $((300 + i * 12)) $((300 + (i * i) / 8))
    sleep 0.02
  done
  xdotool mouseup 1
  xdotool key 6
  xdotool mousemove 320 600 mousedown 1
  for i in $(seq 0 30); do
    xdotool mousemove $((320 + i * 15)) $((600 - i * 4))
    sleep 0.02
  done
  xdotool mouseup 1
  xdotool mousemove 800 700
  sleep 0.5
  import -window root "$1"
' "$app" "$out"
echo "screenshot written to $out"
