#!/usr/bin/env bash
# Starts the standalone program under Xvfb without a sound card, checks that its
# window shows and that it stays up, then asks it to quit and expects a clean exit.
set -u
program=$1
home=$2
shot=${3:-}

rm -rf "$home" && mkdir -p "$home"
export HOME="$home" XDG_CONFIG_HOME="$home/.config"

exec xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
    program=$1 shot=$2
    has_window() { xwininfo -root -tree 2>/dev/null | grep -q "\"KSV Vantory\""; }

    "$program" & pid=$!
    for _ in $(seq 1 80); do has_window && break; sleep 0.25; done
    has_window || { echo "FAIL: no window titled KSV Vantory"; kill -9 $pid; exit 1; }

    sleep 3
    kill -0 $pid 2>/dev/null || { echo "FAIL: the program ended by itself"; exit 1; }
    [ -z "$shot" ] || import -window root "$shot"

    kill -INT $pid # JUCE answers SIGINT with an orderly quit
    for _ in $(seq 1 80); do kill -0 $pid 2>/dev/null || break; sleep 0.25; done
    if kill -0 $pid 2>/dev/null; then echo "FAIL: did not quit"; kill -9 $pid; exit 1; fi
    wait $pid; rc=$?
    echo "standalone exited with $rc"
    exit $rc
' smoke "$program" "$shot"
