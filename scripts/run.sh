#!/usr/bin/env bash
# Starts the show. With a display it runs the demo itself; without one it
# renders the show with the capture tool and says where the video went.
set -euo pipefail
build_dir=${1:-build}
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x "$build_dir/zorvenia" ]; then
  exec "$build_dir/zorvenia"
fi
if [ -x "$build_dir/zorvenia-capture" ]; then
  echo "run: no display; capturing the show to a video instead"
  # The capture encodes the video itself (libavcodec, part of the build).
  exec bash "$(dirname "$0")/capture.sh" "$build_dir"
fi
if [ -x "$build_dir/zorvenia" ]; then
  echo "run: no display (DISPLAY and WAYLAND_DISPLAY are unset), and no capture tool to record the show." >&2
  echo "run: to play it on a virtual display instead (its setup dialog waits for a key there):" >&2
  echo "  xvfb-run -a -s \"-screen 0 1024x768x24\" env SDL_VIDEODRIVER=x11 $build_dir/zorvenia" >&2
  echo "run: or keep screenshots of the whole show: scripts/show-screenshots.sh $build_dir" >&2
else
  echo "run: $build_dir/zorvenia is not built" >&2
fi
exit 1
