#!/usr/bin/env bash
# The shield check: on flat ground the mission script spawns the local player
# and puts a magenta bubble of its own "Shield" class 25 m ahead of it, seen
# against the sky; a screenshot of the window must show the bubble's rim,
# which the window adds to the sky at half the class's colour (#7f007f).
BAR_WINDOWED=1
. "$(dirname "$0")/bar_lib.sh"
bar_init "$@"

bar_run_windowed tstbarfx7
bar_wait_log 'tstbarfx7: shield' 240 || bar_fail "the mission never ran its script"
bar_log_lines 'tstbarfx7: shield' | grep -q 'made' || bar_fail "no shield was made"
best=$(bar_wait_colour "$BAR_TMP/shield.png" '#800080' 20 400 40) ||
    bar_fail "the shield shows only $best magenta pixels (at least 400 wanted)"
bar_stop
bar_pass "the script's shield bubble shows 25 m ahead ($best magenta pixels)"
