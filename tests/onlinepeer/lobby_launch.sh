#!/bin/sh
# A host lobby of the local online service launches once its joiner is
# confirmed: the launch info and its acknowledgement, the load info and the
# loaded messages travel as the service's packets between two processes, and
# both sides pass the launch and the load steps of the mission load.
set -u
peer=$1
out=$(mktemp)
SK_SIGNIN_PERSONA=tst_alpha SK_VELMORA_LOOPBACK=0 \
    timeout 60 "$peer" lobby --game tstlaunch --launch --seconds 40 > "$out" 2>&1 &
host=$!
line=""
for _ in $(seq 1 200); do
    line=$(sed -n 's/^hosting "tstlaunch" as lobby \([0-9]*\) service port \([0-9]*\)$/\2/p' "$out")
    [ -n "$line" ] && break
    sleep 0.05
done
if [ -z "$line" ]; then
    echo "the host printed no lobby"; cat "$out"; kill "$host" 2>/dev/null; rm -f "$out"; exit 1
fi
joined=$(SK_SIGNIN_PERSONA=tst_bravo SK_VELMORA_LOOPBACK=$line timeout 50 "$peer" join --game tstlaunch --launch --seconds 35 2>&1)
status=$?
wait "$host"
hstatus=$?
echo "joiner ($status):"; echo "$joined"
echo "host ($hstatus):"; cat "$out"
hosted=$(cat "$out")
rm -f "$out"
[ "$status" = 0 ] && [ "$hstatus" = 0 ] &&
    echo "$hosted" | grep -q 'launch: every player acknowledged' &&
    echo "$hosted" | grep -q 'load: every player loaded' &&
    echo "$hosted" | grep -qx 'loaded' &&
    echo "$joined" | grep -q 'launch: the host heard this player' &&
    echo "$joined" | grep -q 'load: every player loaded; the game starts at tick' &&
    echo "$joined" | grep -qx 'loaded'
