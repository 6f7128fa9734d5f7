#!/usr/bin/env bash
# Sets up, builds and runs the program against the local reference service.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
BUILD_DIR=${TONVELA_BUILD_DIR:-build}
exec "$BUILD_DIR/src/tonvela" "$@"
