#!/usr/bin/env bash
# Resident memory over a long scripted session: bench_soak (the program's window,
# driven from inside, with the real audio output) under Xvfb on the xcb platform,
# against a seeded tonvela-server on a free port.
# Usage: soak.sh [SECONDS] [OUT_DIR]   (defaults 1800 and BUILD_DIR/soak)
# Env: TONVELA_BUILD_DIR (default build), TONVELA_SERVER_DATA (seeded data
#      folder; default: a fresh one, seeded here in about half a minute),
#      TONVELA_SOAK_WRAP (a command put before bench_soak: "heaptrack -o FILE").
# Exit status: bench_soak's (0 growth within 10 MB, 1 over, 2 the script failed).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-1800}
build=$(realpath "${TONVELA_BUILD_DIR:-build}")
out=$(realpath -m "${2:-$build/soak}")
mkdir -p "$out"
work=$(mktemp -d)
data=${TONVELA_SERVER_DATA:-$work/server}
server_pid=""
cleanup() { [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null; wait 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT

if [ -z "${TONVELA_SERVER_DATA:-}" ]; then
  "$build/server/tonvela-server" --seed --data "$data" >/dev/null 2>&1
fi
"$build/server/tonvela-server" --port 0 --data "$data" --db "$work/server.db" >"$work/server.log" 2>&1 & server_pid=$!
for _ in $(seq 100); do grep -q 'listening on' "$work/server.log" && break; sleep 0.1; done
server=$(grep -o 'http://127.0.0.1:[0-9]*' "$work/server.log" | head -1)
[ -n "$server" ] || { echo "tonvela-server did not start" >&2; cat "$work/server.log" >&2; exit 2; }

home=$work/home
mkdir -p "$home/.config" "$home/.cache" "$home/.local/share" "$home/Documents" "$home/runtime"
chmod 700 "$home/runtime"
uptime | tee "$out/load-before.txt"
# Load over the run, once a minute, so the figure can be read against it.
( while sleep 60; do uptime; done ) >"$out/load.txt" 2>&1 & load_pid=$!
rc=0
HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache" \
  XDG_DATA_HOME="$home/.local/share" XDG_RUNTIME_DIR="$home/runtime" QT_QPA_PLATFORM=xcb \
  xvfb-run -a -s "-screen 0 1280x860x24" \
  ${TONVELA_SOAK_WRAP:-} "$build/bench/bench_soak" --server "$server" --duration "$seconds" --out "$out" | tee "$out/soak.log" || rc=${PIPESTATUS[0]}
kill "$load_pid" 2>/dev/null || true
uptime | tee "$out/load-after.txt"
exit "$rc"
