#!/usr/bin/env bash
# A throwaway PostgreSQL server for trying Tolvar against a server database: its own cluster in a
# temporary folder, reached only through a Unix socket in that folder, on a free port.
#   scripts/pg-server.sh start      prints the folder and the connection URI of database "tolvar"
#   scripts/pg-server.sh start --fast   the same without waiting for the disk (no fsync): for tests,
#                                   whose data nobody keeps past the run
#   scripts/pg-server.sh stop DIR   stops the server started in DIR and removes DIR
# Run as root, the cluster belongs to the unprivileged "postgres" user (initdb refuses root).
set -euo pipefail

bindir="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)"
if [ -z "$bindir" ]; then
  echo "PostgreSQL is not installed (apt-get install -y postgresql)." >&2
  exit 1
fi

as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

free_port() {
  local port
  for port in $(seq 55432 55532); do
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
      echo "$port"
      return
    fi
  done
  echo "No free port between 55432 and 55532." >&2
  exit 1
}

case "${1:-}" in
start)
  dir="$(mktemp -d /tmp/tolvar-pg.XXXXXX)"
  chmod 0755 "$dir"
  [ "$(id -u)" -eq 0 ] && chown postgres:postgres "$dir"
  port="$(free_port)"
  as_owner "$bindir/initdb" -D "$dir/data" -A trust -U tolvar -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log"
  settings="-k $dir -p $port -c listen_addresses=''"
  [ "${2:-}" = --fast ] && settings+=" -c fsync=off -c synchronous_commit=off -c full_page_writes=off"
  as_owner "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -o "$settings" start >/dev/null
  as_owner "$bindir/createdb" -h "$dir" -p "$port" -U tolvar tolvar
  echo "$dir"
  echo "postgresql:///tolvar?host=$dir&port=$port&user=tolvar"
  ;;
stop)
  dir="${2:?usage: pg-server.sh stop DIR}"
  case "$dir" in /tmp/tolvar-pg.*) ;; *) echo "Not a folder of pg-server.sh: $dir" >&2; exit 1 ;; esac
  as_owner "$bindir/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null || true
  rm -rf "$dir"
  ;;
*)
  echo "usage: pg-server.sh start | stop DIR" >&2
  exit 2
  ;;
esac
