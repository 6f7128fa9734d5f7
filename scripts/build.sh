#!/usr/bin/env bash
# Configures and builds into build/ (or $TONVELA_BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${TONVELA_BUILD_DIR:-build}
# A compiler cache, when the machine has one, makes rebuilds of a fresh clone cheap.
LAUNCHER=()
if command -v ccache >/dev/null 2>&1; then
    LAUNCHER=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE:-RelWithDebInfo} "${LAUNCHER[@]}" "$@" >/dev/null
cmake --build "$BUILD_DIR" --parallel "$(nproc)"
# What a first start would compile for this machine's OpenGL driver, compiled now;
# redone only when the program or the driver has changed since.
bash scripts/prepare-shaders.sh "$BUILD_DIR" || echo "prepare-shaders: failed; a first start compiles its shaders itself"
