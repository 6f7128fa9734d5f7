#!/usr/bin/env bash
# Starts the program under Xvfb, waits, and saves a screenshot of the screen.
# Usage: screenshot.sh OUT.png [SECONDS] [-- program args...]
# Env: TONVELA_HOME (home folder to run in; default: a fresh temporary one),
#      SHOT_SIZE (default 1100x780).
set -euo pipefail
cd "$(dirname "$0")/.."
out=$1; shift
wait=${1:-4}; [ $# -gt 0 ] && shift
[ "${1:-}" = "--" ] && shift
home=${TONVELA_HOME:-$(mktemp -d)}
size=${SHOT_SIZE:-1100x780}
bin=${TONVELA_BIN:-build/src/tonvela}
HOME="$home" XDG_RUNTIME_DIR="$home" xvfb-run -a -s "-screen 0 ${size}x24" bash -c '
  "$0" "${@:3}" >/dev/null 2>&1 & pid=$!
  sleep "$2"
  import -window root "$1"
  kill $pid 2>/dev/null; wait $pid 2>/dev/null || true' "$bin" "$out" "$wait" "$@"
echo "saved $out"
