#!/bin/sh
# Runs a client command while the local game server answers on a free port, since the launch
# asks it for the update check before the scripts start; the command gets the server's URL as
# "--server-url URL" after its own arguments. Passes the command's output and exit status
# through.
# usage: with_devserver.sh ZINTRA_DEVSERVER CONTENT_SERVER_DIR COMMAND...
set -eu
devserver=$1 served=$2
shift 2
log=$(mktemp)  # exists before the server writes to it: the loop below reads it at once
"$devserver" --port 0 --content "$served" >"$log" 2>&1 &
server_pid=$!
trap 'kill "$server_pid" 2>/dev/null || true; rm -f "$log"' EXIT
url=
for _ in $(seq 100); do
    url=$(sed -n 's/.* content on \(http[^,]*\),.*/\1/p' "$log")
    [ -n "$url" ] && break
    kill -0 "$server_pid" 2>/dev/null || { echo "the local server did not start:"; cat "$log"; exit 1; }
    sleep 0.05
done
[ -n "$url" ] || { echo "the local server did not say where it listens:"; cat "$log"; exit 1; }
"$@" --server-url "$url"
