#!/usr/bin/env bash
# Screenshots of the program at 200 % scale (onboarding, main window, player) and
# of the keyboard focus ring in both themes, under Xvfb against tonvela-server,
# driven over the accessibility bus (tests/home/atspi_shots.py).
# Usage: a11y-screenshots.sh [OUT_DIR [--only scale|focus-light|focus-dark] [--tabs N]]   (default docs/screenshots)
# Env: TONVELA_BUILD_DIR (default build), TONVELA_SERVER_DATA (seeded data folder;
#      default: the catalogue the tests seed, else a fresh one).
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-docs/screenshots}")
build=$(realpath "${TONVELA_BUILD_DIR:-build}")
data=${TONVELA_SERVER_DATA:-}
if [ -z "$data" ] && [ -f "$build/server-test-data/catalogue.json" ]; then data=$build/server-test-data; fi
args=(--program "$build/src/tonvela" --server "$build/server/tonvela-server" --cli "$build/tools/tonvela-cli" --out "$out")
[ -n "$data" ] && args+=(--data "$data")
# Debian's interpreter, where python3-pyatspi lives.
python=python3; [ -x /usr/bin/python3 ] && python=/usr/bin/python3
exec "$python" tests/home/atspi_shots.py "${args[@]}" "${@:2}"
