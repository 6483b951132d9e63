#!/usr/bin/env bash
# Installs what is missing, builds the standalone program and starts it.
set -euo pipefail
source "$(dirname "$0")/prepare.sh"

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build/release -j"$jobs" --target KSVVantory_Standalone
exec "build/release/project/KSVVantory_artefacts/Release/Standalone/KSV Vantory" "$@"
