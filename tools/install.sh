#!/usr/bin/env bash
# Builds both deliverables, the knob kit and the desktop icon in the release build,
# then installs them (installs what is missing first; needs root or sudo for apt):
#
#   bash tools/install.sh                for every user: /usr/local, the plug-in in /usr/local/lib/vst3
#   bash tools/install.sh --user         for you alone: ~/.local, the plug-in in ~/.vst3
#   bash tools/install.sh --prefix DIR   into DIR, the plug-in in DIR/lib/vst3
#
# VANTORY_BUILD_DIR names another, already configured, build folder to install from.
set -euo pipefail

prefix=/usr/local vst3=lib/vst3
case ${1:-} in
    "") ;;
    --user) prefix=$HOME/.local vst3=$HOME/.vst3 ;;
    --prefix) prefix=$(realpath -m "${2:?--prefix needs a folder}") ;;
    *) echo "usage: $0 [--user | --prefix DIR]" >&2; exit 2 ;;
esac

source "$(dirname "$0")/prepare.sh"
build=${VANTORY_BUILD_DIR:-build/release}

# Configures only a new folder or a changed plug-in folder: running cmake again over a
# build regenerates the embedded data and relinks both deliverables.
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVANTORY_VST3_INSTALL_DIR="$vst3" >/dev/null
elif ! grep -qxF "VANTORY_VST3_INSTALL_DIR:STRING=$vst3" "$build/CMakeCache.txt"; then
    cmake "$build" -DVANTORY_VST3_INSTALL_DIR="$vst3" >/dev/null
fi
cmake --build "$build" -j"$jobs"

# Root only for a prefix that the user cannot write to.
existing=$prefix
until [ -e "$existing" ]; do existing=$(dirname "$existing"); done
sudo=""
[ -w "$existing" ] || [ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo cmake --install "$build" --prefix "$prefix" >/dev/null

case $vst3 in /*) ;; *) vst3=$prefix/$vst3 ;; esac
echo "Installed the plug-in into $vst3, the program as $prefix/bin/ksv-vantory"
echo "and its menu entry into $prefix/share/applications."
case :$PATH: in
    *:"$prefix/bin":*) ;;
    *) echo "$prefix/bin is not on your PATH: start the program as $prefix/bin/ksv-vantory" ;;
esac
