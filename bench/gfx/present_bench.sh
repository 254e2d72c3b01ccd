#!/usr/bin/env bash
# The present's cost on a real X window the size of a 1280x1024 desktop
# (bench/gfx/present.cpp), on an Xvfb of its own.
#   bench/gfx/present_bench.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build}
bin="$build/bench/gfx/gfx_present"
[ -x "$bin" ] || { echo "gfx_present is not built"; exit 0; }
command -v Xvfb >/dev/null || { echo "Xvfb is not installed: present benchmark skipped"; exit 0; }
# A free display number: no socket and no lock file.
n=5300
while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
# Killed by the kernel when this script ends, however it ends.
setpriv --pdeathsig KILL Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null || true' EXIT
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
echo "present into a 1280x1024 window (Xvfb :$n, load $(cut -d' ' -f1 /proc/loadavg))"
DISPLAY=":$n" SDL_VIDEODRIVER=x11 "$bin" --benchmark_min_time=1
