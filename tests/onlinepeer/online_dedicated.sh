#!/bin/sh
# Three dedicated servers of the game in online mode, each its own persona,
# host lobbies of the local online service on 127.0.0.1 and bind no game port;
# a searcher lists all three with name, map and counts, and a game client in
# online mode joins the second under its persona's name and loads its mission.
# The third has a join password: a client with another word is refused by the
# lobby's digest before that host hears of it. Arguments: onlinepeer, the
# game, its folder.
set -u
peer=$1
game=$2
folder=$3
tag=$$
scratch=$(mktemp -d)
pids=""
finish() {
    for p in $pids; do kill "$p" 2>/dev/null; done
    for p in $pids; do wait "$p" 2>/dev/null; done
    rm -rf "$scratch"
}
trap finish EXIT
fail() {
    echo "$1"
    for f in "$scratch"/*.txt; do echo "== $f"; grep -v '^\s*$' "$f" | tail -40; done
    exit 1
}
# Waits up to $2 seconds for the fixed text $3 in file $1.
wait_for() {
    i=0
    while [ "$i" -lt $(($2 * 4)) ]; do
        grep -qF "$3" "$1" 2>/dev/null && return 0
        sleep 0.25
        i=$((i + 1))
    done
    return 1
}
# The first process on a free port holds the service.
SK_SIGNIN_PERSONA=tst_service SK_VELMORA_LOOPBACK=0 "$peer" serve --seconds 280 > "$scratch/service.txt" 2>&1 &
pids="$pids $!"
wait_for "$scratch/service.txt" 20 "service port" || fail "no service"
port=$(sed -n 's/^service port \([0-9]*\)$/\1/p' "$scratch/service.txt")
[ -n "$port" ] || fail "no service port"
# A game process of persona $1 in folder $2 with the rest as its command line.
run_game() {
    persona=$1
    name=$2
    shift 2
    mkdir -p "$scratch/$name"
    (cd "$folder" && XDG_RUNTIME_DIR="$scratch/$name" XDG_DATA_HOME="$scratch/$name" SK_LOG_LEVEL=1 \
        SK_SIGNIN_PERSONA=$persona SK_VELMORA_LOOPBACK=$port exec "$game" +norender +nosound "$@") \
        > "$scratch/$name.txt" 2>&1 &
    pids="$pids $!"
}
for n in 1 2; do
    run_game "tst_server$n" "host$n" /autonet dedicated /gamename "tstG$n-$tag" /playercount 1 tst1
done
run_game tst_server3 host3 /autonet dedicated /gamename "tstG3-$tag" /playercount 1 /password tst_right tst1
for n in 1 2 3; do
    wait_for "$scratch/host$n.txt" 180 "online: hosting \"tstG$n-$tag\" as lobby" || fail "host $n hosts no lobby"
    grep -qF "online: signed in as \"tst_server$n\"" "$scratch/host$n.txt" || fail "host $n did not sign in"
    grep -qF "lobby: hosting \"tstG$n-$tag\" (tst1) on port 0" "$scratch/host$n.txt" || fail "host $n bound a game port"
done
found=$(SK_SIGNIN_PERSONA=tst_finder SK_VELMORA_LOOPBACK=$port "$peer" find --seconds 6)
echo "$found"
for n in 1 2 3; do
    echo "$found" | grep -qx "lobby \"tstG$n-$tag\" map tst1 players 0/64" || fail "lobby $n not listed"
done
# No /name: online the player is known by the persona's name.
run_game tst_scout client /autonet client /gamename "tstG2-$tag"
wait_for "$scratch/client.txt" 180 "join: joined as slot" || fail "the client did not join"
wait_for "$scratch/host2.txt" 60 "joined: tst_scout" || fail "the second host has no tst_scout"
wait_for "$scratch/client.txt" 180 "ScriptPostLoad" || fail "the client did not load the mission"
for n in 1 3; do
    grep -qF "joined: tst_scout" "$scratch/host$n.txt" && fail "host $n was joined"
done
grep -F "join: " "$scratch/client.txt"
run_game tst_bob refused /autonet client /gamename "tstG3-$tag" /password tst_wrong
wait_for "$scratch/refused.txt" 120 "join: failed: ifs.mp.joinerrors.password" || fail "a wrong password was not refused"
grep -E "lobby: slot|wrong password" "$scratch/host3.txt" && fail "host 3 heard of the refused joiner"
exit 0
