#!/usr/bin/env bash
# Screenshots of the playlist screens: tonvela-library-shots (the program's
# window, driven from inside) under Xvfb against a tonvela-server on a free port.
# Usage: library-screenshots.sh [OUT_DIR]   (default docs/screenshots)
# Env: TONVELA_BUILD_DIR (default build), TONVELA_SERVER_DATA (seeded data
#      folder; default: a fresh one, seeded here in about half a minute).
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
"$build/server/tonvela-server" --port 0 --data "$data" --db "$work/server.db" >"$work/server.log" 2>&1 & server_pid=$!
for _ in $(seq 100); do grep -q 'listening on' "$work/server.log" && break; sleep 0.1; done
server=$(grep -o 'http://127.0.0.1:[0-9]*' "$work/server.log" | head -1)

home=$work/home
mkdir -p "$home" && chmod 700 "$home"
HOME="$home" XDG_RUNTIME_DIR="$home" xvfb-run -a -s "-screen 0 1100x780x24" \
  "$build/tests/tonvela-library-shots" "$server" "$out" 1100x780
