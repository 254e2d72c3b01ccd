#!/usr/bin/env bash
# The show full screen under a real window manager and panel: openbox and
# tint2 (a magenta panel along the bottom) on an Xvfb of the script's own.
# Prints what it finds as NAME=value lines for the test to judge:
#   wm_class, net_wm_state  of the show's window, from xprop;
#   panel_before            per cent of the panel strip that is the panel's colour;
#   panel_during            the same while the show runs (0: the show covers it);
#   strip_brightness        the strip's brightness then (the show's picture is there);
#   status                  the program's exit status after Esc;
#   panel_after             the strip again once the program has ended.
# Keeps fullscreen.png (the show full screen) in OUT.
#   openbox_fullscreen.sh ZORVENIA OUT
set -u
zorvenia=$1 out=$2
mkdir -p "$out/config"
. "$(dirname "$0")/common.sh"
width=1280 height=960 panel=40
strip="${width}x$((panel - 8))+0+$((height - panel + 4))"

# panel_share: waits up to 20 s for the strip to be the panel's colour;
# prints the per cent that is.
panel_share() {
  local i
  for i in $(seq 100); do
    shot "$out/strip.png" "$strip"
    [ "$(share_of '#ff00ff' "$out/strip.png")" -gt 90 ] && break
    sleep 0.2
  done
  share_of '#ff00ff' "$out/strip.png"
}

start_xvfb "${width}x${height}"
"${tethered[@]}" openbox --sm-disable >/dev/null 2>&1 &
pids+=($!)
cat > "$out/tint2rc" <<EOC
rounded = 0
border_width = 0
background_color = #ff00ff 100
border_color = #000000 0
panel_items = C
panel_position = bottom center horizontal
panel_size = 100% $panel
panel_background_id = 1
time1_format = %H
clock_font_color = #ff00ff 100
clock_background_id = 0
EOC
for i in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.1; done
"${tethered[@]}" tint2 -c "$out/tint2rc" >/dev/null 2>&1 &
pids+=($!)
echo "panel_before=$(panel_share)"

# The video driver is left to the program: DISPLAY alone names X11.
"${tethered[@]}" env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$out/config" \
  "$zorvenia" >"$out/zorvenia.out" 2>&1 &
program=$!
dialog=$(timeout 120 xdotool search --sync --onlyvisible --name '^VantorII version 0.56 beta$' | head -n 1)
[ -n "$dialog" ] || { echo "no setup dialog"; kill "$program"; exit 91; }
xdotool windowactivate --sync "$dialog" >/dev/null 2>&1
sleep 0.3
xdotool key --window "$dialog" Return

# The show's window: the program's visible window that is not the dialog and
# that the window manager calls full screen.
show=
for i in $(seq 600); do
  for w in $(xdotool search --onlyvisible --pid "$program" 2>/dev/null); do
    if xprop -id "$w" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_FULLSCREEN; then show=$w; break; fi
  done
  [ -n "$show" ] && break
  kill -0 "$program" 2>/dev/null || break
  sleep 0.2
done
[ -n "$show" ] || { echo "no full-screen window"; cat "$out/zorvenia.out"; kill "$program" 2>/dev/null; exit 92; }
echo "wm_class=$(xprop -id "$show" WM_CLASS | sed 's/^[^=]*= //')"
echo "net_wm_state=$(xprop -id "$show" _NET_WM_STATE | sed 's/^[^=]*= //')"

# The show lights the screen (the loading picture, then the show): the panel
# strip holds its picture and none of the panel's colour.
during=100 light=0
for i in $(seq 600); do
  shot "$out/screen.png"
  convert "$out/screen.png" -crop "$strip" +repage "$out/strip.png"
  during=$(share_of '#ff00ff' "$out/strip.png")
  light=$(brightness "$out/strip.png")
  if [ "$during" -le 1 ] && [ "$light" -ge 12 ]; then cp "$out/screen.png" "$out/fullscreen.png"; break; fi
  kill -0 "$program" 2>/dev/null || break
  sleep 0.2
done
echo "panel_during=$during"
echo "strip_brightness=$light"

xdotool windowfocus --sync "$show" >/dev/null 2>&1
xdotool key Escape
ends_within 60 "$program"
echo "status=$status"
echo "panel_after=$(panel_share)"
cat "$out/zorvenia.out"
