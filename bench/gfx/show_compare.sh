#!/usr/bin/env bash
# Does a build still draw the show as another did? The whole show captured by
# both builds from one archive (REF_BUILD's) at 320x240 in 16 and 32 bpp and
# compared frame by frame: for each depth, the frames compared, the largest
# difference of any channel of any pixel (in 1/255 steps), and how many
# channel values and frames differ at all.
#   bench/gfx/show_compare.sh REF_BUILD NEW_BUILD [FPS]
# FPS: frames per second of show time captured (default 2; the whole show
# either way, fewer frames). ZORVENIA_GL, when set, picks the dialect of both;
# FRAMES_SIZE=WxH another size than 320x240.
# Exit status: 0 when every channel of every frame is within 2/255, 1 when
# one is not (or the captures do not have the same frames), 2 a wrong
# command line. Needs ffmpeg (PNG to raw RGB) and cmp.
set -euo pipefail
if [ $# -lt 2 ] || [ $# -gt 3 ]; then
  echo "usage: $0 REF_BUILD NEW_BUILD [FPS]" >&2
  exit 2
fi
ref=$1 new=$2 fps=${3:-2}
for build in "$ref" "$new"; do
  [ -x "$build/zorvenia-capture" ] || { echo "$0: no $build/zorvenia-capture" >&2; exit 2; }
done
[ -f "$ref/Zorvenia.alf" ] || { echo "$0: no $ref/Zorvenia.alf" >&2; exit 2; }
source "$(dirname "$0")/show_frames.sh"
# Each program finds the archive beside itself: both get REF_BUILD's.
for side in ref new; do
  mkdir "$frames_work/$side-bin"
  [ "$side" = ref ] && build=$ref || build=$new
  cp "$build/zorvenia-capture" "$frames_work/$side-bin/"
  ln -s "$(realpath "$ref/Zorvenia.alf")" "$frames_work/$side-bin/Zorvenia.alf"
done
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
status=0
for bpp in 16 32; do
  for side in ref new; do
    capture_show_frames "$frames_work/$side-bin/zorvenia-capture" "$side" "$bpp" "$fps"
  done
  compare_show_frames ref new "$bpp"
  [ "$frames_largest" -le 2 ] || status=1
done
[ "$status" = 0 ] && echo "same picture: every channel within 2/255" ||
  echo "the pictures differ by more than 2/255"
exit "$status"
