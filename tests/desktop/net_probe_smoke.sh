#!/usr/bin/env bash
# End to end over loopback: gemwall-server on SQLite, two devices that upload, rank and fight
# through `gemwall --net-probe`, then a fresh data folder on the first device restoring its
# document. Usage: net_probe_smoke.sh GEMWALL_SERVER GEMWALL
set -euo pipefail
server=$1
gemwall=$2
dir=$(mktemp -d /tmp/gemwall-net-smoke-XXXXXX)
"$server" --port 0 --db "$dir/s.db" 2>"$dir/server.log" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; rm -rf "$dir"' EXIT
port=
for _ in $(seq 100); do
    port=$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$dir/server.log")
    [ -n "$port" ] && break
    sleep 0.1
done
[ -n "$port" ] || { echo "server did not start"; cat "$dir/server.log"; exit 1; }
url="http://127.0.0.1:$port/gameserver/OpenAPI"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
probe() {  # name, then script lines
    local name=$1
    shift
    printf '%s\n' "$@" > "$dir/$name.txt"
    "$gemwall" --net-probe "$dir/$name.txt" --server "$url" --data-dir "$dir/$name-data" \
        --net-log "$dir/$name.log" > "$dir/$name.out" 2>/dev/null
    cmp -s "$dir/$name.out" "$dir/$name.log" || { echo "net log differs from the output"; exit 1; }
}
expect() {  # file, fixed text
    grep -qF -- "$2" "$dir/$1.out" || { echo "$1: missing $2"; cat "$dir/$1.out"; exit 1; }
}
probe a "device ann-phone" "config fetched" "download" "set userName Ann" "set goldNumber 700" \
    "stage 1 900 ; stage 2 450" "endless 300" "upload" "arenaList" "arenaWin 2000020" "arenaList"
expect a '"key":"userUUID","value":"2000021"'
expect a '"key":"pveScoreCommitSucced1","value":"bool"'
expect a '"key":"userArenaRank","value":"20"'
probe b "device bob-phone" "config fetched" "download" "set userName Bob" "endless 500" \
    "endlessRank" "stageRank 1" "arenaList" "arenaWin 2000021" "arenaAll"
expect b '"key":"userUUID","value":"2000022"'
expect b '{"event":"endlessList","seq":'
expect b '"entries":[{"name":"Bob","rankparam":500},{"name":"Ann","rankparam":300}]'
expect b '"name":"NOTIFI_CONNECT_COPY_RANK_SUCCESS"'
expect b '"key":"userArenaRank","value":"20"'
probe restore "device ann-phone" "download"
expect restore '"key":"userUUID","value":"2000021"'
expect restore '"key":"userName","value":"Ann"'
expect restore '"key":"goldNumber","value":"700"'
expect restore '"key":"userCopy2","value":"1"'
expect restore '"name":"topDataRefreshGoldAndDiamond"'
if grep -qE 'ann-phone|bob-phone' "$dir/server.log" "$dir"/*.out; then
    echo "a device id was written out"
    exit 1
fi
echo "net probe smoke: ok"
