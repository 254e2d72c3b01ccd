#!/usr/bin/env bash
# The show on Wayland: weston on its X11 back end (which has a seat, so keys
# reach its clients) inside an Xvfb of the script's own, the program on SDL's
# Wayland driver with no X display of its own. Enter in the setup dialog,
# the show lights weston's screen, Esc. Prints NAME=value lines:
#   dialog      1 once the setup dialog changed weston's screen;
#   dark, lit   1 once the screen went dark (the show full screen, between
#               the loading picture and the show) and then lit again;
#   status      the program's exit status after Esc.
# Keeps wayland.png (the show on weston's screen) in OUT.
#   weston_show.sh ZORVENIA OUT
set -u
zorvenia=$1 out=$2
mkdir -p "$out/config" "$out/runtime"
chmod 700 "$out/runtime"
. "$(dirname "$0")/common.sh"
width=1024 height=768
screen="${width}x${height}+0+0"

start_xvfb 1280x960
XDG_RUNTIME_DIR="$out/runtime" "${tethered[@]}" weston --backend=x11-backend.so --socket=wayland-zorvenia \
  --width=$width --height=$height --idle-time=0 >"$out/weston.log" 2>&1 &
pids+=($!)
for i in $(seq 300); do [ -S "$out/runtime/wayland-zorvenia" ] && break; sleep 0.1; done
[ -S "$out/runtime/wayland-zorvenia" ] || { echo "weston did not start"; cat "$out/weston.log"; exit 93; }
sleep 1  # its desktop shell draws the background and panel
shot "$out/desktop.png" "$screen"

"${tethered[@]}" env -u DISPLAY XDG_RUNTIME_DIR="$out/runtime" WAYLAND_DISPLAY=wayland-zorvenia SDL_VIDEODRIVER=wayland \
  SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$out/config" "$zorvenia" >"$out/zorvenia.out" 2>&1 &
program=$!
pids+=($program)
# The dialog: weston's screen changes where it shows.
dialog=0
for i in $(seq 600); do
  shot "$out/screen.png" "$screen"
  if [ "$(compare -metric AE -fuzz 5% "$out/desktop.png" "$out/screen.png" null: 2>&1)" -gt 20000 ] 2>/dev/null; then
    dialog=1
    break
  fi
  kill -0 "$program" 2>/dev/null || break
  sleep 0.2
done
echo "dialog=$dialog"
sleep 1
# With no window manager the keys go to the window under the pointer,
# weston's, and from there to its focused client.
xdotool mousemove 512 384 >/dev/null 2>&1
xdotool key Return

dark=0 lit=0
for i in $(seq 400); do
  shot "$out/screen.png" "$screen"
  light=$(brightness "$out/screen.png")
  if [ $dark = 0 ] && [ "$light" -lt 8 ]; then dark=1
  elif [ $dark = 1 ] && [ "$light" -gt 20 ]; then lit=1; cp "$out/screen.png" "$out/wayland.png"; break
  fi
  kill -0 "$program" 2>/dev/null || break
  sleep 0.2
done
echo "dark=$dark"
echo "lit=$lit"
xdotool key Escape
ends_within 60 "$program"
echo "status=$status"
cat "$out/zorvenia.out"
