#!/usr/bin/env bash
# Installs every Debian package the project needs to build, test and run.
# Idempotent: packages already present are skipped, and `apt-get update` runs
# once, only when something is missing.
set -euo pipefail

PACKAGES=(
  # toolchain
  build-essential cmake ninja-build pkg-config git ccache
  # engine and platform libraries
  libsdl2-dev libx11-dev libopenmpt-dev libpulse-dev libasound2-dev libjpeg-dev libpng-dev libfreetype-dev
  libimgui-dev libgl-dev libegl-dev libgl1-mesa-dri libegl-mesa0
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # a second module player the music tests check the modules with
  xmp
  # content: the font the pictures' text is rendered from
  fonts-dejavu-core
  # fuzzing (make fuzz): libFuzzer and the sanitizers' runtimes
  clang-14 libclang-rt-14-dev
  # whole-program runs: a virtual display, input driving, video capture, a sound server
  xvfb xauth xdotool ffmpeg pulseaudio pulseaudio-utils
  # the core fonts SDL's message boxes are drawn with on an X server (Xvfb has none)
  xfonts-base
  # real desktops in the end-to-end tests: a window manager and a panel, their
  # window properties, a Wayland compositor with libdecor's frames, screenshots
  openbox tint2 x11-utils wmctrl weston libdecor-0-plugin-1-cairo imagemagick
  # packaging: manual pages, the Debian package and its checks
  scdoc dpkg-dev desktop-file-utils lintian
)

missing=()
for pkg in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$pkg")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
