#!/usr/bin/env bash
# Installs a build with tools/install.sh into an empty prefix and checks that a Linux
# user finds everything where it belongs: the plug-in bundle with its module and kit,
# the program in a folder of its own with its kit, the link that starts it, and the
# desktop entry with its icon.
#
#   check_install.sh <build folder> <prefix> <kit name>
set -euo pipefail
build=$1 prefix=$2 kit=$3
root=$(cd "$(dirname "$0")/../.." && pwd)

fail() { echo "FAIL: $*"; exit 1; }
elf() { [ "$(head -c4 "$1" | od -An -c | tr -d ' ')" = '177ELF' ]; }
png_size() { # width x height from the PNG header
    od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", $3 * 256 + $4, $7 * 256 + $8 }'
}

rm -rf "$prefix"
VANTORY_BUILD_DIR=$build bash "$root/tools/install.sh" --prefix "$prefix"

bundle="$prefix/lib/vst3/KSV Vantory.vst3"
modules=("$bundle"/Contents/*-linux/"KSV Vantory.so")
[ -f "${modules[0]}" ] && elf "${modules[0]}" || fail "no plug-in module in $bundle/Contents/<arch>-linux"
program="$prefix/lib/ksv-vantory/bin/KSV Vantory"
[ -x "$program" ] && elf "$program" || fail "no program at $program"
cmake -DKIT="$kit" -DBUNDLE="$bundle" -DPROGRAM="$program" -P "$root/tests/knobs/CheckKitPlacement.cmake"

link="$prefix/bin/ksv-vantory"
[ -L "$link" ] && [ "$(realpath "$link")" = "$(realpath "$program")" ] || fail "$link does not lead to $program"
case $(readlink "$link") in /*) fail "$link is absolute: a moved or staged prefix breaks it" ;; esac

entry="$prefix/share/applications/ksv-vantory.desktop"
desktop-file-validate "$entry" || fail "$entry is not a valid desktop entry"
grep -qx 'Exec=ksv-vantory' "$entry" || fail "$entry does not start ksv-vantory"
grep -qx 'Icon=ksv-vantory' "$entry" || fail "$entry names another icon"
for size in 48x48 128x128 256x256; do
    icon="$prefix/share/icons/hicolor/$size/apps/ksv-vantory.png"
    [ -f "$icon" ] && [ "$(png_size "$icon")" = "$size" ] || fail "no $size icon at $icon"
done

# Nothing else: the layout holds no folder a Linux user would not look in.
extra=$(find "$prefix" -mindepth 1 -maxdepth 1 ! -name bin ! -name lib ! -name share)
[ -z "$extra" ] || fail "unexpected in the prefix: $extra"
echo "installed in place under $prefix"
