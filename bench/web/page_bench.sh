#!/usr/bin/env bash
# The browser build's benchmark (page_bench.js), when make web has built it.
set -euo pipefail
site=build-web/site
if [ ! -f "$site/zorvenia.js" ]; then
  echo "no browser build yet (make web)"
  exit 0
fi
node bench/web/page_bench.js "$site"
