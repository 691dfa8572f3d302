#!/bin/sh
# Runs net_peer as host and client on loopback; passes when both exit 0.
set -u
peer=$1
out=$(mktemp)
timeout 20 "$peer" host > "$out" 2>&1 &
host=$!
port=""
for _ in $(seq 1 100); do
    port=$(sed -n 's/^port \([0-9]*\)$/\1/p' "$out")
    [ -n "$port" ] && break
    sleep 0.05
done
if [ -z "$port" ]; then
    echo "host printed no port"; cat "$out"; kill "$host" 2>/dev/null; rm -f "$out"; exit 1
fi
timeout 20 "$peer" client "$port"
client=$?
wait "$host"
status=$?
cat "$out"
rm -f "$out"
[ "$client" -eq 0 ] && [ "$status" -eq 0 ]
