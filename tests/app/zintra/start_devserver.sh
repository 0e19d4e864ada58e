# Sourced by the client's test scripts (sh or bash): start_devserver DEVSERVER LOG ARGS... starts
# the local game server on a free port with ARGS, its output in LOG, and sets server_pid and url
# (the base URL it names on its first line); it exits the script, with the log, when the server
# does not start. The caller ends server_pid.
start_devserver() {
    _devserver=$1 _log=$2
    shift 2
    : >"$_log"  # exists before the server writes to it: the loop below reads it at once
    "$_devserver" --port 0 "$@" >"$_log" 2>&1 &
    server_pid=$!
    url=
    for _ in $(seq 100); do
        url=$(sed -n 's/.* content on \(http[^,]*\),.*/\1/p' "$_log")
        [ -n "$url" ] && return 0
        kill -0 "$server_pid" 2>/dev/null || { echo "the local server did not start:"; cat "$_log"; exit 1; }
        sleep 0.05
    done
    echo "the local server did not say where it listens:"; cat "$_log"; exit 1
}
