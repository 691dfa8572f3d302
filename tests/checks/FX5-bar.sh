#!/usr/bin/env bash
# The dust check: mission "tstbarfx5" in a window; the player stands 25 m
# short of a dust volume of its own magenta motes (classes/tst_bar_motes.odf),
# which drift from 0.5 to 4 m over flat ground. Once the script says the
# motes have had three seconds, screenshots are taken until one shows enough
# magenta, all of it in the band of the view where the volume stands, from
# 0.5 to 4 m over the ground 25 m ahead.
BAR_WINDOWED=1
. "$(dirname "$0")/bar_lib.sh"
bar_init "$@"

bar_run_windowed tstbarfx5
bar_wait_log 'bar: ready' 240 || bar_fail "the mission never got ready"
bar_log_lines 'dust class 0x[0-9A-F]+: 80 particles' | grep -q . || bar_fail "the motes' class never made its particles"

best=0
for i in $(seq 8); do
    shot=$BAR_TMP/shot$i.png
    bar_screenshot "$shot"
    n=$(bar_count_colour "$shot" '#ff00ff' 25)
    [ "$n" -gt "$best" ] && best=$n
    if [ "$n" -ge 300 ]; then
        h=$(identify -format '%h' "$shot")
        # The box round every magenta pixel: WxH+X+Y.
        box=$(convert "$shot" -alpha off -fuzz 25% -fill black +opaque '#ff00ff' -fill white -opaque '#ff00ff' \
            -format '%@' info:)
        top=${box##*+}
        height=${box#*x}; height=${height%%+*}
        bottom=$((top + height))
        # Seen from the spawn's camera (the horizon at 0.43 of the height), the volume's top at 4 m lies
        # at 0.25 of it, its bottom at 0.5 m at 0.5; a mote over 5 m up would reach above 0.2, one on the
        # ground below 0.52.
        [ "$top" -ge $((h / 5)) ] || bar_fail "magenta reaches row $top of $h: motes above 4 m ($box)"
        [ "$bottom" -le $((h * 52 / 100)) ] || bar_fail "magenta reaches row $bottom of $h: motes below 0.5 m ($box)"
        bar_stop
        bar_pass "the magenta motes show 25 m ahead ($n pixels, rows $top to $bottom of $h)"
    fi
    sleep 1
done
bar_fail "at most $best magenta pixels in 8 screenshots"
