#!/usr/bin/env bash
# A placed tst_walker, a bot of team 1 put in its pilot seat by EnterVehicle
# and sent to team 2's post cp2 by the side's conquest goal, walks at least
# 5 m with the bot still driving it, and comes at least 3 m nearer to cp2.
. "$(dirname "$0")/bar_lib.sh"
bar_init "$@"

bar_run_headless tstbarwalk2
bar_wait_log 'tstbarwalk2 placed' 120 || bar_fail "the mission never loaded"
bar_log_lines 'tstbarwalk2 placed' | grep -q true || bar_fail "no placed walker1"
bar_wait_log 'tstbarwalk2 entered' 60 || bar_fail "the bot was never put in the walker"
bar_log_lines 'tstbarwalk2 entered' | grep -qE 'entered[[:space:]]+true[[:space:]]+human[[:space:]]+false' ||
    bar_fail "the bot is not the walker's pilot: $(bar_log_lines 'tstbarwalk2 entered')"

# Pass on the first sample that has the bot driving, the walker 5 m on and
# 3 m nearer to cp2 than at the first sample (fields: walked $5, to cp2 $8).
walked() {
    bar_log_lines 'tstbarwalk2 driving[[:space:]]+true[[:space:]]+walked' |
        awk 'NR == 1 { start = $8 } $5 + 0 >= 5 && $8 + 3 <= start { print; exit }'
}
end=$(( $(date +%s) + 150 ))
line=
while [ "$(date +%s)" -lt "$end" ]; do
    line=$(walked)
    [ -n "$line" ] && break
    kill -0 "$BAR_PID" 2>/dev/null || break
    sleep 1
done
[ -n "$line" ] || bar_fail "the walker did not walk 5 m on towards cp2 with its bot: $(bar_log_lines 'tstbarwalk2 driving' | tail -n 3)"
first=$(bar_log_lines 'tstbarwalk2 driving' | head -n 1)
bar_stop
bar_pass "walker1 walked on with its bot: first '$first', then '$line'"
