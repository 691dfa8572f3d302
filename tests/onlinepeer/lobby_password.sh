#!/bin/sh
# A host lobby of the local online service with a join password, joined by a
# second process through the shell's join: the right password gets slot 1,
# a wrong one is refused with the password error before the host is asked
# (the host sees no joiner).
set -u
peer=$1
out=$(mktemp)
SK_SIGNIN_PERSONA=tst_alpha SK_VELMORA_LOOPBACK=0 \
    timeout 60 "$peer" lobby --game tstpass --password right --seconds 30 > "$out" 2>&1 &
host=$!
line=""
for _ in $(seq 1 200); do
    line=$(sed -n 's/^hosting "tstpass" as lobby \([0-9]*\) service port \([0-9]*\)$/\2/p' "$out")
    [ -n "$line" ] && break
    sleep 0.05
done
if [ -z "$line" ]; then
    echo "the host printed no lobby"; cat "$out"; kill "$host" 2>/dev/null; rm -f "$out"; exit 1
fi
wrong=$(SK_SIGNIN_PERSONA=tst_charlie SK_VELMORA_LOOPBACK=$line timeout 30 "$peer" join --game tstpass --password wrong --seconds 10 2>&1)
right=$(SK_SIGNIN_PERSONA=tst_bravo SK_VELMORA_LOOPBACK=$line timeout 30 "$peer" join --game tstpass --password right --seconds 12 2>&1)
echo "wrong: $wrong"
echo "right: $right"
kill "$host" 2>/dev/null
wait "$host" 2>/dev/null
cat "$out"
hosted=$(cat "$out")
rm -f "$out"
echo "$wrong" | grep -qx 'refused ifs.mp.joinerrors.password' &&
    echo "$right" | grep -q '^joined slot 1 after ' &&
    echo "$hosted" | grep -q '^joined 1 tst_bravo online id ' &&
    ! echo "$hosted" | grep -q 'tst_charlie'
