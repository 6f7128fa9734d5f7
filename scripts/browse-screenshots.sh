#!/usr/bin/env bash
# Screenshots of the browsing screens: the program under Xvfb against a
# tonvela-server on a free port, driven with xdotool (clicks and keys).
# Usage: browse-screenshots.sh [OUT_DIR]   (default docs/screenshots)
# Env: TONVELA_BUILD_DIR (default build), TONVELA_SERVER_DATA (seeded data
#      folder; default: a fresh one, seeded here in about half a minute).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$(realpath -m "${1:-docs/screenshots}")
build=$(realpath "${TONVELA_BUILD_DIR:-build}")
mkdir -p "$out"
work=$(mktemp -d)
data=${TONVELA_SERVER_DATA:-$work/server}
server_pid=""
cleanup() { [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null; wait 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT

"$build/server/tonvela-server" --seed --data "$data" >/dev/null 2>&1
"$build/server/tonvela-server" --port 0 --data "$data" >"$work/server.log" 2>&1 & server_pid=$!
for _ in $(seq 100); do grep -q 'listening on' "$work/server.log" && break; sleep 0.1; done
server=$(grep -o 'http://127.0.0.1:[0-9]*' "$work/server.log" | head -1)

home=$work/home
mkdir -p "$home/.config/Tonvela" && chmod 700 "$home"
printf '[General]\nuser_seen_onboarding_page=true\n' >"$home/.config/Tonvela/tonvela.ini"

HOME="$home" XDG_RUNTIME_DIR="$home" xvfb-run -a -s "-screen 0 1100x780x24" bash -c '
  set -e
  out=$1; bin=$2; server=$3
  "$bin" --server "$server" >/dev/null 2>&1 & pid=$!
  shot() { sleep "${2:-2.5}"; import -window root "$out/$1"; echo "saved $out/$1"; }
  win() { xdotool search --sync --pid $pid --onlyvisible --name "^App$" | head -1; }
  tab() { xdotool mousemove $((220 * $1 + 110)) 740 click 1; }
  shot browse-home-feed.png 6
  xdotool mousemove 550 200 click --repeat 6 5; shot browse-home-feed-lower.png 1.5
  tab 1; shot browse-latest.png
  tab 3; shot browse-categories-1100.png
  # A category with its sub-categories: the first cell of the grid.
  xdotool mousemove 100 220 click 1; shot browse-category.png 3
  xdotool key Escape; sleep 1
  xdotool windowsize "$(win)" 640 780; sleep 0.5; xdotool windowmove "$(win)" 0 0; sleep 1
  import -window root -crop 640x780+0+0 +repage "$out/browse-categories-640.png"; echo "saved $out/browse-categories-640.png"
  xdotool windowsize "$(win)" 1100 780; sleep 0.5; xdotool windowmove "$(win)" 0 0; sleep 1
  xdotool key ctrl+f; sleep 1.5
  xdotool type --delay 80 "sertanejo"; xdotool key Return; shot browse-search.png 3
  kill $pid; wait $pid 2>/dev/null || true
' _ "$out" "$build/src/tonvela" "$server"
