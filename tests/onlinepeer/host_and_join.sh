#!/bin/sh
# A session hosted as a lobby of the local online service and found and
# joined by a second process on 127.0.0.1: the searcher lists the lobby with
# its game, mission and counts from the lobby data and enters it.
set -u
peer=$1
out=$(mktemp)
SK_SIGNIN_PERSONA=tst_alpha SK_VELMORA_LOOPBACK=0 \
    timeout 30 "$peer" host --game tstonline --mission tst1 --limit 8 --seconds 12 > "$out" 2>&1 &
host=$!
port=""
lobby=""
for _ in $(seq 1 200); do
    line=$(sed -n 's/^hosting "tstonline" as lobby \([0-9]*\) service port \([0-9]*\)$/\1 \2/p' "$out")
    [ -n "$line" ] && break
    sleep 0.05
done
lobby=${line% *}
port=${line#* }
if [ -z "$line" ]; then
    echo "the host printed no lobby"; cat "$out"; kill "$host" 2>/dev/null; rm -f "$out"; exit 1
fi
found=$(SK_SIGNIN_PERSONA=tst_bravo SK_VELMORA_LOOPBACK=$port timeout 20 "$peer" find --join --seconds 8)
echo "$found"
kill "$host" 2>/dev/null
wait "$host" 2>/dev/null
cat "$out"
rm -f "$out"
echo "$found" | grep -qx 'lobby "tstonline" map tst1 players 1/8' &&
    echo "$found" | grep -qx "joined lobby $lobby"
