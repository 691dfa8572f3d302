#!/bin/sh
# netlan host and netlan find on one machine: the finder lists the hosted
# session with its name, mission, address and counts within a second (the
# discovery port and the name are this run's own: other tests host LAN games
# at the same time).
set -u
netlan=$1
export SK_NET_BROADCAST=127.255.255.255
export SK_NET_DISCOVERY_PORT=$((20000 + $$ % 10000))
name=tstlan$(($$ % 100000))
out=$(mktemp)
timeout 20 "$netlan" host --game "$name" --limit 8 --mission tst1 --seconds 6 > "$out" 2>&1 &
host=$!
port=""
for _ in $(seq 1 100); do
    port=$(sed -n "s/^hosting \"$name\" on port \([0-9]*\)\$/\1/p" "$out")
    [ -n "$port" ] && break
    sleep 0.05
done
if [ -z "$port" ]; then
    echo "host printed no port"; cat "$out"; kill "$host" 2>/dev/null; rm -f "$out"; exit 1
fi
found=$(timeout 10 "$netlan" find --seconds 1)
echo "$found"
kill "$host" 2>/dev/null
wait "$host" 2>/dev/null
cat "$out"
rm -f "$out"
echo "$found" | grep -qx "session \"$name\" map tst1 at 127.0.0.1:$port players 1/8"
