#!/bin/sh
# Runs a client command while the local game server answers on a free port, since the launch
# asks it for the update check before the scripts start; the command gets the server's URL as
# "--server-url URL" after its own arguments. Passes the command's output and exit status
# through.
# usage: with_devserver.sh ZINTRA_DEVSERVER CONTENT_SERVER_DIR COMMAND...
set -eu
devserver=$1 served=$2
shift 2
log=$(mktemp)
server_pid=
trap 'kill "$server_pid" 2>/dev/null || true; rm -f "$log"' EXIT
. "$(dirname "$0")/start_devserver.sh"
start_devserver "$devserver" "$log" --content "$served"
"$@" --server-url "$url"
