#!/usr/bin/env bash
# Builds the tree with AddressSanitizer, UndefinedBehaviorSanitizer and
# LeakSanitizer in its own folder and runs the tests under them. Every ASan and
# LSan report of every process (tests and the servers they start) lands in
# <build>/sanitizer-logs, and the run fails if there is one, even when the test
# that caused it passed. UBSan stops the process at its first finding (GCC's
# UBSan runtime writes to stderr whatever log_path says), which fails the test
# that ran it or started it.
#   scripts/sanitize.sh                      everything
#   scripts/sanitize.sh -R server            ctest arguments pick the tests
#   TONVELA_SANITIZE_TARGETS="tonvela-server tst_server_hostile" scripts/sanitize.sh -R server
#                                            builds only these targets
#   TONVELA_SANITIZE_FULL_STACKS=1 scripts/sanitize.sh -R player
#                                            whole allocation stacks (see below)
# Known leaks of the libraries below us (fontconfig, glib, Qt, GStreamer, the web
# engine) are suppressed in scripts/sanitize-leaks.supp, each with its reason.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
BUILD_DIR=${TONVELA_SANITIZE_BUILD_DIR:-build-sanitize}
JOBS=${TONVELA_JOBS:-2}

LAUNCHER=()
if command -v ccache >/dev/null 2>&1; then
  LAUNCHER=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTONVELA_SANITIZE=ON -DTONVELA_BUILD_BENCH=OFF "${LAUNCHER[@]}"
if [ -n "${TONVELA_SANITIZE_TARGETS:-}" ]; then
  # shellcheck disable=SC2086
  cmake --build "$BUILD_DIR" --parallel "$JOBS" --target ${TONVELA_SANITIZE_TARGETS}
else
  cmake --build "$BUILD_DIR" --parallel "$JOBS"
fi

LOGS="$ROOT/$BUILD_DIR/sanitizer-logs"
rm -rf "$LOGS"
mkdir -p "$LOGS"
SUPP="$ROOT/scripts/sanitize-leaks.supp"
# The fast unwinder stops at the first system library (no frame pointers), so
# the library suppressions only match allocations made inside those libraries.
# TONVELA_SANITIZE_FULL_STACKS=1 unwinds whole stacks to find who leaked; the
# suppressions then match any stack passing through the event loop (glib), so
# use it to read reports, never to call a run clean.
UNWIND=""
if [ "${TONVELA_SANITIZE_FULL_STACKS:-0}" = 1 ]; then
  UNWIND=":fast_unwind_on_malloc=0:malloc_context_size=40"
fi
export ASAN_OPTIONS="log_path=$LOGS/asan:detect_leaks=1:detect_stack_use_after_return=0:handle_abort=1:allow_user_segv_handler=1$UNWIND"
export LSAN_OPTIONS="suppressions=$SUPP:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

status=0
(cd "$BUILD_DIR" && ctest --output-on-failure --timeout 900 "$@") || status=$?

reports=$(find "$LOGS" -type f | sort)
if [ -n "$reports" ]; then
  echo "sanitize: reports in $LOGS:"
  for f in $reports; do
    echo "==== $f"
    cat "$f"
  done
  status=1
else
  echo "sanitize: no sanitizer reports"
fi
exit $status
