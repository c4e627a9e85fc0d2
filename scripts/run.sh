#!/usr/bin/env bash
# Installs what is missing, builds Morvelo (Release) and starts it, passing
# this script's arguments on (for example a .vnlf work to open).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build/release" --target morvelo
exec "$root/build/release/src/app/morvelo" "$@"
