#!/usr/bin/env bash
# KSV Vantory in a real DAW: headless Ardour finds the plug-in in a given VST3 folder,
# puts it on a stereo track, records through it with parameters set, saves, and
# another Ardour process opens the session again and checks what came back
# (ardour_session.lua). Last, the plug-in state that Ardour saved after the reopen
# must still hold the A/B slots and the preset record. Exits 77 (skipped) when Ardour
# is not installed or cannot run here.
#
#   ardour_session_test.sh <VST3 folder> <work folder>
set -uo pipefail
vst3_folder=$1 work=$2
here=$(cd "$(dirname "$0")" && pwd)
bundle="$vst3_folder/KSV Vantory.vst3"

skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }

lua=$(compgen -G '/usr/bin/ardour[0-9]*-lua' | sort -V | tail -n1)
[ -n "$lua" ] || skip "Ardour's headless Lua tool (package ardour) is not installed"
version=${lua#/usr/bin/ardour}
version=${version%-lua}
libs=/usr/lib/ardour$version
[ -x "$libs/ardour-vst3-scanner" ] || skip "this Ardour has no VST3 support ($libs/ardour-vst3-scanner)"
[ -d "$bundle" ] || fail "no bundle at $bundle"

rm -rf "$work" && mkdir -p "$work/home/.vst3/presets/Brindlecote/KSV Vantory"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="$work/home/.cache"
unset XDG_DATA_HOME
session="$work/session"

# Ardour's headless tool takes plug-ins only from its cache, which its scanner fills,
# as Ardour's own window does when it finds a new plug-in.
LD_LIBRARY_PATH=$libs timeout 60 "$libs/ardour-vst3-scanner" -q "$bundle" ||
    fail "Ardour's VST3 scanner could not load $bundle"

# One process per session, each with a time limit: a hung engine fails the test.
run() { # mode
    local log="$work/$1.log"
    timeout -k 10 90 "$lua" "$here/ardour_session.lua" "$1" "$session" "$vst3_folder" >"$log" 2>&1
    local status=$?
    grep -E '^(ok|FAIL|SKIP|Error)' "$log"
    grep -q '^SKIP ' "$log" && skip "$(sed -n 's/^SKIP //p' "$log" | head -n1)"
    [ $status -ne 124 ] && [ $status -ne 137 ] || fail "Ardour did not finish '$1' within 90 s (log: $log)"
    grep -q "^ok   $1 done" "$log" || fail "'$1' did not pass (log: $log)"
}
run make
run record
run reopen

# The plug-in's own state in the reopened snapshot: Ardour keeps it as a .vstpreset
# in base64, whose component chunk holds the plug-in's XML.
state=$(sed -n 's:.*<chunk>\(.*\)</chunk>.*:\1:p' "$session/reopened.ardour" | base64 -d 2>/dev/null | tr -d '\0' | grep -ao '<PARAMETERS.*</PARAMETERS>')
[ -n "$state" ] || fail "no KSV Vantory state in $session/reopened.ardour"
expect() { # what, pattern
    if grep -qE "$2" <<<"$state"; then echo "ok   $1"; else echo "FAIL $1"; failed=1; fi
}
failed=0
expect "slot B is still the active A/B slot" '<AB slot="1">'
expect "slot A keeps the settings it was saved with" '<SlotA threshold="0.9" ratio="0.1"/>'
expect "slot B holds the values set in Ardour" '<SlotB threshold="0.25" ratio="0.5"'
expect "the preset record names the factory preset Smash" '<KQ_PRESET name="Smash" factory="1"><LOADED><PARAM id="threshold" value="-30.0"/><PARAM id="ratio" value="10.0"/></LOADED></KQ_PRESET>'
[ $failed -eq 0 ] || fail "the plug-in's state did not come back whole: $state"
echo "ok   KSV Vantory came back whole in Ardour $version"
