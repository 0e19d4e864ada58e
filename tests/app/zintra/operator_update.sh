#!/bin/bash
# The operator's update by hand, exactly as docs/content-build.md writes it: two content builds,
# the local server offering the second with "upgrade" 1, and the client shipped with the first
# updating itself headless. The server takes a free port and the client is told it with
# --server-url, which names the content server too (the shipped AssetBundleServerUrl.txt of the
# first build names a port that nothing listens on).
# usage: operator_update.sh ZINTRA_PACK ZINTRA_DEVSERVER ZINTRA CONTENT KEY
set -eu
pack=$1 devserver=$2 zintra=$3 content=$4 key=$5
work=$(mktemp -d)
server_pid=
cleanup() { [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT

cp -r "$content" "$work/content2"
printf '\n-- second release\n' >> "$work/content2/Lua/GameMain.lua"
"$pack" "$content" "$work/OUT1" --key "$key" --app-version 1.0.0 --content-server-url http://127.0.0.1:9/api/ >/dev/null
"$pack" "$work/content2" "$work/OUT2" --key "$key" --app-version 1.1.0 >/dev/null

. "$(dirname "$0")/start_devserver.sh"
start_devserver "$devserver" "$work/server.log" --content "$work/OUT2/server" --upgrade 1

SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy \
    "$zintra" --headless --streaming "$work/OUT1/streaming" --persistent "$work/P" --frames 240 --server-url "$url" >"$work/client.log" 2>&1 \
    || { cat "$work/client.log"; exit 1; }

cmp "$work/P/AssetBundles/versions.bytes" "$work/OUT2/server/AssetBundles/versions.bytes" \
    || { echo "the installed list is not the server's"; cat "$work/client.log"; exit 1; }
[ "$(cat "$work/P/AssetBundles/version_config.bytes")" = "1|1|1.1.0|DevelopTest" ] || { echo "wrong version configuration"; exit 1; }
[ -f "$work/P/AssetBundles/lua.assetbundle" ] || { echo "the changed script package is not installed"; exit 1; }
[ ! -e "$work/P/Temp" ] || { echo "the staging folder is left"; exit 1; }
echo "updated to 1.1.0"
