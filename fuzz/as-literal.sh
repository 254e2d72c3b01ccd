#!/usr/bin/env bash
# fuzz/as-literal.sh FILE: prints FILE's bytes as a C++ string literal, to be
# pasted into a reader's table of damaged inputs in tests/ (printable bytes
# stay as they are, the others become \x escapes; the literal is split after
# each newline). Use it as std::string(LITERAL, sizeof LITERAL - 1) when the
# bytes hold a NUL.
set -euo pipefail
od -An -v -tu1 "$1" | tr -s ' \n' '\n\n' | sed '/^$/d' | awk '
  # A hex digit right after a \x escape would join the escape: escape it too.
  function hexdigit(c) { return (c >= 48 && c <= 57) || (c >= 65 && c <= 70) || (c >= 97 && c <= 102) }
  BEGIN { printf "\"" }
  {
    c = $1 + 0
    if (c == 10) { printf "\\n\"\n\""; hex = 0 }
    else if (c == 34 || c == 92) { printf "\\%c", c; hex = 0 }
    else if (c >= 32 && c < 127 && !(hex && hexdigit(c))) { printf "%c", c; hex = 0 }
    else { printf "\\x%02x", c; hex = 1 }
  }
  END { print "\"" }'
