#!/usr/bin/env bash
# Installs what is missing, builds everything with the tests, and runs every test:
# the release build (unit, VST3 host, GUI, standalone and benchmark smoke tests),
# the unit tests under AddressSanitizer + UndefinedBehaviorSanitizer and under
# ThreadSanitizer, and the fuzzers (clang's libFuzzer) for a bounded run each.
set -euo pipefail
source "$(dirname "$0")/prepare.sh"
jobs=${VANTORY_JOBS:-$(nproc)} # VANTORY_JOBS caps parallel jobs on a shared machine

configure() { # build dir, then extra cmake arguments
    local dir=$1
    shift
    cmake -S . -B "$dir" -G Ninja -DVANTORY_BUILD_TESTS=ON "$@"
}

configure build/test -DCMAKE_BUILD_TYPE=Release
cmake --build build/test -j"$jobs"
ctest --test-dir build/test --output-on-failure -j"$jobs"

configure build/asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTORY_SANITIZE=address,undefined
cmake --build build/asan -j"$jobs" --target vantory_unit_tests
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build/asan --output-on-failure -j"$jobs" -L unit

configure build/tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTORY_SANITIZE=thread
cmake --build build/tsan -j"$jobs" --target vantory_unit_tests
TSAN_OPTIONS="halt_on_error=1 suppressions=$root/tests/tsan.supp" \
    ctest --test-dir build/tsan --output-on-failure -j"$jobs" -L unit

CC=clang CXX=clang++ configure build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVANTORY_SANITIZE=address,undefined,fuzzer-no-link
cmake --build build/fuzz -j"$jobs" --target vantory_fuzzers
ctest --test-dir build/fuzz --output-on-failure -j"$jobs" -L fuzz
