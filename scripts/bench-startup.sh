#!/usr/bin/env bash
# Start-up benchmarks on the display path a user has: the program and the bare
# Qt Quick window under Xvfb with the xcb platform (Mesa's software OpenGL on a
# machine without a GPU), then the same offscreen as a second, labelled figure.
# Usage: bench-startup.sh [BUILD_DIR]   (default build; needs xvfb-run)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
cd "$build"
for bench in bench_startup bench_startup_feed; do
  echo "== display path (Xvfb, xcb): $bench"
  HOME="$home" QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x860x24" "./bench/$bench"
done
for bench in bench_startup bench_startup_feed; do
  echo "== offscreen (second figure): $bench"
  HOME="$home" QT_QPA_PLATFORM=offscreen "./bench/$bench"
done
