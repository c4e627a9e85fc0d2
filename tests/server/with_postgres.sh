#!/usr/bin/env bash
# Starts a throwaway PostgreSQL cluster in a temporary folder (as an
# unprivileged user when run as root), runs the given command with
# MORVELO_TEST_DATABASE naming it, and removes the cluster afterwards. A
# cluster that cannot start fails the run: nothing is skipped.
set -euo pipefail

bin=""
for dir in /usr/lib/postgresql/*/bin; do
  if [ -x "$dir/initdb" ]; then bin="$dir"; fi
done
if [ -z "$bin" ]; then
  echo "with_postgres: PostgreSQL is not installed (Debian package postgresql)" >&2
  exit 1
fi

root=$(mktemp -d /tmp/morvelo-postgres-XXXXXX)
as_owner=()
if [ "$(id -u)" -eq 0 ]; then
  chown nobody "$root"
  as_owner=(runuser -u nobody --)
fi
chmod 755 "$root"
port=$((20000 + RANDOM % 20000))

cleanup() {
  "${as_owner[@]}" "$bin/pg_ctl" -D "$root/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$root"
}
trap cleanup EXIT

"${as_owner[@]}" "$bin/initdb" -D "$root/data" -U morvelo --auth=trust -E UTF8 --locale=C.UTF-8 \
  >"$root/initdb.log" 2>&1 || { cat "$root/initdb.log" >&2; exit 1; }
# Unix socket only, in the cluster's own folder; no durability needed here.
if ! "${as_owner[@]}" "$bin/pg_ctl" -D "$root/data" -l "$root/server.log" -w -t 60 \
  -o "-c listen_addresses='' -k $root -p $port -c fsync=off -c synchronous_commit=off -c max_connections=100" \
  start >/dev/null; then
  echo "with_postgres: the cluster did not start:" >&2
  cat "$root/server.log" >&2
  exit 1
fi

export MORVELO_TEST_DATABASE="postgresql://morvelo@/postgres?host=$root&port=$port"
"$@"
