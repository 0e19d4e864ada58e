#!/bin/sh
# Runs a client command while the local game server answers on the port the development build
# settings name (127.0.0.1:18080), since the launch asks it for the update check before the
# scripts start. Passes the command's output and exit status through; 77 (skipped) when the
# port is taken.
# usage: with_devserver.sh ZINTRA_DEVSERVER CONTENT_SERVER_DIR COMMAND...
set -eu
devserver=$1 served=$2
shift 2
log=$(mktemp)
"$devserver" --port 18080 --content "$served" >"$log" 2>&1 &
server_pid=$!
trap 'kill "$server_pid" 2>/dev/null; rm -f "$log"' EXIT
for _ in $(seq 50); do
    grep -q "content on" "$log" 2>/dev/null && break
    kill -0 "$server_pid" 2>/dev/null || { echo "port 18080 is taken: skipped"; exit 77; }
    sleep 0.1
done
"$@"
