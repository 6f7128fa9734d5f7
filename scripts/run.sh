#!/usr/bin/env bash
# Sets up, builds and runs the program against the local reference service.
# The service (tonvela-server) is started here unless TONVELA_SERVER names another
# one or one already answers on the port; it is stopped when the program exits.
# On its first start it generates the demo catalogue (about a minute).
#   TONVELA_SERVER_DATA    data folder (default ~/.local/share/tonvela-server)
#   TONVELA_SERVER_PORT    port (default 8470)
#   TONVELA_DEMO_PASSWORD  password of the demo account demo@example.com
#   TONVELA_YOUTUBE_EMBED  embed page of YouTube videos (default: the local
#                          service's stand-in when it is the local service, so
#                          the demo plays offline; YouTube's own otherwise)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
BUILD_DIR=${TONVELA_BUILD_DIR:-build}

# --- the reference service --------------------------------------------------
SERVER_PORT=${TONVELA_SERVER_PORT:-8470}
SERVER_DATA=${TONVELA_SERVER_DATA:-${XDG_DATA_HOME:-$HOME/.local/share}/tonvela-server}
server_pid=""

# True when a tonvela-server answers on 127.0.0.1:$1.
answers() {
  local reply=""
  { exec 3<>"/dev/tcp/127.0.0.1/$1"; } 2>/dev/null || return 1
  printf 'GET /tonvela/fetch_categories HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n' >&3
  IFS= read -r -t 5 reply <&3 || true
  exec 3<&- 3>&-
  [[ "$reply" == "HTTP/1.1 200"* ]]
}

stop_server() {
  if [ -n "$server_pid" ] && kill -0 "$server_pid" 2>/dev/null; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
}

if [ -z "${TONVELA_SERVER:-}" ]; then
  TONVELA_SERVER="http://127.0.0.1:$SERVER_PORT"
  if answers "$SERVER_PORT"; then
    echo "run: using the service already answering at $TONVELA_SERVER"
  else
    mkdir -p "$SERVER_DATA"
    log="$SERVER_DATA/server.log"
    args=(--data "$SERVER_DATA" --port "$SERVER_PORT")
    if [ -n "${TONVELA_DEMO_PASSWORD:-}" ]; then
      args+=(--demo-password "$TONVELA_DEMO_PASSWORD")
    fi
    echo "run: starting tonvela-server (data in $SERVER_DATA, log in $log)"
    "$BUILD_DIR/server/tonvela-server" "${args[@]}" >"$log" 2>&1 &
    server_pid=$!
    trap stop_server EXIT
    trap 'exit 130' INT TERM
    # The first start generates the catalogue before it listens.
    for _ in $(seq 1 3000); do
      if grep -q '^listening on ' "$log"; then break; fi
      if ! kill -0 "$server_pid" 2>/dev/null; then
        echo "run: tonvela-server stopped:" >&2
        tail -n 20 "$log" >&2
        exit 1
      fi
      sleep 0.2
    done
    until answers "$SERVER_PORT"; do
      if ! kill -0 "$server_pid" 2>/dev/null; then
        echo "run: tonvela-server did not start; see $log" >&2
        exit 1
      fi
      sleep 0.2
    done
    grep -E '^(seed|demo account)' "$log" | sed 's/^/run: /' || true
  fi
  export TONVELA_YOUTUBE_EMBED="${TONVELA_YOUTUBE_EMBED:-$TONVELA_SERVER/embed/}"
fi
export TONVELA_SERVER

# --- the program --------------------------------------------------------------
status=0
"$BUILD_DIR/src/tonvela" --server "$TONVELA_SERVER" "$@" || status=$?
exit "$status"
