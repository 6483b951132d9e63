#!/usr/bin/env bash
# Installs every Debian package that building, running and testing KSV Vantory needs.
# Idempotent: packages already present are left alone. Needs root or sudo.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config ccache clang libclang-rt-14-dev
  # the framework (module sources with the bundled VST3 SDK, and juceaide)
  juce-modules-source
  # libraries the framework's modules link on Linux
  libfreetype-dev libfontconfig1-dev libx11-dev libxrandr-dev libxinerama-dev
  libxcursor-dev libxext-dev libxcomposite-dev libasound2-dev libjack-jackd2-dev
  zlib1g-dev libflac-dev libvorbis-dev libogg-dev libpng-dev libjpeg-dev
  # fonts embedded into the editor
  fonts-inter fonts-jetbrains-mono
  # opens the manual, the presets folder and the maker's web address (brand/DesktopOpener.h)
  xdg-utils
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth x11-utils imagemagick xdotool
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# jackd2 without recommends keeps the dbus/qjackctl stack off test machines
dpkg-query -W -f='${Status}' jackd2 2>/dev/null | grep -q "install ok installed" || need_jack=1

if [ ${#missing[@]} -gt 0 ] || [ -n "${need_jack:-}" ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  [ ${#missing[@]} -eq 0 ] || $sudo apt-get install -y -qq "${missing[@]}"
  # jackd asks about realtime priority through debconf; answer it up front
  echo "jackd2 jackd/tweak_rt_limits boolean false" | $sudo debconf-set-selections
  [ -z "${need_jack:-}" ] || $sudo apt-get install -y -qq --no-install-recommends jackd2
fi
