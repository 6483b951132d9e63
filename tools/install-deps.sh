#!/usr/bin/env bash
# Installs every Debian package that building, running and testing KSV Vantory needs.
# Idempotent: packages already present are left alone. Needs root or sudo. Waits for
# another apt or dpkg to finish rather than failing, and installs no recommended
# packages (they would bring in a few hundred more that nothing here uses).
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config ccache clang libclang-rt-14-dev
  # the framework (module sources with the bundled VST3 SDK, and juceaide)
  juce-modules-source
  # libraries the framework's modules link on Linux
  libfreetype-dev libfontconfig1-dev libx11-dev libxrandr-dev libxinerama-dev
  libxcursor-dev libxext-dev libxcomposite-dev libasound2-dev libjack-jackd2-dev
  # the editor's X requests that take their own errors (editor/XRequests.cpp); Xlib's
  # XCB side is loaded at run time
  libxcb1-dev libx11-xcb1
  zlib1g-dev libflac-dev libvorbis-dev libogg-dev libpng-dev libjpeg-dev
  # the sound server the standalone program can run on
  jackd2
  # fonts embedded into the editor
  fonts-inter fonts-jetbrains-mono
  # opens the manual, the presets folder and the maker's web address (brand/DesktopOpener.h)
  xdg-utils
  # a real DAW for the end-to-end test, and the desktop entry's validator
  ardour desktop-file-utils
  # tests and benchmarks (python3 runs the include-direction check)
  libgtest-dev libgmock-dev libbenchmark-dev python3
  xvfb xauth x11-utils imagemagick xdotool
  # key strokes sent through the X server (XTest), and a window manager to run under
  libxtst-dev openbox
  # asks the window manager to maximise the program's window (end-to-end test)
  wmctrl
  # has every window repaint (xrefresh) and turns key repeat off (xset), end-to-end test
  x11-xserver-utils
)

say() { echo "install-deps: $*"; }

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  say "all ${#packages[@]} packages present"
  exit 0
fi

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
lock_wait=900 # seconds to wait for another apt or dpkg
apt() { $sudo apt-get -qq -o DPkg::Lock::Timeout=$lock_wait "$@"; }

# DPkg::Lock::Timeout covers dpkg's locks but not the package lists' lock, which
# another apt-get update or install holds: wait for that one here.
update_lists() {
  local waited=0 out
  until out=$(apt update 2>&1); do
    if ! grep -q "Could not get lock" <<<"$out" || [ $waited -ge $lock_wait ]; then
      echo "$out" >&2
      return 1
    fi
    [ $waited -gt 0 ] || say "waiting for another apt to release the package lists"
    sleep 5
    waited=$((waited + 5))
  done
}

started=$SECONDS
say "${#missing[@]} of ${#packages[@]} packages missing: ${missing[*]}"
say "updating the package lists"
update_lists
# jackd asks about realtime priority through debconf; answer it up front
echo "jackd2 jackd/tweak_rt_limits boolean false" | $sudo debconf-set-selections
install=(install -y --no-install-recommends "${missing[@]}")
say "downloading $(apt -s "${install[@]}" | grep -c '^Inst') packages"
apt --download-only "${install[@]}"
say "unpacking and setting them up"
apt "${install[@]}" >/dev/null
say "done in $((SECONDS - started)) s"
