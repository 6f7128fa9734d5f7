#!/usr/bin/env bash
# The first window's time on the display path, timed by the X server's map event
# (bench/map_watch) instead of a poll: the bare Qt Quick window and the program,
# alternating, a fresh home each round (cold, then warm), each through a session
# bus, all pinned to the same two cores. Prints every start, then medians.
# Usage: bench-window-map.sh [BUILD_DIR] [ROUNDS]   (default build, 8; needs Xvfb)
# Uses $DISPLAY and $TONVELA_SERVER when set, else starts its own Xvfb and tonvela-server.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
rounds=${2:-8}
work=$(mktemp -d)
xvfb_pid=
server_pid=
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
if [ -z "${DISPLAY:-}" ]; then
  display=:$((90 + RANDOM % 100))
  Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 1 50); do [ -S "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
  [ -S "/tmp/.X11-unix/X${display#:}" ] || { echo "Xvfb did not start" >&2; exit 1; }
  export DISPLAY=$display
fi
if [ -z "${TONVELA_SERVER:-}" ]; then
  port=$((8500 + RANDOM % 400))
  "$build/server/tonvela-server" --port "$port" --data "$work/server" >"$work/server.log" 2>&1 &
  server_pid=$!
  for _ in $(seq 1 300); do grep -q listening "$work/server.log" && break; sleep 0.1; done
  grep -q listening "$work/server.log" || { echo "tonvela-server did not start" >&2; exit 1; }
  TONVELA_SERVER=http://127.0.0.1:$port
fi
cores=${BENCH_CORES:-0,1}

start() { # SUBJECT HOME -> map time in ms
  local bin=$build/bench/bare_window_stay home=$2
  [ "$1" = tonvela ] && bin=$build/src/tonvela
  env -i PATH=/usr/bin:/bin LANG=C.UTF-8 DISPLAY="$DISPLAY" HOME="$home" \
    XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache" XDG_DATA_HOME="$home/.local/share" \
    XDG_RUNTIME_DIR="$home/run" TONVELA_SERVER="$TONVELA_SERVER" \
    taskset -c "$cores" "$build/bench/map_watch" dbus-run-session -- "$bin" 2>/dev/null \
    | sed -n 's/^map_ms=//p'
}

for r in $(seq 1 "$rounds"); do
  for subject in bare tonvela; do
    home=$work/$subject.$r
    mkdir -p "$home/.config/Tonvela" "$home/.cache" "$home/.local/share" "$home/run"
    chmod 700 "$home/run"
    printf '[General]\nuser_seen_onboarding_page=true\n' >"$home/.config/Tonvela/tonvela.ini"
    for variant in cold warm; do
      echo "$r $subject $variant $(start "$subject" "$home")"
      sleep 0.5
    done
    rm -rf "$home"
  done
done | tee "$work/runs.txt"

echo "subject variant median [min-max] ms (window mapped, by the X server)"
awk '$4 != "" { v[$2" "$3] = v[$2" "$3] " " $4 }
  END {
    for (k in v) {
      n = split(substr(v[k], 2), a, " ")
      for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] + 0 < a[i] + 0) { t = a[i]; a[i] = a[j]; a[j] = t }
      med = n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
      printf "%s %.1f [%s-%s]\n", k, med, a[1], a[n]
    }
  }' "$work/runs.txt" | sort
