#!/usr/bin/env bash
# Runs a class space: installs what is missing, builds morvelo-server, then
#   ./scripts/class-space.sh                  serves on port 8080 of every address
#   ./scripts/class-space.sh COMMAND ARGS...  runs any morvelo-server command
# with the data folder $MORVELO_SERVER_DATA (default ~/.local/share/morvelo-server).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
build=$root/build/server
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMORVELO_BUILD_APP=OFF \
  -DMORVELO_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target morvelo-server >/dev/null
export MORVELO_SERVER_DATA=${MORVELO_SERVER_DATA:-${XDG_DATA_HOME:-$HOME/.local/share}/morvelo-server}
if [ $# -eq 0 ]; then
  set -- serve --listen 0.0.0.0:8080
fi
exec "$build/src/server/morvelo-server" "$@"
