#!/bin/sh
# A host lobby offered as a lobby of the local online service and joined by a
# second process on 127.0.0.1: the join request, the session states and the
# joiner infos travel as the service's peer-to-peer packets, and the joiner
# gets slot 1 from the host under its persona's name and online id; the
# service measured the round trip to the host.
set -u
peer=$1
out=$(mktemp)
SK_SIGNIN_PERSONA=tst_alpha SK_VELMORA_LOOPBACK=0 \
    timeout 40 "$peer" lobby --game tstp2p --seconds 15 > "$out" 2>&1 &
host=$!
line=""
for _ in $(seq 1 200); do
    line=$(sed -n 's/^hosting "tstp2p" as lobby \([0-9]*\) service port \([0-9]*\)$/\2/p' "$out")
    [ -n "$line" ] && break
    sleep 0.05
done
if [ -z "$line" ]; then
    echo "the host printed no lobby"; cat "$out"; kill "$host" 2>/dev/null; rm -f "$out"; exit 1
fi
joined=$(SK_SIGNIN_PERSONA=tst_bravo SK_VELMORA_LOOPBACK=$line timeout 20 "$peer" join --game tstp2p --seconds 6 2>&1)
echo "$joined"
kill "$host" 2>/dev/null
wait "$host" 2>/dev/null
cat "$out"
hosted=$(cat "$out")
rm -f "$out"
id=$(echo "$joined" | sed -n 's/^joined slot 1 after [0-9.]* online id \([0-9]*\)$/\1/p')
rtt=$(echo "$joined" | sed -n 's/^host round trip \([0-9]*\) ms$/\1/p')
[ -n "$id" ] && [ "$id" != 0 ] && [ -n "$rtt" ] &&
    echo "$hosted" | grep -qx "joined 1 tst_bravo online id $id" &&
    echo "$hosted" | grep -qx 'confirmed 2'
