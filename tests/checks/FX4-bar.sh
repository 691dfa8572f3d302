#!/usr/bin/env bash
# The lens flare on the GL device's fixed-function paths: the game in a window
# on the mission "tstbarfx4", whose level holds a magenta "LensFlare" record of
# its own 25 m ahead of the player's spawn point and 2 m up. Three seconds after
# the spawn the flare's glow shows in magenta over the open ground.
BAR_WINDOWED=1
. "$(dirname "$0")/bar_lib.sh"
bar_init "$@"

bar_run_windowed tstbarfx4
bar_wait_log 'flare check: ready' 240 || bar_fail "the mission never got ready"
best=0
for i in $(seq 10); do
    bar_screenshot "$BAR_TMP/shot$i.png"
    n=$(bar_count_colour "$BAR_TMP/shot$i.png" '#ff00ff' 25)
    [ "$n" -gt "$best" ] && best=$n
    [ "$best" -ge 500 ] && break
    sleep 1
done
[ "$best" -ge 500 ] || bar_fail "only $best magenta pixels: no flare"
bar_stop
bar_pass "the flare shows ($best magenta pixels)"
