#!/usr/bin/env bash
# Installs what is missing, builds everything with the tests, and runs every test in
# three phases: the release build (unit, VST3 host, GUI, standalone, install, DAW and
# benchmark smoke tests); the unit tests under AddressSanitizer +
# UndefinedBehaviorSanitizer together with the fuzzers (clang's libFuzzer, a bounded
# run each), which share that build; and the unit tests under ThreadSanitizer. Every
# phase runs even when one before it failed; the last line counts the tests of all
# phases ("N passed, M failed"), and the exit status is non-zero when any phase failed.
set -uo pipefail
source "$(dirname "$0")/prepare.sh" || exit 1

passed=0 failed=0 skipped=0 failed_phases=0
summary=()

# One phase: configures a build folder, builds targets in it and runs the tests whose
# label matches ("" for all). Arguments: name, build folder, targets (one word, spaces
# between), label, then extra cmake arguments; the tests' environment comes from the
# caller. A phase that cannot build, or runs no test, counts as one failed test.
phase() {
    local name=$1 dir=$2 targets=$3 label=$4
    shift 4
    local started=$SECONDS report="$root/$dir/ctest-report.xml" outcome
    printf '\n==== %s: %s in %s ====\n' "$name" "${label:-all tests}" "$dir"
    rm -f "$report"
    local ok=0 failures=1 skips=0
    if ! cmake -S . -B "$dir" -G Ninja -DVANTORY_BUILD_TESTS=ON "$@"; then
        outcome="configuring failed"
    elif ! cmake --build "$dir" -j"$jobs" --target $targets; then
        outcome="building failed"
    else
        ctest --test-dir "$dir" --output-on-failure -j"$jobs" ${label:+-L "$label"} --output-junit "$report"
        read -r ok failures skips <<<"$(counts "$report")"
        outcome="$ok passed, $failures failed, $skips skipped"
        [ $((ok + failures + skips)) -gt 0 ] || { outcome="no test ran"; failures=1; }
    fi
    passed=$((passed + ok)) failed=$((failed + failures)) skipped=$((skipped + skips))
    [ "$failures" -eq 0 ] || failed_phases=$((failed_phases + 1))
    summary+=("$(printf '%-8s %s (%d s)' "$name" "$outcome" $((SECONDS - started)))")
    printf -- '---- %s\n' "${summary[-1]}"
}

# "passed failed skipped" from a ctest JUnit report. A test skipped by its own word
# (SKIP_RETURN_CODE, SKIP_REGULAR_EXPRESSION) is skipped; one that did not run because
# a test it needs failed has failed, as ctest counts it; no report is one failure.
counts() {
    [ -f "$1" ] || { echo "0 1 0"; return; }
    tr '\n' ' ' <"$1" | sed 's/<testcase /\n&/g' | awk '
        /^<testcase / {
            if (/status="run"/) passed++
            else if (/<skipped message="SKIP_/ || /status="disabled"/) skipped++
            else failed++
        }
        END { print passed + 0, failed + 0, skipped + 0 }'
}

phase release build/test all "" -DCMAKE_BUILD_TYPE=Release

# One clang build serves both: compiling the framework's modules once more for a gcc
# AddressSanitizer build of its own would cost a quarter of a cold run.
CC=clang CXX=clang++ ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    phase asan build/asan-fuzz "vantory_unit_tests vantory_fuzzers" "unit|fuzz" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTORY_SANITIZE=address,undefined,fuzzer-no-link

TSAN_OPTIONS="halt_on_error=1 suppressions=$root/tests/tsan.supp" \
    phase tsan build/tsan vantory_unit_tests unit \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTORY_SANITIZE=thread

printf '\n==== summary ====\n'
printf '%s\n' "${summary[@]}"
echo "$skipped skipped (disabled, or unable to run on this machine)"
echo "$passed passed, $failed failed"
[ "$failed_phases" -eq 0 ]
