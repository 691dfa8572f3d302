#!/usr/bin/env bash
# Screen effects in the real game, windowed on the GL device:
# - "tstfade": the view is lit after the spawn; two seconds later the script's
#   BeginScreenTransition(0, 0.2, 30, 0.2, "fade", "fade") covers it, and it
#   stays black through the 30 s hold;
# - "tstblast": a fuel barrel's blast that hurts the player turns every
#   quarter of the view red in a screenshot taken right after it.
BAR_WINDOWED=1
. "$(dirname "$0")/bar_lib.sh"
bar_init "$@"

# The mean of the pixels' largest channel (0..255).
brightness() {
    convert "$1" -alpha off -separate -evaluate-sequence max -format '%[fx:round(mean*255)]' info: 2>/dev/null ||
        echo -1
}

# The brightest of the screenshots taken for <seconds>.
brightest() {
    local seconds=$1 best=-1 end n i=0
    end=$(( $(date +%s) + seconds ))
    while [ "$(date +%s)" -lt "$end" ]; do
        i=$((i + 1))
        bar_screenshot "$BAR_TMP/sample$i.png"
        n=$(brightness "$BAR_TMP/sample$i.png")
        [ "$n" -gt "$best" ] && best=$n
    done
    echo "$best"
}

# "red green" of each quarter of the view, one quarter a line.
quarters() {
    convert "$1" -alpha off -crop 2x2@ +repage -format '%[fx:mean.r*255] %[fx:mean.g*255]\n' info: 2>/dev/null
}

# How far the least tinted quarter of <shot> moved toward red against <calm>:
# its red less its green, gained.
least_red_shift() {
    paste -d' ' <(quarters "$1") <(quarters "$2") |
        awk 'BEGIN { least = 1e9 } NF == 4 { s = ($3 - $4) - ($1 - $2); if (s < least) least = s }
             END { if (NR < 4) least = -1e9; printf "%d\n", least }'
}

# The fade.
bar_run_windowed tstfade
bar_wait_log 'character 0 spawned' 150 || bar_fail "the local player never spawned"
lit=$(brightest 1)
bar_wait_log 'tstfade: transition begun' 60 || bar_fail "the script's transition never began"
sleep 1
held=$(brightest 3)
bar_stop
[ "$lit" -gt 40 ] || bar_fail "the view is not lit before the fade (brightness $lit)"
[ "$held" -lt 8 ] || bar_fail "the view is not black through the hold (brightest $held)"

# The red flash: screenshots back to back (the window found once) until three
# seconds after the blast, so the flash (0.3 s at most) lies in one of them. A
# run whose screenshots all missed it is run again, once.
# Sets SHIFT (the best screenshot's least red shift) and SHOTS.
blast_shift() {
    local id shots=0 end down=0 s best=-1000000000 i
    bar_run_windowed tstblast
    bar_wait_log 'tstblast: player placed' 150 || bar_fail "the player was never placed by the barrel"
    id=$(bar_window)
    [ -n "$id" ] || bar_fail "no window of the game"
    import -window "$id" "$BAR_TMP/calm.xwd" 2>/dev/null || bar_fail "no screenshot could be taken"
    end=$(( $(date +%s) + 12 ))
    while [ "$(date +%s)" -lt "$end" ]; do
        if [ "$down" = 0 ] && grep -aq 'tstblast: barrel down' "$BAR_LOG"; then
            down=1
            end=$(( $(date +%s) + 3 ))
        fi
        shots=$((shots + 1))
        import -window "$id" "$BAR_TMP/blast$shots.xwd" 2>/dev/null || shots=$((shots - 1))
    done
    grep -aq 'tstblast: player hurt' "$BAR_LOG" || bar_fail "the blast never reached the player"
    bar_stop
    for i in $(seq "$shots"); do
        s=$(least_red_shift "$BAR_TMP/calm.xwd" "$BAR_TMP/blast$i.xwd")
        [ "$s" -gt "$best" ] && best=$s
    done
    rm -f "$BAR_TMP"/blast*.xwd
    SHIFT=$best
    SHOTS=$shots
}
blast_shift
if [ "$SHIFT" -le 30 ]; then
    echo "the first run's $SHOTS screenshots missed the flash (best shift $SHIFT): once more"
    blast_shift
fi
[ "$SHIFT" -gt 30 ] || bar_fail "no screenshot of $SHOTS has every quarter of the view turned red (best shift $SHIFT)"
bar_pass "lit $lit before the fade, brightest $held in its hold; the blast's flash shifts every quarter by $SHIFT"
