#!/usr/bin/env bash
# Installs the Debian packages the project needs, by purpose:
#
#   scripts/install-deps.sh [PURPOSE ...]
#
#   run      building the programs and the content, and running the show
#   capture  recording the show to a video (make capture, make run with no display):
#            nothing beyond run, whose libav* encode it; kept for the targets
#   test     the tests (make test, make test-sanitize, make soak); they build
#            and check the package too, so this brings the package's tools
#   fuzz     the fuzz targets (make fuzz)
#   package  the Debian package and its checks (make package)
#   bench    the benchmarks (make bench)
#   web      the browser build (make web) and its test: emscripten, Chromium,
#            node and npm, and Debian's source packages of the libraries the
#            browser build compiles itself (unpacked into build-web/sources)
#   all      every list (the default, with no PURPOSE)
#
# "run" is always part of it: nothing else works without a build. Idempotent:
# packages already present are skipped, and `apt-get update` runs once, only
# when something is missing.
set -euo pipefail

RUN=(
  # toolchain
  build-essential cmake ninja-build pkg-config git ccache
  # engine and platform libraries
  libsdl2-dev libx11-dev libopenmpt-dev libpulse-dev libasound2-dev libjpeg-dev libpng-dev libfreetype-dev
  libimgui-dev libgl-dev libegl-dev libgl1-mesa-dri libegl-mesa0
  # OpenGL ES 3.0 contexts through EGL (the offscreen driver, ZORVENIA_GL=es3)
  libgles2
  # zorvenia-capture's video: encoded and written in the program by libav*
  libavcodec-dev libavformat-dev libavutil-dev libswscale-dev
  # content: the font the pictures' text is rendered from
  fonts-dejavu-core
)
CAPTURE=()
PACKAGE=(
  # manual pages, the Debian package (CPack, and dpkg-buildpackage with
  # debhelper from debian/) and its checks
  scdoc dpkg-dev debhelper desktop-file-utils lintian appstream
)
TEST=(
  libgtest-dev libgmock-dev
  # make format-check: the tree as .clang-format writes it
  clang-format
  # a second module player the music tests check the modules with
  xmp
  # whole-program runs: a virtual display, input driving, ffprobe to read the videos back, a sound server
  xvfb xauth xdotool ffmpeg pulseaudio pulseaudio-utils
  # the same on PipeWire as current desktops run it: the graph, its session manager,
  # its PulseAudio service and a session bus of their own
  pipewire wireplumber pipewire-pulse dbus-daemon
  # the core fonts SDL's message boxes are drawn with on an X server (Xvfb has none)
  xfonts-base
  # real desktops in the end-to-end tests: a window manager and a panel, their
  # window properties, a Wayland compositor with libdecor's frames, screenshots
  openbox tint2 x11-utils wmctrl weston libdecor-0-plugin-1-cairo imagemagick
  "${PACKAGE[@]}"
)
FUZZ=(
  # libFuzzer and the sanitizers' runtimes; the seed maker uses GoogleTest's helpers
  clang-14 libclang-rt-14-dev libgtest-dev
)
BENCH=(
  libbenchmark-dev
  # bench/live/av_sync.sh: its own sound server (PulseAudio or PipeWire) and X
  # server, keys, one recording
  pulseaudio pulseaudio-utils pipewire wireplumber pipewire-pulse dbus-daemon xvfb xauth xdotool ffmpeg
)

WEB=(
  # em++ and its node; dpkg-source for apt-get source; the test's browser
  emscripten nodejs dpkg-dev chromium
  # the desktop's headers the browser build shares (<GL/glcorearb.h>)
  libgl-dev
)
# The libraries the browser build compiles from Debian's own sources, at the
# versions the desktop links (their -dev packages are in RUN).
WEB_SOURCE_OF=(libopenmpt-dev libsdl2-dev libimgui-dev libjpeg-dev)

purposes=("$@")
if [ ${#purposes[@]} -eq 0 ]; then
  purposes=(all)
fi
PACKAGES=("${RUN[@]}")
for purpose in "${purposes[@]}"; do
  case "$purpose" in
    run) ;;
    capture) PACKAGES+=("${CAPTURE[@]}") ;;
    test) PACKAGES+=("${TEST[@]}") ;;
    fuzz) PACKAGES+=("${FUZZ[@]}") ;;
    package) PACKAGES+=("${PACKAGE[@]}") ;;
    bench) PACKAGES+=("${BENCH[@]}") ;;
    web) PACKAGES+=("${WEB[@]}") ;;
    all) PACKAGES+=("${CAPTURE[@]}" "${TEST[@]}" "${FUZZ[@]}" "${PACKAGE[@]}" "${BENCH[@]}" "${WEB[@]}") ;;
    *)
      echo "install-deps: unknown purpose '$purpose' (run, capture, test, fuzz, package, bench, web or all)" >&2
      exit 2
      ;;
  esac
done

missing=()
for pkg in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$pkg")
  fi
done
# A package named by two lists is asked for once.
if [ ${#missing[@]} -gt 0 ]; then
  mapfile -t missing < <(printf '%s\n' "${missing[@]}" | sort -u)
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive

if [ ${#missing[@]} -gt 0 ]; then
  echo "install-deps: installing ${missing[*]}"
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

case " ${purposes[*]} " in
  *" web "* | *" all "*) ;;
  *) exit 0 ;;
esac

# npm comes with node where node is not Debian's (NodeSource's conflicts with
# Debian's npm package); otherwise it is Debian's.
if ! command -v npm >/dev/null; then
  $SUDO apt-get install -y -q --no-install-recommends npm
fi

# Debian's source packages, from a deb-src entry of the project's own beside
# the system's deb entries, at the source version of each installed -dev
# package, unpacked once and kept.
SOURCES_DIR="$(cd "$(dirname "$0")/.." && pwd)/build-web/sources"
DEB_SRC=/etc/apt/sources.list.d/zorvenia-deb-src.sources
mkdir -p "$SOURCES_DIR"
wanted=()
for pkg in "${WEB_SOURCE_OF[@]}"; do
  source=$(dpkg-query -W -f='${source:Package}=${source:Version}' "$pkg")
  upstream=${source#*=}
  upstream=${upstream#*:}
  upstream=${upstream%-*}
  if [ ! -d "$SOURCES_DIR/${source%%=*}-$upstream" ]; then
    wanted+=("$source")
  fi
done
if [ ${#wanted[@]} -gt 0 ]; then
  if [ ! -f "$DEB_SRC" ]; then
    . /etc/os-release
    printf '%s\n' "# Debian's source packages, for the browser build (scripts/install-deps.sh web)" \
      "Types: deb-src" "URIs: http://deb.debian.org/debian" \
      "Suites: $VERSION_CODENAME $VERSION_CODENAME-updates" "Components: main" \
      "Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg" "" \
      "Types: deb-src" "URIs: http://deb.debian.org/debian-security" \
      "Suites: $VERSION_CODENAME-security" "Components: main" \
      "Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg" | $SUDO tee "$DEB_SRC" >/dev/null
    $SUDO apt-get update -q
  fi
  echo "install-deps: unpacking the sources of ${wanted[*]} into $SOURCES_DIR"
  (cd "$SOURCES_DIR" && apt-get source -q "${wanted[@]}")
fi

# The page's test drives Chromium through puppeteer-core, pinned by web/test's lock file.
WEB_TEST_DIR="$(cd "$(dirname "$0")/.." && pwd)/web/test"
if [ ! -d "$WEB_TEST_DIR/node_modules/puppeteer-core" ]; then
  (cd "$WEB_TEST_DIR" && npm ci --no-audit --no-fund)
fi
