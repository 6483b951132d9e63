#!/usr/bin/env bash
# Runs a libFuzzer target for a bounded number of inputs, starting from the
# committed seeds (crashing inputs found once are kept there as regressions) and
# mutating with the dictionary of its input format.
set -euo pipefail
fuzzer=$1 workdir=$2 seeds=$3 dict=$4 runs=${5:-20000}
mkdir -p "$workdir/corpus"
cd "$workdir"
exec "$fuzzer" -runs="$runs" -max_len=8192 -timeout=10 -rss_limit_mb=4096 -dict="$dict" corpus "$seeds"
