#!/usr/bin/env bash
# Browser test of the class space: playwright-core (from npm, kept in a
# folder this script manages) drives Debian's Chromium headless against a
# real morvelo-server on a loopback port.
# Usage: browser_test.sh MORVELO_SERVER MORVELO_WORK_FIXTURE NODE_FOLDER
set -euo pipefail
server=$1
fixture=$2
node_folder=$3
here=$(cd "$(dirname "$0")" && pwd)
playwright_version=1.66.0

chromium=""
for candidate in /usr/lib/chromium/chromium /usr/bin/chromium; do
  if [ -x "$candidate" ]; then chromium=$candidate; break; fi
done
if [ -z "$chromium" ]; then
  echo "browser_test: Chromium is not installed (Debian package chromium)" >&2
  exit 1
fi
installed=$(node -p "require('$node_folder/node_modules/playwright-core/package.json').version" 2>/dev/null || true)
if [ "$installed" != "$playwright_version" ]; then
  mkdir -p "$node_folder"
  # The browser comes from Debian; playwright-core never downloads one.
  PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm install --prefix "$node_folder" --no-audit --no-fund \
    --loglevel=error "playwright-core@$playwright_version" >/dev/null
fi

work=$(mktemp -d /tmp/morvelo-browser-XXXXXX)
server_pid=""
cleanup() {
  if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

printf 'teacherpw\n' | "$server" user add teacher --teacher --data "$work/data" >/dev/null
"$fixture" "$work/work" 320 240 0.2
"$server" serve --data "$work/data" --listen 127.0.0.1:0 >"$work/port" 2>"$work/server.log" &
server_pid=$!
for _ in $(seq 100); do
  if grep -q '^PORT ' "$work/port" 2>/dev/null; then break; fi
  sleep 0.1
done
port=$(sed -n 's/^PORT //p' "$work/port")
if [ -z "$port" ]; then
  echo "browser_test: the server did not start" >&2
  cat "$work/server.log" >&2
  exit 1
fi

cp "$here/browser_test.mjs" "$node_folder/browser_test.mjs"
if ! BASE="http://127.0.0.1:$port" CHROMIUM="$chromium" PREVIEW="$work/work.jpg" \
  WORK="$work/work.vnlf" SCREENSHOT="${MORVELO_BROWSER_SCREENSHOT:-}" \
  node "$node_folder/browser_test.mjs"; then
  echo "browser_test: failed; the server's log:" >&2
  tail -50 "$work/server.log" >&2
  exit 1
fi
