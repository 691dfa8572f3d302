#!/usr/bin/env bash
# Set-up, build and run for a Debian 12 machine.
#   ./setup.sh run [game options]   install what is missing, build, run the game
#   ./setup.sh test                 install what is missing, build with sanitizers, run the tests
set -euo pipefail
cd "$(dirname "$0")"
ROOT=$(pwd)
MODE=${1:-run}
shift || true

PACKAGES=(cmake ninja-build g++ pkg-config python3
          libgtest-dev libgmock-dev libbenchmark-dev
          libsdl2-dev zlib1g-dev liblua5.1-0-dev libgsm1-dev libutfcpp-dev
          libepoxy-dev libgl1-mesa-dri libsdl2-ttf-dev fonts-liberation2 fontconfig
          libg15daemon-client-dev libfontconfig-dev libfreetype-dev
          libtinygltf-dev nlohmann-json3-dev libpng-dev libsquish-dev libsndfile1-dev
          libmbedtls-dev libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev)
# Test runs also need a fuzzing-capable compiler for the optional campaign and an
# X server of their own for the windowed and GL tests (ImageMagick's import takes
# the windowed run's screenshot).
# The glTF validator of the tests comes from npm (installed below, under build/node/).
[ "$MODE" = test ] && PACKAGES+=(clang-14 libfuzzer-14-dev xvfb xauth xdotool imagemagick)
[ "$MODE" = test ] && ! command -v npm >/dev/null && PACKAGES+=(nodejs npm)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" = 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
  else
    echo "Missing packages. Run:"
    echo "  sudo apt-get install -y ${missing[*]}"
    exit 1
  fi
fi

JOBS=$(nproc)

configure() { # dir, extra cmake args...
  local dir=$1; shift
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S "$ROOT" -B "$dir" -G Ninja "$@"
  fi
}

case "$MODE" in
  run)
    configure build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSK_TESTS=OFF
    cmake --build build/release -j "$JOBS"
    args=("$@")
    if [ ${#args[@]} -eq 0 ]; then
      # The front end, windowed on a display (its first line starts the skirmish);
      # the sample skirmish, headless otherwise. Both field 32 bots a side.
      if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
        args=(+win +bots 32)
      else
        args=(+norender +nosound +fixedrate 30 +bots 32 tstskirmish)
      fi
    fi
    # The game reads data/_lvl_pc/ from its working directory: the build tree
    # holds the level files built from data/.
    cd build/release
    exec "$ROOT/build/release/skirmora2" "${args[@]}"
    ;;
  test)
    if [ ! -f build/node/node_modules/gltf-validator/package.json ]; then
      npm install --prefix build/node --no-audit --no-fund --silent gltf-validator@2.0.0-dev.3.10 ||
        echo "gltf-validator could not be installed: the glTF validation test is skipped"
    fi
    configure build/asan -DCMAKE_BUILD_TYPE=Debug -DSK_SANITIZE=ON
    cmake --build build/asan -j "$JOBS"
    export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1:strict_string_checks=1}
    export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
    export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
    export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
    cd build/asan
    # The windowed tests drive a real-time game with clicks and keys, which a starved machine
    # can miss: a failed test runs up to twice more, and its first failure stays in the output.
    exec ctest -j "$JOBS" --output-on-failure --timeout 600 --repeat until-pass:3
    ;;
  *)
    echo "usage: $0 run [options] | $0 test" >&2
    exit 2
    ;;
esac
