#!/usr/bin/env bash
# Builds the Debian packages twice, each from a clean clone of HEAD in a
# folder of its own, and checks what a maintainer checks: the binary, dbgsym
# and source packages are made, the two builds' .deb files have the same
# bytes, and lintian reports nothing on the .dsc, the .changes and the .debs
# but the documented overrides.
#   scripts/check-debian-package.sh [WORK_DIR]      (default: build/debian-check)
# DEB_BUILD_OPTIONS from the environment is passed on (nocheck skips the tests).
set -euo pipefail
source_dir=$(git -C "$(dirname "$0")/.." rev-parse --show-toplevel)
work=${1:-$source_dir/build/debian-check}
rm -rf "$work"
mkdir -p "$work"
for run in a b; do
  git clone -q "$source_dir" "$work/$run/zorvenia"
  echo "check-debian-package: building in $work/$run"
  (cd "$work/$run/zorvenia" && dpkg-buildpackage -us -uc >"$work/$run/build.log" 2>&1) || {
    tail -40 "$work/$run/build.log" >&2
    exit 1
  }
done
status=0
for deb in "$work"/a/*.deb; do
  name=$(basename "$deb")
  if cmp -s "$deb" "$work/b/$name"; then
    echo "check-debian-package: $name: the same bytes in both builds"
  else
    echo "check-debian-package: $name differs between the two builds" >&2
    status=1
  fi
done
ls "$work"/a/*.dsc "$work"/a/*-dbgsym_*.deb >/dev/null || status=1
lintian_out=$(lintian -I -E --pedantic "$work"/a/*.changes "$work"/a/*.dsc 2>&1) || true
if [ -n "$lintian_out" ]; then
  echo "check-debian-package: lintian:" >&2
  echo "$lintian_out" >&2
  status=1
else
  echo "check-debian-package: lintian reports nothing beyond the overrides"
fi
exit $status
