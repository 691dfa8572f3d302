#!/bin/sh
# Two users of the local online service in two processes on 127.0.0.1: the
# second sends the first a game-join request; the first's friend list shows
# the friend joinable with the connection string.
set -u
peer=$1
out=$(mktemp)
SK_SIGNIN_PERSONA=tst_alpha SK_VELMORA_FRIENDS=tst_bravo,tst_charlie SK_VELMORA_LOOPBACK=0 \
    timeout 30 "$peer" wait-join --seconds 15 > "$out" 2>&1 &
waiter=$!
port=""
for _ in $(seq 1 200); do
    port=$(sed -n 's/^signed in as "tst_alpha" service port \([0-9]*\)$/\1/p' "$out")
    [ -n "$port" ] && break
    sleep 0.05
done
if [ -z "$port" ] || [ "$port" = 0 ]; then
    echo "the waiting user printed no service port"; cat "$out"; kill "$waiter" 2>/dev/null; rm -f "$out"; exit 1
fi
SK_SIGNIN_PERSONA=tst_bravo SK_VELMORA_FRIENDS=tst_alpha SK_VELMORA_LOOPBACK=$port \
    timeout 20 "$peer" send-join --to tst_alpha --connect "tstlan 127.0.0.1:17000" --seconds 5
sent=$?
wait "$waiter"
waited=$?
cat "$out"
result=1
if [ "$sent" = 0 ] && [ "$waited" = 0 ] &&
    grep -qx 'join request from "tst_bravo": "tstlan 127.0.0.1:17000"' "$out"; then
    result=0
fi
rm -f "$out"
exit $result
