# Shell pieces shared by the desktop scripts: an Xvfb of their own on a free
# display number, screenshots and their measures, and ending only what the
# script started. Sourced; $out is the script's output folder.

pids=()
# Put before a command started in the background: the kernel kills it when
# the script ends, however it ends (the trap below is for the ordinary end).
tethered=(setpriv --pdeathsig KILL)
# Ends every process the script started, newest first, by its own id.
stop_started() {
  local i
  for ((i = ${#pids[@]} - 1; i >= 0; --i)); do
    kill "${pids[i]}" 2>/dev/null
    wait "${pids[i]}" 2>/dev/null
  done
  pids=()
}
trap stop_started EXIT

# start_xvfb WxH: an X server on a display number it picks itself (-displayfd),
# so parallel runs never collide; exports DISPLAY.
start_xvfb() {
  "${tethered[@]}" Xvfb -displayfd 5 -screen 0 "$1x24" -nolisten tcp 5>"$out/display" 2>/dev/null &
  pids+=($!)
  local i
  for i in $(seq 300); do [ -s "$out/display" ] && break; sleep 0.1; done
  [ -s "$out/display" ] || { echo "Xvfb did not start"; exit 90; }
  export DISPLAY=":$(head -n 1 "$out/display")"
}

# shot FILE [GEOMETRY]: the root window (or a WxH+X+Y part of it) as a PNG.
shot() {
  if [ -n "${2:-}" ]; then
    import -window root -crop "$2" +repage "$1" 2>/dev/null
  else
    import -window root "$1" 2>/dev/null
  fi
}

# brightness FILE: the mean of the picture's grey levels, 0..255.
brightness() { convert "$1" -colorspace gray -format '%[fx:int(255*mean)]' info: 2>/dev/null || echo 0; }

# share_of COLOUR FILE: the per cent of pixels within 10 % of COLOUR.
share_of() {
  convert "$2" -fuzz 10% -fill white -opaque "$1" -fill black +opaque white -colorspace gray \
    -format '%[fx:int(100*mean)]' info: 2>/dev/null || echo 0
}

# ends_within SECONDS PID: waits for PID, a child of this shell, to end
# (killed after SECONDS); its exit status goes to $status.
ends_within() {
  local i
  for i in $(seq $(($1 * 10))); do kill -0 "$2" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$2" 2>/dev/null; then
    kill -9 "$2"
    echo "still running after $1 s"
  fi
  wait "$2"
  status=$?
}
