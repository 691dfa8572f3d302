#!/bin/sh
# Runs a libFuzzer campaign on one fuzz target (tests/fuzz/<name>.cpp).
#
#   tools/fuzz.sh chunk          # 60 seconds
#   tools/fuzz.sh localize 600
#   FUZZ_JOBS=4 tools/fuzz.sh net_lobby 300   # build jobs (default: every core)
#
# Configures a clang-14 build with -DSK_FUZZ=ON in build/fuzz, builds
# fuzz_<name> and fuzzes from tests/fuzz/corpus/<name>/ for the whole stated
# time: the inputs run in a child process (-fork=1) and a finding does not
# end the campaign. New interesting inputs collect in build/fuzz/corpus-<name>/
# (not committed); every crash, leak, timeout or out-of-memory input stays in
# build/fuzz/artifacts-<name>/ and is copied into tests/fuzz/corpus/<name>/,
# so the corpus replay test keeps it fixed. The last lines of the output give
# the coverage (cov, ft) and the number of runs; the log is
# build/fuzz/fuzz-<name>.log.
set -eu

if [ $# -lt 1 ]; then
    echo "usage: $0 <target> [seconds]" >&2
    exit 2
fi
name=$1
seconds=${2:-60}
jobs=${FUZZ_JOBS:-$(nproc)}
case $jobs in
    ''|*[!0-9]*|0) echo "FUZZ_JOBS must be a positive number" >&2; exit 2 ;;
esac
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/fuzz
corpus=$root/tests/fuzz/corpus/$name
work=$build/corpus-$name
artifacts=$build/artifacts-$name

if [ ! -f "$root/tests/fuzz/$name.cpp" ]; then
    echo "no fuzz target tests/fuzz/$name.cpp" >&2
    exit 2
fi

cmake -S "$root" -B "$build" -G Ninja \
    -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSK_FUZZ=ON -DSK_SANITIZE=ON -DSK_BENCH=OFF >/dev/null
ninja -C "$build" -j"$jobs" "fuzz_$name"

mkdir -p "$corpus" "$work" "$artifacts"
log=$build/fuzz-$name.log
stamp=$build/fuzz-$name.started
touch "$stamp"
status=0
# The child's findings are written into the artifact folder; the parent goes on.
"$build/tests/fuzz/fuzz_$name" -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$artifacts/" "$work" "$corpus" >"$log" 2>&1 || status=$?
grep -E '^#[0-9]+: cov: ' "$log" | tail -n 1
grep -E '^INFO: exiting|^INFO: fuzzed for' "$log" | tail -n 1

# Findings of this campaign (earlier ones stay in the folder as well).
found=0
for f in $(find "$artifacts" -type f -newer "$stamp" \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | sort); do
    if [ ! -f "$corpus/$(basename "$f")" ]; then
        cp "$f" "$corpus/"
        echo "kept $(basename "$f") in tests/fuzz/corpus/$name/"
    fi
    found=$((found + 1))
done
if [ "$found" -gt 0 ]; then
    echo "$found failing input(s) added to the corpus; fix the reader, then commit them" >&2
    exit 1
fi
exit "$status"
