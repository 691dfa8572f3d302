# Shared steps of the bar checks (tests/checks/*-bar.sh): each check runs the
# built game on a mission of its own, headless or windowed under an X server
# of its own, waits for the lines its script prints, takes screenshots and
# counts pixels of a colour. A check sources this file and calls bar_init:
#   . "$(dirname "$0")/bar_lib.sh"
#   bar_init "$@"                      # $1: the build folder (else $SK_BUILD_DIR,
#                                      # build/release, build/asan)
#   bar_run_windowed tstbarfoo         # or bar_run_headless tstbarfoo +bots 0
#   bar_wait_log 'bar: ready' 90 || bar_fail "the mission never got ready"
#   bar_screenshot "$BAR_TMP/shot.png"
#   n=$(bar_count_colour "$BAR_TMP/shot.png" '#ff00ff' 25)
#   [ "$n" -ge 200 ] || bar_fail "only $n magenta pixels"
#   bar_stop; bar_pass "the plume shows ($n pixels)"
# Every run gets "spawn.Auto 1" ahead of any SK_CONSOLE lines, so the local
# player spawns by itself. The game's log is $BAR_LOG; $BAR_TMP goes at exit,
# and so does a game still running.

bar_init() {
    set -u
    BAR_SRC=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
    BAR_BUILD=${1:-${SK_BUILD_DIR:-}}
    if [ -z "$BAR_BUILD" ]; then
        for d in "$BAR_SRC/build/release" "$BAR_SRC/build/asan"; do
            if [ -x "$d/skirmora2" ]; then BAR_BUILD=$d; break; fi
        done
    fi
    BAR_BUILD=$(cd "${BAR_BUILD:-.}" && pwd)
    BAR_EXE=$BAR_BUILD/skirmora2
    [ -x "$BAR_EXE" ] || { echo "FAIL: no game executable in ${BAR_BUILD}"; exit 1; }
    [ -d "$BAR_BUILD/data/_lvl_pc" ] || { echo "FAIL: no built sample data in $BAR_BUILD/data"; exit 1; }
    # A windowed check starts its own X server unless one is given.
    if [ "${BAR_WINDOWED:-0}" = 1 ] && [ -z "${DISPLAY:-}" ] && [ -z "${BAR_UNDER_XVFB:-}" ]; then
        export BAR_UNDER_XVFB=1
        exec "$BAR_SRC/tests/xvfb-run.sh" bash "$0" "$BAR_BUILD"
    fi
    BAR_TMP=$(mktemp -d "${TMPDIR:-/tmp}/bar.XXXXXX")
    BAR_LOG=$BAR_TMP/game.log
    BAR_PID=
    export XDG_RUNTIME_DIR=$BAR_TMP
    # Saved profiles stay in the check's own folder.
    export HOME=$BAR_TMP
    trap bar_cleanup EXIT
    trap 'exit 1' INT TERM
}

bar_cleanup() {
    if [ -n "${BAR_PID:-}" ] && kill -0 "$BAR_PID" 2>/dev/null; then
        kill -TERM "$BAR_PID" 2>/dev/null
        for _ in $(seq 50); do kill -0 "$BAR_PID" 2>/dev/null || break; sleep 0.1; done
        kill -KILL "$BAR_PID" 2>/dev/null
    fi
    [ -n "${BAR_KEEP:-}" ] && { echo "kept: $BAR_TMP"; return; }
    rm -rf "$BAR_TMP"
}

# bar_run <windowed 0|1> <mission> [options...]: starts the game in the build
# folder (which holds data/), its standard error in $BAR_LOG.
bar_run() {
    local windowed=$1 mission=$2
    shift 2
    local lines="spawn.Auto 1"
    [ -n "${SK_CONSOLE:-}" ] && lines="$lines;$SK_CONSOLE"
    local mode=(+norender)
    local video=dummy
    if [ "$windowed" = 1 ]; then
        mode=(+win)
        video=x11
    fi
    : > "$BAR_LOG"
    (cd "$BAR_BUILD" && SK_CONSOLE="$lines" SDL_VIDEODRIVER=$video SDL_AUDIODRIVER=dummy \
        SK_LOG_LEVEL=${SK_LOG_LEVEL:-1} LSAN_OPTIONS="suppressions=$BAR_SRC/tests/lsan-gl.supp:use_tls=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}" \
        exec "$BAR_EXE" "${mode[@]}" +nosound +fixedrate 30 "$@" "$mission" >>"$BAR_LOG" 2>&1) &
    BAR_PID=$!
}
bar_run_headless() { bar_run 0 "$@"; }
bar_run_windowed() {
    [ -n "${DISPLAY:-}" ] || bar_fail "a windowed run needs BAR_WINDOWED=1 before bar_init"
    bar_run 1 "$@"
}

# bar_wait_log <extended regex> <seconds>: 0 once a log line matches, 1 when
# the time is up or the game ended first.
bar_wait_log() {
    local pattern=$1 seconds=$2 end
    end=$(( $(date +%s) + seconds ))
    while [ "$(date +%s)" -lt "$end" ]; do
        grep -aEq -- "$pattern" "$BAR_LOG" && return 0
        kill -0 "$BAR_PID" 2>/dev/null || { grep -aEq -- "$pattern" "$BAR_LOG"; return; }
        sleep 0.2
    done
    return 1
}

# bar_log_lines <extended regex>: the matching log lines.
bar_log_lines() { grep -aE -- "$1" "$BAR_LOG" || true; }

# bar_window: the id of the game's mapped window ("" when none).
bar_window() {
    local id
    for id in $(timeout 2 xdotool search --pid "$BAR_PID" 2>/dev/null); do
        if timeout 2 xdotool windowfocus --sync "$id" 2>/dev/null; then echo "$id"; return; fi
    done
}

# bar_screenshot <file.png>: the game's window (the whole screen when no window
# of it is found).
bar_screenshot() {
    local id
    id=$(bar_window)
    timeout 20 import -window "${id:-root}" "$1" 2>/dev/null || bar_fail "no screenshot could be taken"
}

# bar_count_colour <image> <#rrggbb> [fuzz percent, default 20]: the number of
# pixels within the fuzz of the colour.
bar_count_colour() {
    convert "$1" -alpha off -fuzz "${3:-20}%" -fill black +opaque "$2" -fill white -opaque "$2" \
        -colorspace gray -format '%[fx:round(mean*w*h)]' info: 2>/dev/null || echo 0
}

# bar_wait_colour <image> <#rrggbb> <fuzz percent> <pixels> <tries>: takes a
# screenshot into <image> once a second until it holds at least <pixels>
# pixels of the colour or the tries are used up; prints the largest count
# seen and returns 0 when it reached <pixels>.
bar_wait_colour() {
    local image=$1 colour=$2 fuzz=$3 want=$4 tries=$5 best=0 n
    for _ in $(seq "$tries"); do
        sleep 1
        bar_screenshot "$image"
        n=$(bar_count_colour "$image" "$colour" "$fuzz")
        [ "$n" -gt "$best" ] && best=$n
        [ "$best" -ge "$want" ] && break
    done
    echo "$best"
    [ "$best" -ge "$want" ]
}

# bar_stop: asks the game to end (SIGTERM) and waits for it; a game that does
# not end within five seconds, or ends with a sanitizer report, fails.
bar_stop() {
    [ -n "${BAR_PID:-}" ] || return 0
    kill -TERM "$BAR_PID" 2>/dev/null
    local i
    for i in $(seq 50); do kill -0 "$BAR_PID" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$BAR_PID" 2>/dev/null; then bar_fail "the game did not end within 5 s of SIGTERM"; fi
    wait "$BAR_PID" 2>/dev/null
    BAR_PID=
    if grep -aqE 'ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:' "$BAR_LOG"; then
        bar_fail "a sanitizer reported"
    fi
}

bar_pass() { echo "PASS: $*"; exit 0; }
bar_fail() {
    echo "FAIL: $*"
    echo "---- the game's log, last 40 lines:"
    tail -n 40 "$BAR_LOG" 2>/dev/null
    if [ -n "${BAR_SHOT_KEEP:-}" ] && ls "$BAR_TMP"/*.png >/dev/null 2>&1; then
        mkdir -p "$BAR_SHOT_KEEP" && cp "$BAR_TMP"/*.png "$BAR_SHOT_KEEP"/
    fi
    exit 1
}
