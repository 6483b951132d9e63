#!/usr/bin/env bash
# The build scripts run as many parallel jobs as VANTORY_JOBS says. Each runs from a copy
# of tools/ in a scratch folder, with stand-ins for cmake and ctest that write down how
# they were called and fail the first build, so nothing is built or installed.
#
#   build_scripts_take_jobs.sh <tools folder> <scratch folder>
set -u
tools=$1 scratch=$2
status=0
for script in run-standalone.sh install.sh test.sh; do
    root="$scratch/$script"
    rm -rf "$root" && mkdir -p "$root/bin" && cp -r "$tools" "$root/tools"
    for stand_in in cmake ctest; do
        cat >"$root/bin/$stand_in" <<'STUB'
#!/usr/bin/env bash
echo "$(basename "$0") $*" >>"$CALLS"
[ "${1:-}" != --build ]
STUB
        chmod +x "$root/bin/$stand_in"
    done
    CALLS="$root/calls" PATH="$root/bin:$PATH" VANTORY_JOBS=1 bash "$root/tools/$script" >"$root/log" 2>&1
    builds=$(grep -c -- '--build' "$root/calls" 2>/dev/null)
    if [ "${builds:-0}" -eq 0 ] || grep -- '--build' "$root/calls" | grep -qv -- '-j1\b'; then
        echo "FAIL: $script with VANTORY_JOBS=1 built with:"
        grep -- '--build' "$root/calls" 2>/dev/null || echo "  (no build; its output in $root/log)"
        status=1
    fi
done
[ "$status" -eq 0 ] && echo "every build script builds with VANTORY_JOBS jobs"
exit "$status"
