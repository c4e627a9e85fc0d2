#!/bin/bash
# morvelo-cli grade on stroke files made from the stroke data's own medians:
# bash grade_test.sh /path/to/morvelo-cli
set -u
CLI=$(realpath "$1")
HERE=$(cd "$(dirname "$0")" && pwd)
DATA=${MORVELO_TEST_STROKE_DATA:-$HERE/../../data/strokes}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cd "$WORK"
failures=0

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
expect() {
  local want=$1; shift
  "$@" >out.txt 2>err.txt
  local got=$?
  [ "$got" = "$want" ] || fail "$* exited $got, expected $want: $(cat err.txt)"
  if [ "$want" = 1 ]; then
    [ "$(wc -l <err.txt)" = 1 ] || fail "$*: expected one line on stderr, got: $(cat err.txt)"
  fi
}
# field EXPRESSION: a Python expression over the JSON output `r`.
field() { python3 -c "import json,sys; r=json.load(open('out.txt')); print($1)"; }

if [ ! -f "$DATA/ARPHICPL.TXT" ]; then
  echo "FAIL: no stroke data in $DATA (run scripts/install-deps.sh)"
  exit 1
fi
strokes() { python3 "$HERE/make_strokes.py" "$DATA" "$@"; }

# --- strokes along the medians grade as all matched ----------------------------
for char in 永 中 書 國; do
  strokes "$char" 100,50,200 medians "$char.json"
  expect 0 "$CLI" grade --char "$char" --strokes "$char.json" --cell 100,50,200
  [ "$(field 'r["char"], r["complete"], r["mistakes"], all(s["matched"] for s in r["strokes"])')" \
    = "$char True 0 True" ] || fail "$char medians: $(cat out.txt)"
  [ "$(field 'len(r["strokes"]) == len(json.load(open("'"$DATA/$char"'.json"))["medians"])')" \
    = True ] || fail "$char: one entry per expected stroke"
  strokes "$char" 100,50,200 jitter "$char-jitter.json"
  expect 0 "$CLI" grade --char "$char" --strokes "$char-jitter.json" --cell 100,50,200
  [ "$(field 'r["complete"], r["mistakes"]')" = "True 0" ] || fail "$char jitter: $(cat out.txt)"
done
# The output format, key by key.
strokes 中 0,0,1024 pen zhong.json
expect 0 "$CLI" grade --char 中 --strokes zhong.json
grep -qx '{"char": "中", "strokes": \[{"index": 0, "matched": true, "backwards": false, "mistakes": 0}, {"index": 1, .*}\], "mistakes": 0, "complete": true}' out.txt ||
  fail "output format: $(cat out.txt)"

# --- backwards, misplaced and out of order ---------------------------------------
strokes 永 10,10,300 reversed rev.json
expect 0 "$CLI" grade --char 永 --strokes rev.json --cell 10,10,300
[ "$(field 'r["strokes"][0]["backwards"], r["strokes"][0]["matched"], r["strokes"][0]["mistakes"], r["complete"]')" \
  = "True False 5 False" ] || fail "reversed: $(cat out.txt)"
strokes 永 10,10,300 moved0 moved.json
expect 0 "$CLI" grade --char 永 --strokes moved.json --cell 10,10,300
[ "$(field 'r["strokes"][0]["mistakes"], r["mistakes"], r["complete"]')" = "1 1 True" ] ||
  fail "moved a quarter cell: $(cat out.txt)"
strokes 中 0,0,100 swap01 swapped.json
expect 0 "$CLI" grade --char 中 --strokes swapped.json --cell 0,0,100
[ "$(field 'r["strokes"][0]["mistakes"] >= 1, r["complete"]')" = "True False" ] ||
  fail "out of order: $(cat out.txt)"
expect 0 "$CLI" grade --char 永 --strokes moved.json --cell 10,10,300 --leniency 0.05
[ "$(field 'r["strokes"][0]["matched"]')" = False ] || fail "strict leniency: $(cat out.txt)"

# --- bad input: exit 1 with one line -----------------------------------------------
expect 1 "$CLI" grade --char A --strokes zhong.json
expect 1 "$CLI" grade --char 永 --strokes missing.json
echo '{"strokes": [{"source": "mouse", "points": [[0, 1, "x"]]}]}' >bad.json
expect 1 "$CLI" grade --char 永 --strokes bad.json
grep -q '第 1 笔第 1 个点' err.txt || fail "bad stroke file message: $(cat err.txt)"
echo 'not json' >notjson.json
expect 1 "$CLI" grade --char 永 --strokes notjson.json
MORVELO_STROKE_DATA="$WORK/nowhere" expect 1 "$CLI" grade --char 永 --strokes zhong.json
grep -q '笔画数据缺失' err.txt || fail "missing data message: $(cat err.txt)"

# --- usage errors: exit 2 ------------------------------------------------------------
expect 2 "$CLI" grade --strokes zhong.json
expect 2 "$CLI" grade --char 永
expect 2 "$CLI" grade --char 永中 --strokes zhong.json
expect 2 "$CLI" grade --char 永 --strokes zhong.json --cell 1,2
expect 2 "$CLI" grade --char 永 --strokes zhong.json --cell 1,2,0
expect 2 "$CLI" grade --char 永 --strokes zhong.json --leniency 0
expect 2 "$CLI" grade --char 永 --strokes zhong.json --leniency x
expect 2 "$CLI" grade --char 永 --strokes zhong.json --speed 3
expect 2 "$CLI" grade --char 永 --char 中 --strokes zhong.json

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "grade: all passed"
