#!/usr/bin/env bash
# Fails when a tracked C++ file differs from what clang-format makes of it
# (.clang-format), naming each such file; `make format` mends them all.
# Outside a git checkout (an unpacked source package) there is no file list
# to check, so it says so and passes.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  echo "check-format: not a git checkout; skipped"
  exit 0
fi
command -v clang-format >/dev/null || { echo "check-format: clang-format is missing (scripts/install-deps.sh test)" >&2; exit 1; }
# One clang-format run over every file; its warnings name the files.
unformatted=$(git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run 2>&1 |
  sed -n 's/^\(.*\):[0-9]*:[0-9]*: warning: code should be clang-formatted.*/\1/p' | sort -u)
if [ -n "$unformatted" ]; then
  echo "check-format: these files differ from clang-format's output (make format mends them):" >&2
  sed 's/^/  /' <<<"$unformatted" >&2
  exit 1
fi
echo "check-format: every C++ file is as clang-format writes it"
