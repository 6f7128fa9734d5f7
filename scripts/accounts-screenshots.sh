#!/usr/bin/env bash
# Screenshots of the account screens and the More screen: the program under
# Xvfb against a tonvela-server on a free port, driven with xdotool (the
# keyboard mostly: Tab, Enter, Esc).
# Usage: accounts-screenshots.sh [OUT_DIR]   (default docs/screenshots)
# Env: TONVELA_BUILD_DIR (default build), TONVELA_SERVER_DATA (seeded data folder).
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-docs/screenshots}")
build=$(realpath "${TONVELA_BUILD_DIR:-build}")
mkdir -p "$out"
work=$(mktemp -d)
data=${TONVELA_SERVER_DATA:-$work/server}
server_pid=""
cleanup() { [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null; wait 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT

"$build/server/tonvela-server" --seed --data "$data" >/dev/null 2>&1
"$build/server/tonvela-server" --port 0 --data "$data" --db "$work/server.db" --demo-password demo-senha-1 \
  >"$work/server.log" 2>&1 & server_pid=$!
for _ in $(seq 100); do grep -q 'listening on' "$work/server.log" && break; sleep 0.1; done
server=$(grep -o 'http://127.0.0.1:[0-9]*' "$work/server.log" | head -1)

home=$work/home
mkdir -p "$home/.config/Tonvela" "$work/bin" && chmod 700 "$home"
printf '[General]\nuser_seen_onboarding_page=true\n' >"$home/.config/Tonvela/tonvela.ini"
# A browser that opens nothing, so the sign-in waits on its dialog.
printf '#!/bin/sh\nexit 0\n' >"$work/bin/xdg-open" && chmod +x "$work/bin/xdg-open"

PATH="$work/bin:$PATH" HOME="$home" XDG_RUNTIME_DIR="$home" xvfb-run -a -s "-screen 0 1100x780x24" bash -c '
  set -e
  out=$1; bin=$2; server=$3
  "$bin" --server "$server" >/dev/null 2>&1 & pid=$!
  shot() { sleep "${2:-1.5}"; import -window root "$out/$1"; echo "saved $out/$1"; }
  key() { xdotool key --delay 80 "$@"; }
  sleep 5
  # The "Conta" action of the app bar opens the More screen.
  xdotool mousemove 1068 40 click 1; shot more-signed-out.png
  # "Fazer Backup" while signed out asks for a sign-in.
  xdotool mousemove 550 160 click 1; shot account-login.png
  xdotool type --delay 40 "ana@"; key Tab; xdotool type --delay 40 "segredo"; key Return; shot account-login-error.png
  key Escape; sleep 0.5
  # Google: the browser "opens"; the program waits with its dialog.
  xdotool mousemove 550 463 click 1; shot account-browser-wait.png
  key Escape; sleep 0.5
  xdotool mousemove 310 315 click 1; shot account-register.png
  key Escape; sleep 1
  xdotool mousemove 550 160 click 1; sleep 1.5
  xdotool mousemove 787 315 click 1; shot account-reset.png
  key Escape; sleep 1
  xdotool mousemove 550 160 click 1; sleep 1.5
  xdotool type --delay 40 "demo@example.com"; key Tab; xdotool type --delay 40 "demo-senha-1"; key Return
  shot more-signed-in.png 3
  key Escape; shot main-window-signed-in.png
  kill $pid' _ "$out" "$build/src/tonvela" "$server"
