#!/usr/bin/env bash
# The moving-things bar, headless on the mission "tstbarwld2": the box of one
# chunk kind killed 20 m up leaves its piece at rest on the ground; the lift
# stands 10 m higher once its group played; the rock, 5 m/s along its own z
# axis (the world's x), has moved at that speed.
#   bash tests/checks/WLD2-bar.sh build/asan
. "$(dirname "$0")/bar_lib.sh"
bar_init "$@"

bar_run_headless tstbarwld2
bar_wait_log '^bar: ready' 120 || bar_fail "the mission never got ready"
bar_wait_log 'debris at rest: cluster [0-9]+ slot [0-9]+ at \(' 240 || bar_fail "no piece of the box came to rest"
bar_wait_log '^bar: second[[:space:]]+5[[:space:]]+rock at' 120 || bar_fail "the mission's seconds stopped"
bar_stop

rest=$(bar_log_lines 'debris at rest:' | head -n 1 | sed -E 's/.*at \(([^,]+), ([^,]+), ([^)]+)\).*/\1 \2 \3/')
read -r rx ry rz <<<"$rest"
awk -v y="$ry" 'BEGIN { exit !(y > -0.5 && y < 1.0) }' || bar_fail "the piece rests at y $ry, not on the ground"
lift=$(bar_log_lines '^bar: second[[:space:]]+5[[:space:]]+lift at' | awk '{ print $7 }')
awk -v y="$lift" 'BEGIN { exit !(y > 9.9 && y < 10.1) }' || bar_fail "the lift stands at y $lift, not 10 m up"
# The rock between its first and fifth second lines: along x only, at 5 m/s.
read -r x1 y1 z1 < <(bar_log_lines '^bar: second[[:space:]]+1[[:space:]]+rock at' | awk '{ print $6, $7, $8 }')
read -r x5 y5 z5 < <(bar_log_lines '^bar: second[[:space:]]+5[[:space:]]+rock at' | awk '{ print $6, $7, $8 }')
awk -v a="$x1" -v b="$x5" -v y="$y5" -v z="$z5" -v y0="$y1" -v z0="$z1" \
    'BEGIN { d = (b - a) / 4; exit !(d > 4.5 && d < 5.5 && (y - y0) ^ 2 < 0.01 && (z - z0) ^ 2 < 0.01) }' ||
    bar_fail "the rock went from ($x1, $y1, $z1) to ($x5, $y5, $z5) in four seconds"
bar_pass "the piece rests at ($rx, $ry, $rz), the lift stands at $lift, the rock flew $x1 -> $x5 in 4 s"
