#!/usr/bin/env bash
# contact_sheet.sh [BUILD_DIR]: renders every scene of BUILD_DIR/Zorvenia.alf at
# the start, middle and end of its part (vantor-scene render, headless) and
# tiles the frames into BUILD_DIR/contact-sheet.png, one scene a row.
set -euo pipefail
build=${1:-build}
tool="$build/vantor-scene"
archive="$build/Zorvenia.alf"
out="$build/contact-sheet"
[ -x "$tool" ] && [ -f "$archive" ] || { echo "contact_sheet: build vantor-scene and zorvenia_content first" >&2; exit 1; }
command -v ffmpeg >/dev/null || { echo "contact_sheet: needs ffmpeg" >&2; exit 1; }
mkdir -p "$out"

# Scene and the length of its part in the music, in frames at 25 per second.
scenes=(common:100 tunnel:1050 landscape:1200 picture:450 CubeWorld:600 500:450 balls:300
        Sss:1500 hidden_world:300 last_action:600 credits:1680)
rows=()
for entry in "${scenes[@]}"; do
  name=${entry%%:*} frames=${entry##*:}
  inputs=()
  for frame in 0 $((frames / 2)) $((frames - 1)); do
    png="$out/${name}_$frame.png"
    SDL_VIDEODRIVER=offscreen "$tool" render "$archive" "scenes\\$name.lws" --frame "$frame" \
      --size 320x240 --out "$png" >/dev/null
    inputs+=(-i "$png")
  done
  ffmpeg -loglevel error -y "${inputs[@]}" -filter_complex hstack=3 "$out/$name.png"
  rows+=(-i "$out/$name.png")
done
ffmpeg -loglevel error -y "${rows[@]}" -filter_complex "vstack=${#scenes[@]}" "$build/contact-sheet.png"
echo "contact sheet: $build/contact-sheet.png"
