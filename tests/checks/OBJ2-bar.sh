#!/usr/bin/env bash
# A bar mission's prop (the crate crate1, placed at 4 0 10) exists at its
# place; the console linked to the bunker bunker1 mirrors the bunker's health
# and maximum, and its death when the bunker is destroyed.
. "$(dirname "$0")/bar_lib.sh"
bar_init "$@"

bar_run_headless tstbarobj2
bar_wait_log "tstbarobj2[[:space:]]+over" 150 || bar_fail "the mission never printed its results"

crate=$(bar_log_lines "tstbarobj2[[:space:]]+crate")
echo "$crate" | awk '{ dx = $3 - 4; dz = $5 - 10; exit !(NF == 5 && dx * dx + dz * dz < 0.01 && $4 > -0.5 && $4 < 0.5) }' ||
    bar_fail "the crate is not at its place: '$crate'"

field() { bar_log_lines "tstbarobj2[[:space:]]+$1[[:space:]]+$2" | head -n 1; }
bunker=$(field before bunker)
console=$(field before console)
read -r _ _ _ bh bm <<<"$bunker"
read -r _ _ _ ch cm _ alive <<<"$console"
[ "${bm:-}" = "2000.0" ] || bar_fail "the bunker's maximum is not its class's 2000: '$bunker'"
[ "$cm" = "$bm" ] && [ "$ch" = "$bh" ] || bar_fail "the console does not mirror the bunker: '$bunker' / '$console'"
[ "$alive" = true ] || bar_fail "the console is not alive beside a standing bunker: '$console'"

bunker=$(field after bunker)
console=$(field after console)
read -r _ _ _ bh _ <<<"$bunker"
read -r _ _ _ ch cm _ alive <<<"$console"
[ "$bh" = "0.0" ] || bar_fail "the bunker was not destroyed: '$bunker'"
[ "$ch" = "0.0" ] && [ "$cm" = "2000.0" ] || bar_fail "the console does not mirror the bunker's death: '$console'"
[ "$alive" = false ] || bar_fail "the console stays alive after the bunker's death: '$console'"
bar_stop
bar_pass "the crate stands at its place ('$crate'); the console mirrored the bunker ('$(field before console)', then '$console')"
