#!/usr/bin/env bash
# The path flyer check, headless, on the sample world "tst1": the pilotless
# pathflyer1 flies the loop tst1_flight round the valley from the mission's
# start. Sampled each second (the mission script's "pathflyer1 at" lines), it
# covers at least 50 m between 5 s and 25 s and stays above 30 m.
. "$(dirname "$0")/bar_lib.sh"
bar_init "$@"

bar_run_headless tst1
# The script's prints: the first at 1 s, one a second after it.
samples() { bar_log_lines 'pathflyer1 at' | awk '{print $3, $4, $5}'; }
end=$(( $(date +%s) + 280 ))   # within CTest's 300 s
while [ "$(samples | wc -l)" -lt 25 ]; do
    [ "$(date +%s)" -lt "$end" ] || bar_fail "only $(samples | wc -l) prints of pathflyer1's place"
    kill -0 "$BAR_PID" 2>/dev/null || bar_fail "the game ended"
    sleep 1
done
bar_stop

verdict=$(samples | awk '
    NR >= 5 && NR <= 25 {
        if (NR == 5 || $2 < low) low = $2
        if (NR > 5) covered += sqrt(($1 - px) ^ 2 + ($2 - py) ^ 2 + ($3 - pz) ^ 2)
        px = $1; py = $2; pz = $3 }
    END {
        if (covered < 50) { printf "FAIL it covered only %.1f m between 5 s and 25 s\n", covered; exit }
        if (low <= 30) { printf "FAIL it came down to %.1f m\n", low; exit }
        printf "PASS it covered %.0f m between 5 s and 25 s, never lower than %.1f m\n", covered, low }')
case $verdict in
    PASS*) bar_pass "${verdict#PASS }" ;;
    *) samples | head -n 26; bar_fail "${verdict#FAIL }" ;;
esac
