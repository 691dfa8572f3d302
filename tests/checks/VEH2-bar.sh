#!/usr/bin/env bash
# The flyer check, headless: on mission "tstbarflyer" a flyer of the check's
# own class (it may fly empty), made by CreateEntity on flat ground, stands
# landed; "EntityFlyerTakeOff" lifts it above its take-off height of 6 m and,
# once flying, it covers ground at about its cruise speed of 20 m/s (10 m
# between the script's prints, which a restarted half-second timer spaces 16
# frames apart: 10.7 m); EnterVehicle seats the player in the other flyer.
. "$(dirname "$0")/bar_lib.sh"
bar_init "$@"

deadline=$(( $(date +%s) + 280 ))   # within CTest's 300 s
bar_run_headless tstbarflyer
bar_wait_log 'bar: ready' 180 || bar_fail "the mission never got ready"
bar_log_lines 'bar: made' | grep -aq 'true.*true' || bar_fail "CreateEntity made no flyer"
bar_wait_log 'bar: seated' 60 || bar_fail "the script never seated the player"
bar_log_lines 'bar: seated' | grep -aq 'true' || bar_fail "EnterVehicle did not seat the player"
bar_wait_log 'bar: take-off' 60 || bar_fail "the script never took the flyer off"

# The prints after the take-off: 12 s of them.
positions() { bar_log_lines 'bar: (flyer at|take-off)' | awk 'BEGIN {t = 0} /take-off/ {t = 1; next} {print t, $4, $5, $6}'; }
while [ "$(positions | awk '$1 == 1' | wc -l)" -lt 24 ]; do
    [ "$(date +%s)" -lt "$deadline" ] || bar_fail "too few prints of the flyer's place after the take-off"
    kill -0 "$BAR_PID" 2>/dev/null || bar_fail "the game ended"
    sleep 1
done
bar_stop

verdict=$(positions | awk '
    $1 == 0 { n0++; if (n0 == 1) { y0 = $3; z0 = $4 }
              if ($3 - y0 > 0.01 || y0 - $3 > 0.01 || $4 - z0 > 0.01 || z0 - $4 > 0.01) moved = 1
              ground = $3; next }
    { n1++; if ($3 > top) top = $3
      if (n1 > 1 && $3 - ground > 6) {
          d = sqrt(($2 - px) ^ 2 + ($4 - pz) ^ 2)
          run = (d > 8.5 && d < 11.5) ? run + 1 : 0
          if (run > best) best = run; if (run == 3) step = d }
      px = $2; pz = $4 }
    END {
        if (n0 < 3) { print "FAIL only " n0 " prints before the take-off"; exit }
        if (moved) { print "FAIL the landed flyer moved before its take-off"; exit }
        if (top - ground <= 6) { print "FAIL it rose only " top - ground " m (take-off height 6)"; exit }
        if (best < 3) { print "FAIL in the air it never held about 20 m/s for 1.5 s"; exit }
        printf "PASS landed, rose %.1f m, flew %.1f m between prints\n", top - ground, step }')
case $verdict in
    PASS*) bar_pass "${verdict#PASS }; EnterVehicle seated the player" ;;
    *) positions | tail -n 30; bar_fail "${verdict#FAIL }" ;;
esac
