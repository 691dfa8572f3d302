#!/usr/bin/env bash
# The speed bar: the busy-mission bench, the headless skirmish run uncapped,
# the start-up's page faults to the end of load, script events and interface
# text, each printed against its aim; then the aims restated with them, as the
# benches print them, each marked met or not. In a Release build one of the
# first six figures past its aim fails the check; a sanitizer or debug
# build's figures say nothing of speed, so there the benches run in their
# short form and the check only needs every line it reads to be there.
#   bash tests/checks/PERF4-bar.sh build/release
. "$(dirname "$0")/bar_lib.sh"
bar_init "$@"

judge=0
grep -q '^CMAKE_BUILD_TYPE:STRING=Release$' "$BAR_BUILD/CMakeCache.txt" 2>/dev/null && judge=1
bench=$BAR_BUILD/bench
[ -d "$bench" ] || bar_fail "no benches in $BAR_BUILD (configure with SK_BENCH=ON)"
short=()
[ "$judge" = 1 ] || short=(--benchmark_min_time=0.001)
failed=()

# verdict <what> <figure> <at-least|at-most|below|above> <aim> [shown]:
# "shown" marks a figure that is reported, never failed on.
verdict() {
    local what=$1 figure=$2 how=$3 aim=$4 shown=${5:-} ok
    case $how in
        at-least) ok=$(awk -v f="$figure" -v a="$aim" 'BEGIN { print (f >= a) }') ;;
        above) ok=$(awk -v f="$figure" -v a="$aim" 'BEGIN { print (f > a) }') ;;
        at-most) ok=$(awk -v f="$figure" -v a="$aim" 'BEGIN { print (f <= a) }') ;;
        below) ok=$(awk -v f="$figure" -v a="$aim" 'BEGIN { print (f < a) }') ;;
    esac
    if [ "$judge" = 0 ]; then
        printf '  %-78s %12s  (aim: %s %s; not judged outside a Release build)\n' "$what" "$figure" "${how/-/ }" "$aim"
    elif [ "$ok" = 1 ]; then
        printf '  %-78s %12s  (aim: %s %s) met\n' "$what" "$figure" "${how/-/ }" "$aim"
    else
        printf '  %-78s %12s  (aim: %s %s) NOT MET\n' "$what" "$figure" "${how/-/ }" "$aim"
        [ -n "$shown" ] || failed+=("$what")
    fi
}

# run_bench <name> [options...]: the bench's output in $BAR_TMP/<name>.txt.
run_bench() {
    local name=$1
    shift
    [ -x "$bench/bench_$name" ] || bar_fail "bench_$name is not built"
    (cd "$bench" && ./bench_"$name" "$@" --benchmark_color=false >"$BAR_TMP/$name.raw" 2>&1) ||
        { cat "$BAR_TMP/$name.raw"; bar_fail "bench_$name exited $?"; }
    sed 's/\x1b\[[0-9;]*m//g' "$BAR_TMP/$name.raw" >"$BAR_TMP/$name.txt"
}

# figure <name> <fixed text of the line>: the number after the line's last ": ".
figure() {
    local line
    line=$(grep -F -- "$2" "$BAR_TMP/$1.txt" | tail -n 1)
    [ -n "$line" ] || { cat "$BAR_TMP/$1.txt"; bar_fail "bench_$1 printed no line \"$2\""; }
    echo "${line##*: }" | awk '{ print $1 }'
}

# Every "<label> (aim: at most|below|within N)... : figure" line of a bench.
aim_lines() {
    local name=$1 line label how aim value
    while IFS= read -r line; do
        label=${line%%: *}
        value=$(echo "${line##*: }" | awk '{ print $1 }')
        how=$(echo "$line" | sed -nE 's/.*\(aim: (at most|below|within|at least) ([0-9.]+).*/\1/p')
        aim=$(echo "$line" | sed -nE 's/.*\(aim: (at most|below|within|at least) ([0-9.]+).*/\2/p')
        case $how in "at most" | within) how=at-most ;; "at least") how=at-least ;; esac
        case $value in "" | not) bar_fail "bench_$name did not run: $line" ;; esac
        verdict "$name: ${label%% (aim*}" "$value" "$how" "$aim" shown
    done < <(grep -E '\(aim: (at most|below|within|at least) [0-9.]+' "$BAR_TMP/$name.txt" | grep -v 'BeginPass')
}

echo "the busy mission:"
if [ "$judge" = 1 ]; then run_bench frame_loop; else run_bench frame_loop --warmup 3 --seconds 2 "${short[@]}"; fi
grep -F "busy mission (tstskirmish" "$BAR_TMP/frame_loop.txt" | sed 's/^/  /'
verdict "frame_loop: real-time factor (simulated s per wall s)" \
    "$(figure frame_loop 'real-time factor (simulated s per wall s)')" at-least 50

echo "the headless skirmish, uncapped (+norender +nosound +nowait +fixedrate 30 +bots 32):"
if [ "$judge" = 1 ]; then
    start=$(date +%s.%N)
    bar_run_headless tstskirmish +nowait +bots 32
    bar_wait_log '^tstskirmish: 180 s' 120 || bar_fail "the skirmish never reached its 180 s line"
    end=$(date +%s.%N)
    bar_stop
    verdict "headless process: mission seconds per wall second" \
        "$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.1f", 180 / (b - a) }')" above 34
else
    echo "  (the uncapped run is timed in a Release build only)"
fi

echo "the start-up (+norender +nosound tstskirmish), minor page faults to \"ScriptPostLoad\":"
bar_run_headless tstskirmish +bots 32
faults=
end=$(( $(date +%s) + 60 ))
while [ "$(date +%s)" -lt "$end" ] && kill -0 "$BAR_PID" 2>/dev/null; do
    # Read at once when the line shows, before the mission's frames add theirs.
    read -r -a stat < "/proc/$BAR_PID/stat" 2>/dev/null || break
    if grep -aq '^ScriptPostLoad' "$BAR_LOG"; then faults=${stat[9]}; break; fi
    sleep 0.005
done
bar_stop
[ -n "$faults" ] || bar_fail "the skirmish never printed ScriptPostLoad"
if [ "$judge" = 1 ]; then verdict "start-up: minor faults to the end of load" "$faults" below 8000
else echo "  $faults (sanitizer shadow memory: not judged)"; fi

echo "script events:"
run_bench game_events "${short[@]}"
verdict "game_events: ratio event/direct" "$(figure game_events 'ratio event/direct')" at-most 2.5

echo "interface text:"
run_bench interface_text "${short[@]}"
verdict "interface_text: drawing unchanged texts / laying them out" \
    "$(figure interface_text 'drawing unchanged texts / laying them out')" at-most 0.15

echo "the restated aims, as the benches print them:"
for name in render_models light_selection render_draw_submission foundation_names class_lookup; do
    run_bench "$name" "${short[@]}"
    aim_lines "$name"
done

[ ${#failed[@]} -eq 0 ] || bar_fail "past their aims: ${failed[*]}"
if [ "$judge" = 1 ]; then bar_pass "the six figures within their aims"; else bar_pass "every line read (figures not judged)"; fi
