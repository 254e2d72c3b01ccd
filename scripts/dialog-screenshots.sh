#!/usr/bin/env bash
# Screenshots of the program's dialogs as a person sees them: each dialog is
# shown by dialog-host on an Xvfb display of its own, found by its window
# title, photographed with ffmpeg (x11grab) and closed again.
#
#   scripts/dialog-screenshots.sh [BUILD_DIR]     (default: build)
#
# Writes BUILD_DIR/screenshots/{wait,wait-initializing,setup,setup-list,
# advanced,error,warning}.png. Xvfb has no window manager, so the pictures
# show the windows' contents without title bars. Needs xvfb-run, xdotool and
# ffmpeg (scripts/install-deps.sh) and a built dialog-host.
set -euo pipefail

BUILD_DIR=${1:-build}
HOST="$BUILD_DIR/tests/e2e/dialog-host"
OUT="$BUILD_DIR/screenshots"

if [ "${DIALOG_SCREENSHOTS_INSIDE:-}" != 1 ]; then
  [ -x "$HOST" ] || { echo "dialog-screenshots: build dialog-host first ($HOST)" >&2; exit 1; }
  mkdir -p "$OUT"
  DIALOG_SCREENSHOTS_INSIDE=1 exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$BUILD_DIR"
fi

export SDL_VIDEODRIVER=x11
CONFIG=$(mktemp -d)
trap 'rm -rf "$CONFIG"' EXIT
export XDG_CONFIG_HOME="$CONFIG"  # the dialogs read (and never write) an empty store

# The id of the visible window titled exactly $1, once it shows.
window_of() {
  timeout 30 xdotool search --sync --onlyvisible --name "^$1\$" | head -n 1
}

# Photographs window $1 into $2.
photograph() {
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$1")"
  xdotool mousemove 1023 767  # the pointer out of the picture
  sleep 0.4
  ffmpeg -loglevel error -y -f x11grab -draw_mouse 0 -video_size "${WIDTH}x${HEIGHT}" \
    -i "$DISPLAY+$X,$Y" -frames:v 1 "$2"
  echo "dialog-screenshots: $2 (${WIDTH} x ${HEIGHT})"
}

# shot NAME TITLE KEYS ARGS...: runs dialog-host ARGS, photographs the window
# titled TITLE as NAME.png, then types KEYS (xdotool key) to close it.
shot() {
  local name=$1 title=$2 keys=$3
  shift 3
  "$HOST" "$@" >/dev/null 2>&1 &
  local pid=$!
  local id
  id=$(window_of "$title")
  xdotool windowfocus --sync "$id"
  photograph "$id" "$OUT/$name.png"
  if [ -n "$keys" ]; then xdotool key --delay 100 $keys; fi
  wait "$pid" || true
}

# The wait window, then again once its text has changed (after 4 of 8 seconds).
"$HOST" wait 8 >/dev/null 2>&1 &
pid=$!
id=$(window_of "Please wait...")
photograph "$id" "$OUT/wait.png"
sleep 4
photograph "$id" "$OUT/wait-initializing.png"
wait "$pid" || true

shot setup "VantorII version 0.56 beta" Escape setup
shot advanced "Advanced rendering options" Escape advanced
shot error "Vantor II - ERROR" Return error
shot warning "Vantor II - WARNING" "alt+i" warning

# The setup dialog with its mode list open (a click on the list's button).
"$HOST" setup >/dev/null 2>&1 &
pid=$!
id=$(window_of "VantorII version 0.56 beta")
xdotool windowfocus --sync "$id"
xdotool mousemove --window "$id" 440 172 click 1
sleep 0.3
xdotool mousemove --window "$id" 200 230  # hovers an entry
photograph "$id" "$OUT/setup-list.png" || true
xdotool key Escape Escape
wait "$pid" || true
