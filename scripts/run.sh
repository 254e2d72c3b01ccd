#!/usr/bin/env bash
# Starts the show. With a display it runs the demo itself; without one it
# renders the show with the capture tool and says where the video went.
set -euo pipefail
build_dir=${1:-build}
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x "$build_dir/zorvenia" ]; then
  exec "$build_dir/zorvenia"
fi
if [ -x "$build_dir/zorvenia-capture" ]; then
  out="$build_dir/zorvenia.mp4"
  echo "No display: capturing the show to $out"
  exec "$build_dir/zorvenia-capture" --out "$out"
fi
echo "run: the demo program is not built yet (see README.md for what exists so far)" >&2
exit 1
