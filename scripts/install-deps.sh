#!/usr/bin/env bash
# Installs every Debian package Morvelo needs to build, run, test and
# benchmark. Idempotent and non-interactive: packages already present are
# skipped, so a second run costs a dpkg query and nothing else.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config clang clang-format
  # the application
  qt6-base-dev qt6-base-dev-tools libqt6svg6-dev qtkeychain-qt6-dev libgl-dev
  zlib1g-dev libjpeg62-turbo-dev libpng-dev libdeflate-dev
  fonts-arphic-uming fonts-arphic-ukai
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  libcairo2-dev libpixman-1-dev libopencv-imgproc-dev
  dbus gnome-keyring python3
  # looking at the window headless
  xvfb xauth xdotool imagemagick x11-utils
  # the class-space server, its tests (a throwaway PostgreSQL cluster, a
  # self-signed certificate, headless Chromium driven from node) and its
  # load benchmark
  libcpp-httplib-dev libssl-dev libsqlite3-dev libpq-dev libsodium-dev
  postgresql openssl chromium nodejs wrk
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

# npm comes with some builds of nodejs; Debian's own nodejs needs the npm
# package beside it.
if ! command -v npm >/dev/null 2>&1; then
  missing+=(npm)
fi

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
