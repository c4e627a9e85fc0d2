#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the Debian packages (morvelo and morvelo-data) from a built build
# folder and checks them with lintian: an error fails, warnings are shown.
#
#   scripts/check-package.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:?usage: check-package.sh BUILD_DIR}" && pwd)

rm -f "$build"/*.deb
if ! (cd "$build" && cpack -G DEB >"$build/cpack.log" 2>&1); then
  cat "$build/cpack.log" >&2
  echo "check-package: cpack failed" >&2
  exit 1
fi
status=0
lintian --fail-on error --tag-display-limit 0 "$build"/*.deb >"$build/lintian.log" 2>&1 ||
  status=$?
# CI runs as root, which lintian merely warns about.
grep -v 'running with root privileges is not recommended' "$build/lintian.log" || true
if [ "$status" -ne 0 ]; then
  echo "check-package: lintian found errors" >&2
  exit 1
fi
echo "check-package: $(cd "$build" && echo *.deb) pass lintian"
