# Sourced by the build scripts: installs what is missing, enters the project's
# root, sets up the compiler cache so that a clone in another folder shares it, and
# sets the number of parallel jobs (VANTORY_JOBS caps it on a shared machine).
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
bash tools/install-deps.sh
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1
jobs=${VANTORY_JOBS:-$(nproc)}
