#!/usr/bin/env bash
# Installs what is missing, builds the standalone program and starts it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash tools/install-deps.sh
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build/release -j"$(nproc)" --target KSVVantory_Standalone
exec "build/release/project/KSVVantory_artefacts/Release/Standalone/KSV Vantory" "$@"
