#!/usr/bin/env bash
# Starts Morvelo under a virtual X server, waits for the start screen to go,
# draws two strokes with xdotool and saves a screenshot of the screen, then
# one with the colour popup open (<output>-popup.png) and one with the
# new-canvas dialog (<output>-new.png).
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
  stroke() {  # from x y, step dx dy, count
    xdotool mousemove "$1" "$2"; sleep 0.2
    xdotool mousedown 1; sleep 0.2
    for i in $(seq 1 "$5"); do
      xdotool mousemove $(($1 + i * $3)) $(($2 + (i * i * $4) / 10)); sleep 0.03
    done
    sleep 0.2; xdotool mouseup 1; sleep 0.3
  }
  for _ in $(seq 60); do
    xdotool search --name "Vornel书法大师" >/dev/null 2>&1 && break
    sleep 0.25
  done
  # The start screen closes at the first 2-second check that finds the mouse
  # outside it; the mouse rests on the canvas area beside it meanwhile.
  sleep 1
  xdotool mousemove 1200 800
  sleep 4
  # The pencil ("铅笔"), then a curve across the canvas.
  xdotool mousemove 311 67; sleep 0.2; xdotool click 1; sleep 0.5
  stroke 300 300 14 1 40
  # The fountain pen ("钢笔"), a second stroke.
  xdotool mousemove 246 67; sleep 0.2; xdotool click 1; sleep 0.5
  stroke 320 650 16 -1 30
  xdotool mousemove 800 700
  sleep 0.5
  import -window root "$1"
  # The colour popup ("更多") beside its button, then the new-canvas dialog.
  xdotool mousemove 625 67; sleep 0.2; xdotool click 1; sleep 0.8
  import -window root "${1%.png}-popup.png"
  xdotool mousemove 40 35; sleep 0.2; xdotool click 1; sleep 1.5
  import -window root "${1%.png}-new.png"
' "$app" "$out"
echo "screenshot written to $out"
