#!/bin/bash
# The documents commands of morvelo-cli on files this script generates:
# bash documents_test.sh /path/to/morvelo-cli
set -u
CLI=$(realpath "$1")
HERE=$(cd "$(dirname "$0")" && pwd)
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cd "$WORK"
failures=0

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# expect STATUS COMMAND...: runs the command, checks its exit status.
expect() {
  local want=$1; shift
  "$@" >out.txt 2>err.txt
  local got=$?
  [ "$got" = "$want" ] || fail "$* exited $got, expected $want: $(cat err.txt)"
  if [ "$want" = 1 ]; then
    [ "$(wc -l <err.txt)" = 1 ] || fail "$*: expected one line on stderr, got: $(cat err.txt)"
  fi
}
# size FILE: "WxH" as ImageMagick reads it (proves other tools open it).
size() { identify -format '%wx%h' "$1" 2>/dev/null; }
# pixel FILE X Y: "r,g,b" of one pixel.
pixel() { convert "$1" -format "%[fx:int(255*p{$2,$3}.r)],%[fx:int(255*p{$2,$3}.g)],%[fx:int(255*p{$2,$3}.b)]" info: 2>/dev/null; }

# --- new, info, render ------------------------------------------------------
expect 0 "$CLI" new -o grid.vnlf --name 米字格作品 --grid 4,8,100,255
expect 0 "$CLI" info grid.vnlf
grep -qx 'GridRows: 4' out.txt || fail "info: GridRows"
grep -qx 'CanvasWidth: 820' out.txt || fail "info: CanvasWidth"
grep -qx 'WorkName: 米字格作品' out.txt || fail "info: WorkName"
grep -qx 'PictureSize: 820x420' out.txt || fail "info: PictureSize"
for ext in png bmp jpg jpeg; do
  expect 0 "$CLI" render grid.vnlf -o "grid.$ext"
  [ "$(size "grid.$ext")" = 820x420 ] || fail "render .$ext: size $(size "grid.$ext")"
done
[ "$(head -c 2 grid.bmp)" = BM ] || fail "bmp magic"
[ "$(stat -c %s grid.bmp)" = $((54 + 820 * 420 * 4)) ] || fail "bmp size"
# Grid border at columns 11-12 in the grid colour seen at 80/255 over white.
[ "$(pixel grid.png 11 50)" = "255,175,175" ] || fail "grid line pixel $(pixel grid.png 11 50)"
[ "$(pixel grid.png 5 50)" = "255,255,255" ] || fail "margin pixel $(pixel grid.png 5 50)"

expect 0 "$CLI" new -o defaults.png
[ "$(size defaults.png)" = 1024x768 ] || fail "new defaults size"
[ "$(pixel defaults.png 500 500)" = "255,255,255" ] || fail "new default colour"
expect 0 "$CLI" new -o red.bmp --width 30 --height 20 --color 255
[ "$(pixel red.bmp 3 3)" = "255,0,0" ] || fail "--color 255 is red: $(pixel red.bmp 3 3)"
expect 0 "$CLI" new -o stele.png --stele 0,100,0
[ "$(pixel stele.png 111 300)" = "0,0,0" ] || fail "stele line at column 111"
[ "$(pixel stele.png 1015 300)" = "255,255,255" ] || fail "stele right margin"
expect 0 "$CLI" new -o stele.vnlf --stele 2,50,16711680 --width 300 --height 200
expect 0 "$CLI" render stele.vnlf -o stele2.png
[ "$(pixel stele2.png 61 100)" = "0,0,255" ] || fail "reopened stele line"

# --- import -------------------------------------------------------------------
python3 "$HERE/make_courseware.py" course.vnl
expect 0 "$CLI" info course.vnl
grep -qx 'Pages: 2' out.txt || fail "courseware info: page count"
grep -q '^Page 1: 第一页 | 200x120 | color 13 | blocks 0,4$' out.txt || fail "page 1 line: $(cat out.txt)"
grep -q '^Page 2: second | 64x48 | color 45 | blocks 5$' out.txt || fail "page 2 line"
expect 0 "$CLI" import course.vnl -o page1.png
[ "$(size page1.png)" = 200x120 ] || fail "imported size"
[ "$(pixel page1.png 5 5)" = "0,0,255" ] || fail "page colour 13 (blue): $(pixel page1.png 5 5)"
[ "$(pixel page1.png 50 40)" = "$(pixel page1.png 21 21)" ] || fail "filled rectangle"
# Colour index 0 is the table's black, colour value 1.
[ "$(pixel page1.png 140 50)" = "1,0,0" ] || fail "pen stroke: $(pixel page1.png 140 50)"
# The text command renders through the Qt text engine: dark ink over the blue.
[ "$(convert page1.png -crop 80x20+110+78 -format '%[fx:int(255*minima.b)]' info: 2>/dev/null)" -lt 100 ] \
  || fail "text command left no ink"
expect 0 "$CLI" import course.vnl --page 2 -o page2.vnlf
expect 0 "$CLI" info page2.vnlf
grep -qx 'CanvasColor: 16777215' out.txt || fail "page 2 colour index 45 falls back to white"
grep -qx 'WorkName: second' out.txt || fail "page 2 name"

# --- bad input: exit 1, one line ------------------------------------------------
python3 "$HERE/make_courseware.py" old.vnl --version 2
expect 1 "$CLI" import old.vnl -o x.png
grep -q 'Vornel文件版本过低，打开失败。' err.txt || fail "old version message"
expect 1 "$CLI" import course.vnl --page 3 -o x.png
python3 "$HERE/make_courseware.py" bomb.vnl --bomb
expect 1 "$CLI" import bomb.vnl -o x.png
python3 "$HERE/make_courseware.py" offsets.vnl --bad-offset
expect 0 "$CLI" import offsets.vnl -o empty.png   # pages end where the file does
expect 1 "$CLI" info missing.vnlf
head -c 100 grid.vnlf >cut.vnlf
expect 1 "$CLI" render cut.vnlf -o x.png
printf 'not a work at all' >junk.vnlf
expect 1 "$CLI" info junk.vnlf
[ ! -e x.png ] || fail "a failed command wrote its output"

# --- usage errors: exit 2 ---------------------------------------------------------
expect 2 "$CLI"
expect 2 "$CLI" frobnicate
expect 2 "$CLI" render grid.vnlf
expect 2 "$CLI" render grid.vnlf -o out.gif
expect 2 "$CLI" new -o a.png --width abc
expect 2 "$CLI" new -o a.png --grid 4,8
expect 2 "$CLI" new -o a.png --grid 4,8,100,255 --stele 0,100,0
expect 2 "$CLI" import course.vnl --page 0 -o a.png
expect 2 "$CLI" info

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "all documents CLI checks passed"
