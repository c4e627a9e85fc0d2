#!/usr/bin/env bash
# Installs every Debian package Morvelo needs to build, run, test and
# benchmark. Idempotent and non-interactive: packages already present are
# skipped, so a second run costs a dpkg query and nothing else.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config clang clang-format
  # the application
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qtkeychain-qt6-dev libgl-dev
  zlib1g-dev libjpeg62-turbo-dev libpng-dev libdeflate-dev liblz4-dev nlohmann-json3-dev
  libwebp-dev libgif-dev libimagequant-dev
  fonts-arphic-uming fonts-arphic-ukai
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  libcairo2-dev libpixman-1-dev libopencv-imgproc-dev
  webp
  dbus gnome-keyring python3
  # looking at the window headless
  xvfb xauth xdotool imagemagick x11-utils
  # the class-space server, its tests (a throwaway PostgreSQL cluster, a
  # self-signed certificate, headless Chromium driven from node) and its
  # load benchmark
  libcpp-httplib-dev libssl-dev libsqlite3-dev libpq-dev libsodium-dev
  postgresql openssl chromium nodejs wrk
  # installing and packaging: icons rendered from SVG, the validators of the
  # desktop entry and the AppStream metadata, the Debian package and its check
  librsvg2-bin desktop-file-utils appstream dpkg-dev file lintian
)

# Every name above must be a real package: dpkg never reports a virtual one
# (one that another package only provides) as installed, so it would be
# installed again at every run.
not_installed() {
  local p
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      echo "$p"
    fi
  done
}
mapfile -t missing < <(not_installed "${packages[@]}")

# npm comes with some builds of nodejs; Debian's own nodejs needs the npm
# package beside it.
if ! command -v npm >/dev/null 2>&1; then
  missing+=(npm)
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
apt_updated=0
apt_install() {
  echo "Installing: $*"
  if [ $apt_updated -eq 0 ]; then
    $sudo apt-get update -qq
    apt_updated=1
  fi
  # Waits for another apt run to finish rather than failing at once.
  $sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "$@" >/dev/null
}

if [ ${#missing[@]} -ne 0 ]; then
  apt_install "${missing[@]}"
  mapfile -t still_missing < <(not_installed "${missing[@]}")
  if [ ${#still_missing[@]} -ne 0 ]; then
    echo "install-deps: not installed after apt-get (a virtual or misspelt name?):" \
      "${still_missing[*]}" >&2
    exit 1
  fi
fi

# Stroke-order data for model characters: the npm package hanzi-writer-data,
# one JSON file per character, kept unchanged with its licence ARPHICPL.TXT
# beside it, as the licence asks. npm checks the package's integrity against
# the registry; no script of the package is run. Skipped when the folder is
# already complete.
stroke_package="hanzi-writer-data@2.0.1"
stroke_files=9574  # character files in that version
stroke_dir="$(cd "$(dirname "$0")/.." && pwd)/data/strokes"
stroke_data_complete() {
  [ -f "$stroke_dir/ARPHICPL.TXT" ] || return 1
  local count
  count=$(find "$stroke_dir" -maxdepth 1 -name '*.json' | wc -l)
  [ "$count" -eq "$stroke_files" ]
}
if ! stroke_data_complete; then
  if ! command -v npm >/dev/null 2>&1; then apt_install npm; fi
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  echo "Fetching $stroke_package"
  (cd "$work" && npm pack "$stroke_package" --ignore-scripts --silent >/dev/null)
  mkdir "$work/unpacked"
  tar -xzf "$work"/hanzi-writer-data-*.tgz -C "$work/unpacked" --no-same-owner \
    --no-same-permissions --wildcards --no-wildcards-match-slash \
    'package/*.json' 'package/ARPHICPL.TXT'
  rm -f "$work/unpacked/package/package.json"
  # Replace the folder whole, so an interrupted run never leaves half of it.
  mkdir -p "$(dirname "$stroke_dir")"
  rm -rf "$stroke_dir.new"
  mv "$work/unpacked/package" "$stroke_dir.new"
  rm -rf "$stroke_dir"
  mv "$stroke_dir.new" "$stroke_dir"
  if ! stroke_data_complete; then
    echo "install-deps: $stroke_package did not give $stroke_files character files" >&2
    exit 1
  fi
fi
