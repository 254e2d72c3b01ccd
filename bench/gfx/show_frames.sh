# Sourced by the scripts that compare whole-show captures (dialect_frames.sh,
# show_compare.sh): capturing the show as frames and comparing two captures
# frame by frame. Sets up a work folder removed on exit ($frames_work), the
# default settings and the headless drivers. FRAMES_SIZE=WxH captures at
# another size than 320x240. Needs ffmpeg (PNG to raw RGB) and cmp.
frames_work=$(mktemp -d)
trap 'rm -rf "$frames_work"' EXIT
frames_size=${FRAMES_SIZE:-320x240}
unset ZORVENIA_START_ORDER
export XDG_CONFIG_HOME="$frames_work/config"  # the default settings, whatever is stored
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

# capture_show_frames CAPTURE NAME BPP FPS: the whole show through the
# zorvenia-capture CAPTURE at $frames_size, every frame in order as one file
# of RGB bytes, $frames_work/NAME.rgb, and the frames' list, NAME.list.
capture_show_frames() {
  local capture=$1 name=$2 bpp=$3 fps=$4 dir="$frames_work/$2"
  "$capture" --fps "$fps" --size "$frames_size" --bpp "$bpp" --frames "$dir" 2> "$dir.log" ||
    { cat "$dir.log" >&2; return 1; }
  ls "$dir"/*.png | sort > "$dir.list"
  sed 's/^/file /' "$dir.list" > "$dir.concat"
  ffmpeg -v error -f concat -safe 0 -i "$dir.concat" -f rawvideo -pix_fmt rgb24 "$dir.rgb"
  rm -rf "$dir"
}

# compare_show_frames A B BPP: prints, for two captures of one depth, the
# frames compared, the largest difference of any channel of any pixel (in
# 1/255 steps), and how many channel values and frames differ at all; sets
# frames_largest to that largest difference (256 when the captures do not
# even have the same frames). Removes both captures' files.
compare_show_frames() {
  local a="$frames_work/$1" b="$frames_work/$2" bpp=$3 frames line
  frames=$(wc -l < "$a.list")
  frames_largest=256
  if [ "$frames" != "$(wc -l < "$b.list")" ]; then
    echo "$bpp bpp: frame counts differ ($frames against $(wc -l < "$b.list"))"
  elif [ "$(stat -c %s "$a.rgb")" != "$(stat -c %s "$b.rgb")" ]; then
    echo "$bpp bpp: frame sizes differ"
  else
    # cmp -l: one line per differing byte, its 1-based offset and both values in octal.
    line=$({ cmp -l "$a.rgb" "$b.rgb" || true; } |
      awk -v frames="$frames" -v bpp="$bpp" -v frame=$((${frames_size/x/*} * 3)) '
        function oct(s,   v, i) { v = 0; for (i = 1; i <= length(s); ++i) v = v * 8 + substr(s, i, 1); return v }
        { d = oct($2) - oct($3); if (d < 0) d = -d; if (d > max) max = d; ++n; hit[int(($1 - 1) / frame)] = 1 }
        END { for (f in hit) ++differ
              printf "%d %s bpp: %d frames compared, largest channel difference %d/255, %d channel values in %d frames differ\n",
                     max, bpp, frames, max, n, differ }')
    frames_largest=${line%% *}
    echo "${line#* }"
  fi
  rm -f "$a".* "$b".*
}
