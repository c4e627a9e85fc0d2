#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into a temporary prefix and starts the installed program
# from there, offscreen. The installation must hold every file a desktop needs,
# its programs must carry no run path, the installed program must start and
# quit cleanly without writing the user's association files, and the MIME type
# it installs must be the one a development build registers for the user.
#
#   install_test.sh BUILD_DIR DEVELOPMENT_MORVELO APP_ID VERSION
set -euo pipefail
build=$1
development_program=$2
id=$3
version=$4

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

cmake --install "$build" --prefix "$prefix" >/dev/null

expected=(
  bin/morvelo bin/morvelo-cli
  "share/applications/$id.desktop" "share/metainfo/$id.metainfo.xml"
  share/mime/packages/morvelo.xml "share/icons/hicolor/scalable/apps/$id.svg"
  share/man/man1/morvelo.1.gz share/man/man1/morvelo-cli.1.gz
  share/doc/morvelo/copyright share/doc/morvelo/changelog.gz
)
for size in 16 22 24 32 48 64 128 256 512; do
  expected+=("share/icons/hicolor/${size}x${size}/apps/$id.png")
done
for file in "${expected[@]}"; do
  [ -f "$prefix/$file" ] || fail "not installed: $file"
done
[ -d "$prefix/share/morvelo/translations" ] || fail "no translations folder"

# Each PNG is as large as the folder it is in says.
for png in "$prefix"/share/icons/hicolor/*x*/apps/"$id".png; do
  folder=$(basename "$(dirname "$(dirname "$png")")")
  size=$(python3 -c 'import struct, sys
data = open(sys.argv[1], "rb").read(24)
print("%dx%d" % struct.unpack(">II", data[16:24]))' "$png")
  [ "$size" = "$folder" ] || fail "$png is $size"
done

for program in "$prefix"/bin/*; do
  if readelf -d "$program" | grep -Eq 'R(UN)?PATH'; then fail "$program carries a run path"; fi
done

[ "$("$prefix/bin/morvelo" --version)" = "morvelo $version" ] || fail "morvelo --version"

# The installed program starts from the prefix with a fresh home.
home=$work/home
mkdir -p "$home"
if ! HOME=$home XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config \
  MORVELO_CONFIG_DIR=$home/config QT_QPA_PLATFORM=offscreen \
  timeout 60 "$prefix/bin/morvelo" --quit-after-start >"$work/installed.log" 2>&1; then
  cat "$work/installed.log" >&2
  fail "the installed morvelo did not start and quit"
fi
[ ! -e "$home/data/applications" ] && [ ! -e "$home/data/mime" ] ||
  fail "the installed morvelo wrote per-user association files"

# A development build registers the same MIME type for its user.
developer=$work/developer
mkdir -p "$developer"
if ! HOME=$developer XDG_DATA_HOME=$developer/data MORVELO_CONFIG_DIR=$developer/config \
  QT_QPA_PLATFORM=offscreen timeout 60 "$development_program" --quit-after-start \
  >"$work/development.log" 2>&1; then
  cat "$work/development.log" >&2
  fail "the development morvelo did not start and quit"
fi
cmp "$developer/data/mime/packages/morvelo.xml" "$prefix/share/mime/packages/morvelo.xml" ||
  fail "the installed MIME type differs from the one a development build registers"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "installation checks passed"
