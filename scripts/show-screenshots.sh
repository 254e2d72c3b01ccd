#!/usr/bin/env bash
# The whole show on an Xvfb display of its own, as a person would run it:
# Enter in the setup dialog (the built-in settings: 640 x 480, full screen),
# then a screenshot every few seconds until the show ends by itself.
#
#   scripts/show-screenshots.sh [BUILD_DIR] [SECONDS]   (defaults: build, 5)
#
# Writes BUILD_DIR/screenshots/show-TTT.png (TTT: seconds since Enter) and
# prints the program's exit status (1 at the end of the show). Needs
# xvfb-run, xdotool and ffmpeg (scripts/install-deps.sh) and a built
# zorvenia. ZORVENIA_START_ORDER is passed on (README.md).
set -euo pipefail

BUILD_DIR=${1:-build}
EVERY=${2:-5}
OUT="$BUILD_DIR/screenshots"

if [ "${SHOW_SCREENSHOTS_INSIDE:-}" != 1 ]; then
  [ -x "$BUILD_DIR/zorvenia" ] || { echo "show-screenshots: build zorvenia first" >&2; exit 1; }
  mkdir -p "$OUT"
  SHOW_SCREENSHOTS_INSIDE=1 exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$BUILD_DIR" "$EVERY"
fi

export SDL_VIDEODRIVER=x11
CONFIG=$(mktemp -d)
trap 'rm -rf "$CONFIG"' EXIT
export XDG_CONFIG_HOME="$CONFIG"  # the built-in settings, whatever this machine saved

"$BUILD_DIR/zorvenia" > "$CONFIG/zorvenia.out" 2>&1 &
pid=$!
id=$(timeout 60 xdotool search --sync --onlyvisible --name '^VantorII version 0.56 beta$' | head -n 1)
[ -n "$id" ] || { echo "show-screenshots: no setup dialog" >&2; kill "$pid"; exit 1; }
xdotool windowfocus --sync "$id"
sleep 0.3
xdotool key Return
start=$(date +%s)
while kill -0 "$pid" 2>/dev/null; do
  sleep "$EVERY"
  kill -0 "$pid" 2>/dev/null || break
  name=$(printf '%s/show-%03d.png' "$OUT" $(( $(date +%s) - start )))
  ffmpeg -loglevel error -y -f x11grab -draw_mouse 0 -video_size 1024x768 -i "$DISPLAY" -frames:v 1 "$name" || true
done
status=0
wait "$pid" || status=$?
echo "show-screenshots: zorvenia ended with status $status after $(( $(date +%s) - start )) s; pictures in $OUT"
