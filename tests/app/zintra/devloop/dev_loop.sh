#!/bin/bash
# The script developer's loop with the programs as built: the game run from a copied content
# folder (zintra --content-dir) against the local server on a free port (--server-url).
#   walk      the About screen of docs/scripting.md added to the folder, walked by --exec
#   reload    a script saved while the game runs is picked up, in the same process
#   panel     a broken script shows the error panel; the save that fixes it takes it away
#   error:K   each kind K of script or layout error reaches standard error with its file and
#             line, and the --frames run exits 1
# usage: dev_loop.sh CASE ZINTRA ZINTRA_DEVSERVER CONTENT
set -eu
case_name=$1 zintra=$2 devserver=$3 content=$4
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
server_pid= client_pid=
cleanup() {
    local status=$?
    set +e
    # A backgrounded `client` is a subshell running the function: end the game it started too.
    [ -n "$client_pid" ] && { pkill -P "$client_pid" 2>/dev/null; kill "$client_pid" 2>/dev/null; wait "$client_pid" 2>/dev/null; }
    [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null
    rm -rf "$work" 2>/dev/null || { sleep 0.5; rm -rf "$work"; }
    exit "$status"
}
trap cleanup EXIT
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy

cp -r "$content" "$work/content"
mkdir -p "$work/served"
. "$here/../start_devserver.sh"
start_devserver "$devserver" "$work/server.log" --content "$work/served"

client() {
    "$zintra" --headless --content-dir "$work/content" --server-url "$url" --persistent "$work/P" --cache "$work/C" "$@"
}
fail() {
    echo "FAILED: $1"
    [ -f "$work/client.log" ] && { echo "--- the client's output:"; cat "$work/client.log"; }
    exit 1
}
# wait_for TEXT SECONDS: until the background client's output has TEXT
wait_for() {
    local tries=$(( $2 * 20 ))
    for _ in $(seq "$tries"); do
        grep -qF -- "$1" "$work/client.log" && return 0
        kill -0 "$client_pid" 2>/dev/null || fail "the client ended before \"$1\""
        sleep 0.05
    done
    fail "no \"$1\" within $2 s"
}
# wait_for_count TEXT N SECONDS: until the background client's output has TEXT on N lines
wait_for_count() {
    local tries=$(( $3 * 20 ))
    for _ in $(seq "$tries"); do
        [ "$(grep -cF -- "$1" "$work/client.log")" -ge "$2" ] && return 0
        kill -0 "$client_pid" 2>/dev/null || fail "the client ended before \"$1\" came $2 times"
        sleep 0.05
    done
    fail "\"$1\" did not come $2 times within $3 s"
}
# before_return FILE LINE: LINE goes in before the module's last line ("return M")
before_return() {
    local last
    last=$(tail -n 1 "$1")
    case "$last" in return\ *) ;; *) fail "$1 does not end in its return" ;; esac
    { sed '$d' "$1"; printf '%s\n%s\n' "$2" "$last"; } > "$1.new" && mv "$1.new" "$1"
}

# A first run logs the device in as a guest, so that the runs after it go to the lobby by
# themselves with the kept token.
login_first() {
    printf '%s\n' "WaitUntil(function() return GameObject.FindByPath('Login/GuestButton') ~= nil end, 600)" \
        "Tap('Login/GuestButton')" \
        "WaitUntil(function() return GameObject.FindByPath('Lobby/PlayButton') ~= nil end, 600)" > "$work/login.lua"
    client --frames 3000 --exec "$work/login.lua" >"$work/client.log" 2>&1 || fail "the guest login failed"
}

case "$case_name" in
walk)
    cp -r "$here/about/." "$work/content/"
    # The one list of screens: the About screen and its button join it.
    sed -i "/^local kScreens = {\$/a\\    {'About', 'UI/Lobby/About'}, {'AboutButton', 'UI/Lobby/AboutButton'}," \
        "$work/content/Lua/Game/Screens.lua"
    grep -q "'About'" "$work/content/Lua/Game/Screens.lua" || fail "Screens.lua has no list to add the screen to"
    sed -i "s/^\(\s*\)Watch.Start()\$/&\n\1require('Game.About').Start(BackToLobby)/" "$work/content/Lua/GameMain.lua"
    grep -q "Game.About" "$work/content/Lua/GameMain.lua" || fail "GameMain.lua has no Watch.Start() to start About after"
    { echo "ShotFile = '$work/about.png'"; cat "$here/about_walk.lua"; } > "$work/walk.lua"
    client --frames 3000 --exec "$work/walk.lua" >"$work/client.log" 2>&1 || fail "the walk failed"
    grep -q "about walk: back in the lobby" "$work/client.log" || fail "the walk did not end in the lobby"
    [ -s "$work/about.png" ] || fail "Screenshot() saved nothing"
    echo "walked from the lobby to About and back"
    ;;
reload)
    login_first
    client --frames 100000000 >"$work/client.log" 2>&1 &
    client_pid=$!
    wait_for "launch handed over to the scripts" 30
    wait_for "GameMain: lobby shown" 30
    before_return "$work/content/Lua/Game/Lobby.lua" "print('saved change: ' .. tostring(PlayerPrefs.GetString('user_auth', '') ~= ''))"
    wait_for "scripts restarted on the saved change" 10
    # The new file runs, in the same process, and the player is still logged in.
    wait_for "saved change: true" 10
    # The lobby comes back, logged in with the kept token.
    wait_for_count "GameMain: lobby shown" 2 10
    [ "$(grep -c "launch handed over" "$work/client.log")" = 1 ] || fail "the client launched again"
    echo "picked up the saved change"
    ;;
panel)
    login_first
    before_return "$work/content/Lua/Game/Lobby.lua" "local broken = nil; broken()"
    client --frames 100000000 >"$work/client.log" 2>&1 &
    client_pid=$!
    wait_for "zintra: error panel shown" 30
    grep -qE "Game/Lobby.lua:[0-9]+: attempt to call a nil value \(local 'broken'\)" "$work/client.log" \
        || fail "the error does not name its file and line"
    sed -i '/^local broken = nil; broken()$/d' "$work/content/Lua/Game/Lobby.lua"
    wait_for "zintra: error panel cleared" 10
    wait_for "scripts restarted on the saved change" 10
    wait_for_count "GameMain: lobby shown" 1 10
    sleep 0.3
    [ "$(grep -c "zintra: error panel shown" "$work/client.log")" = 1 ] || fail "the panel came back after the fix"
    echo "the panel came with the error and went with its fix"
    ;;
error:*)
    kind=${case_name#error:}
    case "$kind" in
    syntax)   # a script that does not compile: the content build names it, and so does the game
        before_return "$work/content/Lua/Game/Lobby.lua" "local = 1"
        expect="Game/Lobby.lua:[0-9]+: <name> expected near '='" ;;
    load)     # a module that is not there
        before_return "$work/content/Lua/Game/Lobby.lua" "require('Game.Nowhere')"
        expect="module 'Game.Nowhere' not found" ;;
    runtime)  # an error while a module loads, with its traceback
        before_return "$work/content/Lua/Game/Screens.lua" "local t = nil; local _ = t.x"
        expect="Game/Screens.lua:[0-9]+: attempt to index a nil value \(local 't'\)" ;;
    callback) # an error in a function the host calls later
        before_return "$work/content/Lua/GameMain.lua" "DelayUtils.DelayCall(function() error('late failure') end, 0.1)"
        expect="lua callback err : GameMain.lua:[0-9]+: late failure" ;;
    handler)  # an error in a button's handler, through a real tap
        before_return "$work/content/Lua/Game/Login.lua" \
            "local welcome = Login.Welcome; function Login.Welcome(f) welcome(f); TransformExt.BindClick(Screens.Get('Login').transform, 'GuestButton', function() local n = nil; n() end) end"
        printf '%s\n' "WaitUntil(function() return GameObject.FindByPath('Login/GuestButton') ~= nil end, 600)" \
            "Tap('Login/GuestButton')" "Wait(2)" \
            "local panel = GameObject.FindByPath('DevErrorPanel/Box/Message')" \
            "assert(panel ~= nil, 'no error panel')" \
            "assert(panel:GetComponent('Text').text:find('Login.lua:', 1, true), 'the panel does not name the file')" \
            "print('handler error on the panel')" > "$work/tap.lua"
        client --frames 3000 --exec "$work/tap.lua" >"$work/client.log" 2>&1 || fail "the tap script failed"
        grep -q "handler error on the panel" "$work/client.log" || fail "the panel did not show the handler's error"
        grep -qE "Game/Login.lua:[0-9]+: attempt to call a nil value \(local 'n'\)" "$work/client.log" \
            || fail "standard error does not name the handler's file and line"
        echo "handler error seen"
        exit 0 ;;
    layout)   # a layout with a typo
        sed -i '0,/"format": 1,/s//"format": 1,,/' "$work/content/UI/Lobby/Lobby.layout.json"
        expect="UI/Lobby/Lobby.layout.json: line [0-9]+, column [0-9]+" ;;
    *) fail "no error kind $kind" ;;
    esac
    status=0
    client --frames 400 >"$work/client.log" 2>&1 || status=$?
    [ "$status" = 1 ] || fail "the run that hit the error exited $status, not 1"
    grep -qE "$expect" "$work/client.log" || fail "standard error lacks: $expect"
    case "$kind" in runtime | callback) grep -q "stack traceback:" "$work/client.log" || fail "no traceback" ;; esac
    grep -q "script error.* in 400 frames" "$work/client.log" || fail "no summary of the errors"
    echo "$kind error seen"
    ;;
*) fail "no case $case_name" ;;
esac
