#!/usr/bin/env bash
# Installs what is missing, builds everything with the tests, and runs every test:
# the release build (unit, VST3 host, GUI and standalone tests), then the unit tests
# again under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash tools/install-deps.sh

# A clone in another folder shares the compiler cache.
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1
jobs=$(nproc)

cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Release -DVANTORY_BUILD_TESTS=ON
cmake --build build/test -j"$jobs"
ctest --test-dir build/test --output-on-failure -j"$jobs"

cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTORY_BUILD_TESTS=ON \
      -DVANTORY_SANITIZE=address,undefined
cmake --build build/asan -j"$jobs" --target vantory_tests
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build/asan --output-on-failure -j"$jobs" -L unit
