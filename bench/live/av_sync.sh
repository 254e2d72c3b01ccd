#!/usr/bin/env bash
# Live picture/sound sync of the real zorvenia, as a person would see and hear
# it: a sound server of its own (PulseAudio, or PipeWire with its PulseAudio
# service as current desktops run it; a null sink), an Xvfb at 640 x 480, the
# show started at orders with un-faded flashes, the screen and the sink's
# monitor recorded by one ffmpeg on one clock. The recording's own skew is
# measured in each recording, before the show, with av-click-flash. Prints, per flash, the offset of its first
# white frame from its hit (positive: the picture comes late), the frame rate
# and the dropouts, at the server's default latency and PULSE_LATENCY_MSEC=60.
#   bench/live/av_sync.sh [--server pulseaudio|pipewire] [BUILD_DIR]
#   (AV_ORDERS="11 32 41", AV_LATENCIES="default 60", AV_RUNS=2)
# Every process it starts dies with it (setpriv --pdeathsig), however it ends.
set -euo pipefail
server=pulseaudio
if [ "${1:-}" = --server ]; then server=${2:-}; shift 2 || true; fi
case "$server" in
  pulseaudio | pipewire) ;;
  *) echo "av_sync: --server takes pulseaudio or pipewire" >&2; exit 2 ;;
esac
build=$(cd "${1:-build}" && pwd)
orders=${AV_ORDERS:-11 32 41}
latencies=${AV_LATENCIES:-default 60}
runs=${AV_RUNS:-2}
here=$(cd "$(dirname "$0")/../.." && pwd)
"$here/scripts/install-deps.sh" bench >/dev/null
tools="pactl Xvfb xdotool ffmpeg ffprobe setpriv"
if [ "$server" = pipewire ]; then tools+=" pipewire wireplumber pipewire-pulse dbus-daemon"; else tools+=" pulseaudio"; fi
for tool in $tools; do
  command -v "$tool" >/dev/null || { echo "av_sync: $tool is missing; skipped"; exit 0; }
done
for program in zorvenia zorvenia-capture bench/live/av-click-flash bench/live/av-offsets; do
  [ -x "$build/$program" ] || { echo "av_sync: $build/$program is not built; skipped"; exit 0; }
done

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  if [ -n "${AV_KEEP:-}" ]; then echo "kept $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT
# Put before a command started in the background: it is killed when this
# script ends, however it ends.
tethered=(setpriv --pdeathsig KILL)

# The sound server, as root too: its own runtime folder, never idle-exiting.
mkdir -p "$work/rt"
chmod 700 "$work/rt"
if [ "$server" = pulseaudio ]; then
  cat > "$work/pa.conf" <<EOC
load-module module-null-sink sink_name=avsink rate=44100 channels=2
load-module module-native-protocol-unix socket=$work/pulse.sock auth-anonymous=1
set-default-sink avsink
EOC
  XDG_RUNTIME_DIR=$work/rt HOME=$work/rt "${tethered[@]}" pulseaudio -n -F "$work/pa.conf" --exit-idle-time=-1 \
    --disallow-exit --daemonize=no --use-pid-file=no --log-target=file:"$work/pa.log" &
  pids+=($!)
  export PULSE_SERVER=unix:$work/pulse.sock
  for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
else
  # A session bus, the graph, its session manager and its PulseAudio service.
  "${tethered[@]}" dbus-daemon --session --nofork --nopidfile --address="unix:path=$work/bus" > "$work/dbus.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do [ -S "$work/bus" ] && break; sleep 0.1; done
  export DBUS_SESSION_BUS_ADDRESS=unix:path=$work/bus
  XDG_RUNTIME_DIR=$work/rt HOME=$work/rt "${tethered[@]}" pipewire > "$work/pipewire.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do [ -S "$work/rt/pipewire-0" ] && break; sleep 0.1; done
  XDG_RUNTIME_DIR=$work/rt HOME=$work/rt "${tethered[@]}" wireplumber > "$work/wireplumber.log" 2>&1 &
  pids+=($!)
  XDG_RUNTIME_DIR=$work/rt HOME=$work/rt "${tethered[@]}" pipewire-pulse > "$work/pipewire-pulse.log" 2>&1 &
  pids+=($!)
  export PULSE_SERVER=unix:$work/rt/pulse/native
  for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
  pactl unload-module module-always-sink >/dev/null 2>&1 || true
  pactl load-module module-null-sink sink_name=avsink rate=44100 channels=2 >/dev/null
  pactl set-default-sink avsink
fi
pactl info 2>/dev/null | grep '^Server Name' || { echo "av_sync: the $server server did not start"; exit 1; }

# The screen, on a display number Xvfb picks itself.
"${tethered[@]}" Xvfb -displayfd 1 -screen 0 640x480x24 -nolisten tcp > "$work/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(head -n 1 "$work/display") SDL_VIDEODRIVER=x11
unset WAYLAND_DISPLAY

# Records screen and monitor while "$@" runs; unpacks into folder $1.
record() {
  local out=$1; shift
  mkdir -p "$out"
  "${tethered[@]}" ffmpeg -loglevel error -y -thread_queue_size 4096 -f x11grab -framerate 100 -draw_mouse 0 -video_size 640x480 \
    -i "$DISPLAY" -thread_queue_size 4096 -f pulse -sample_rate 44100 -channels 2 -i avsink.monitor -copyts \
    -map 0:v -vf scale=64:48,format=gray -c:v rawvideo -map 1:a -c:a pcm_s16le "$out/rec.nut" </dev/null &
  local rec=$!
  pids+=($rec)
  sleep 3  # ffmpeg is recording by then, even on a loaded machine
  "$@" || true
  sleep 0.5
  kill -INT $rec; wait $rec || true
  ffprobe -loglevel error -select_streams v -show_entries packet=pts_time -of csv=p=0 "$out/rec.nut" > "$out/frames.pts"
  ffmpeg -loglevel fatal -i "$out/rec.nut" -map 0:v -fps_mode passthrough -f rawvideo - > "$out/frames.gray"
  ffmpeg -loglevel error -i "$out/rec.nut" -map 0:a -f s16le -ac 2 -ar 44100 - > "$out/audio.raw"
  ffprobe -loglevel error -select_streams a -show_entries stream=start_time -of csv=p=0 "$out/rec.nut" > "$out/audio.start"
}

# The calibration clicks (their end noted in folder $1), then the show from
# order $2 until the music has played $3 seconds; Return in the setup
# dialog, Esc at the end.
play_show() {
  local dir=$1 order=$2 seconds=$3
  "$build/bench/live/av-click-flash" 6
  date +%s.%N > "$dir/clicks.end"
  XDG_CONFIG_HOME=$work/config SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=pulseaudio ZORVENIA_START_ORDER=$order \
    "${tethered[@]}" "$build/zorvenia" > "$work/show.out" 2>&1 &
  local show=$!
  local dialog=""
  for _ in $(seq 600); do
    dialog=$(xdotool search --onlyvisible --name '^VantorII' 2>/dev/null | head -n 1) && [ -n "$dialog" ] && break
    sleep 0.1
  done
  xdotool windowfocus --sync "$dialog" key Return 2>/dev/null || true
  # The music starts once the show has loaded: the monitor then carries sound.
  for _ in $(seq 600); do
    # A short fragment: PipeWire's default one is two seconds long.
    [ "$(timeout 0.5 parec -d avsink.monitor --raw --latency-msec=20 2>/dev/null | tr -d '\0' | wc -c)" -gt 0 ] && break
  done
  sleep "$seconds"
  xdotool key Escape 2>/dev/null || true
  wait $show || true
}

echo "server: $server; load average: $(cut -d' ' -f1-3 /proc/loadavg)"
mkdir -p "$work/config/VantorII"
printf '"ModeWidth" = dword 640\n"ModeHeight" = dword 480\n' > "$work/config/VantorII/registry"
for order in $orders; do
  XDG_CONFIG_HOME=$work/config "$build/zorvenia-capture" --fps 5 --size 320x240 --from "$order" --to $((order + 2)) \
    --wav "$work/capture-$order.wav" --log "$work/capture-$order.log" > /dev/null 2>&1
done
for latency in $latencies; do
  if [ "$latency" = default ]; then unset PULSE_LATENCY_MSEC; else export PULSE_LATENCY_MSEC=$latency; fi
  for run in $(seq "$runs"); do
    for order in $orders; do
      seconds=$(awk '/^end/ {print int($5 / 44100) + 2}' "$work/capture-$order.log")
      echo "== latency $latency, from order $order, run $run (load $(cut -d' ' -f1 /proc/loadavg))"
      dir=$work/show-$latency-$order-$run
      record "$dir" play_show "$dir" "$order" "${seconds:-12}"
      "$build/bench/live/av-offsets" "$dir" "$work/capture-$order.wav" "$work/capture-$order.log" |
        grep -v "^click" | tee -a "$work/results-$latency" || true
      grep -v '^$' "$work/show.out" | sed 's/^/  zorvenia: /' || true
    done
  done
done
unset PULSE_LATENCY_MSEC
for latency in $latencies; do
  awk -v latency="$latency" -v server="$server" '
    /^flash .* ms$/ { v = $(NF - 1) + 0; n++; sum += v; if (v * v > worst * worst) worst = v }
    /no bright frame|not in the recording/ { missed++ }
    /^dropouts/ { drops += $2 }
    /^frame rate/ { fps += $3; runs++ }
    END { printf "== " server ", latency %s: %d flashes, mean %+.1f ms, worst %+.1f ms, %d not found; %.1f fps; %d dropouts\n",
                 latency, n, n ? sum / n : 0, worst, missed, runs ? fps / runs : 0, drops }' "$work/results-$latency"
done
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
