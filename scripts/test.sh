#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice: once in the
# Release build (with the benchmarks in a short run), once with
# AddressSanitizer and UndefinedBehaviorSanitizer. Exits non-zero on any
# failure.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
bash "$root/scripts/install-deps.sh"

export QT_QPA_PLATFORM=offscreen
# The tests that keep a password need a keyring; they get a private session
# bus with an unlocked gnome-keyring in it.
run_in_keyring_session() {
  dbus-run-session -- sh -c "printf 'pw\n' | gnome-keyring-daemon --replace --unlock --components=secrets >/dev/null 2>&1; $*"
}

echo "== Release build"
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build/release" -j "$jobs"
run_in_keyring_session "cd '$root/build/release' && ctest --output-on-failure -j $jobs"

echo "== Debian packages"
bash "$root/scripts/check-package.sh" "$root/build/release"

echo "== Sanitizer build"
cmake -S "$root" -B "$root/build/asan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DMORVELO_SANITIZE=ON -DMORVELO_BUILD_BENCH=OFF >/dev/null
cmake --build "$root/build/asan" -j "$jobs"
export ASAN_OPTIONS=detect_leaks=0
run_in_keyring_session "cd '$root/build/asan' && ctest --output-on-failure -j $jobs"
