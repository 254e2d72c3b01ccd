#!/usr/bin/env bash
# What zorvenia-capture writes, against what another build of it writes: the
# whole show's PNG frames and WAV track (--frames), byte for byte, and its
# video's decoded sound and pictures (--out; ffmpeg's MD5 of every decoded
# frame of each stream). For changes to how the capture works, which must not
# change what it writes: fails when the frames, the WAV or the video's sound
# differ. Both builds read their own Zorvenia.alf; the two must be the same.
#   bench/capture/capture_compare.sh REF_BUILD NEW_BUILD [FPS] [WIDTHxHEIGHT]
# FPS defaults to 10, the size to 320x240. Exit status: 0 the same, 1 not,
# 2 a wrong command line. Needs ffmpeg, cmp and diff.
set -euo pipefail
if [ $# -lt 2 ] || [ $# -gt 4 ]; then
  echo "usage: $0 REF_BUILD NEW_BUILD [FPS] [WIDTHxHEIGHT]" >&2
  exit 2
fi
reference=$1 build=$2 fps=${3:-10} size=${4:-320x240}
for dir in "$reference" "$build"; do
  [ -x "$dir/zorvenia-capture" ] || { echo "$0: no $dir/zorvenia-capture" >&2; exit 2; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset ZORVENIA_START_ORDER
export XDG_CONFIG_HOME="$work/config"  # the default settings, whatever is stored
cmp -s "$build/Zorvenia.alf" "$reference/Zorvenia.alf" ||
  { echo "the two builds' archives differ: their captures cannot be compared" >&2; exit 2; }
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
for side in new reference; do
  dir=$build
  [ "$side" = reference ] && dir=$reference
  for output in frames video; do
    if [ "$output" = frames ]; then set -- --frames "$work/$side"; else set -- --out "$work/$side.mp4"; fi
    "$dir/zorvenia-capture" --fps "$fps" --size "$size" --bpp 32 "$@" 2> "$work/$side.log" ||
      { cat "$work/$side.log" >&2; exit 1; }
    echo "$side, $output: $(tail -n 1 "$work/$side.log")"
  done
  # One MD5 per decoded frame, video and audio apart (their interleaving may differ).
  ffmpeg -v error -i "$work/$side.mp4" -f framemd5 - | grep -v '^#' |
    awk -F, -v out="$work/$side.stream" '{ print > (out ($1 + 0)) }'
done
frames=$(ls "$work/new" | grep -c '\.png$' || true)
reference_frames=$(ls "$work/reference" | grep -c '\.png$' || true)
echo "PNG frames: $frames, reference $reference_frames"
differ=$(diff -rq "$work/new" "$work/reference" | wc -l || true)
echo "files of the frames folder (frames, audio.wav) that differ: $differ"
# The sound is encoded the same every run; libx264's threads make the
# pictures differ a little from one run to the next even of one build, so
# those are only counted.
pictures=$(wc -l < "$work/new.stream0")
differ_pictures=$(paste -d' ' "$work/new.stream0" "$work/reference.stream0" |
  awk '{ if ($6 != $12) ++n } END { print n + 0 }')
echo "the video's pictures: $differ_pictures of $pictures decoded frames differ (they may from run to run)"
same=1
if cmp -s "$work/new.stream1" "$work/reference.stream1"; then
  echo "the video's sound: every decoded frame the same ($(wc -l < "$work/new.stream1") frames)"
else
  echo "the video's sound: decoded frames differ"
  same=0
fi
[ "$frames" = "$reference_frames" ] && [ "$differ" = 0 ] && [ "$same" = 1 ]
