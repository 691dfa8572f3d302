#!/usr/bin/env bash
# The plume check: on the world of "tst1" a building of its own class (the
# crate's model, label "destructablebuilding") stands 25 m in front of cp3,
# its class attaching a rising plume of magenta puffs at its root node. The
# local player is stood at cp3 facing it; a screenshot of the window must
# show the plume's magenta.
BAR_WINDOWED=1
. "$(dirname "$0")/bar_lib.sh"
bar_init "$@"

bar_run_windowed tstbarfx1
bar_wait_log 'tstbarfx1: plumebox' 240 || bar_fail "the mission never ran its script"
bar_log_lines 'tstbarfx1: plumebox' | grep -q 'game object' || bar_fail "the building was not placed"
bar_wait_log 'tstbarfx1: at cp3' 240 || bar_fail "the local player never stood at cp3"
# The plume needs a few seconds to rise: screenshots until it shows.
best=$(bar_wait_colour "$BAR_TMP/plume.png" '#ff00ff' 25 400 40) ||
    bar_fail "the plume shows only $best magenta pixels (at least 400 wanted)"
bar_stop
bar_pass "the building's attached plume rises in front of cp3 ($best magenta pixels)"
