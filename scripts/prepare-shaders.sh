#!/usr/bin/env bash
# Compiles the program's shaders for this machine's software OpenGL ahead of a
# user's first start. Mesa's llvmpipe compiles each kind of drawing with LLVM the
# first time it is drawn, about 100 ms of a first start, and keys the code by the
# driver's build and by how many processors the program may use. So the program
# is started here, under Xvfb against a local tonvela-server, twice (a first and a
# second start) for each processor count from one to this machine's, and what
# Mesa cached lands in BUILD/src/shader-seed/<count>/: a first start copies the
# one for its count into its own cache (App::prepareShaderCache). The programs Qt
# linked from those shaders (its "qtshadercache", also keyed by the count) land in
# BUILD/src/shader-seed/programs-<count>/, and a first start adds those Qt's cache
# lacks. A seed that no longer fits (a new driver) is simply not used: Mesa
# compiles and Qt links as before. BUILD/src/shader-seed/gl-libraries lists the
# driver's libraries the program loaded, which a first start loads early.
# Usage: prepare-shaders.sh [BUILD_DIR]   Never fails the build: it says why it skipped.
set -uo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-${TONVELA_BUILD_DIR:-build}}")
bin=$build/src/tonvela
server=$build/server/tonvela-server
seed=$build/src/shader-seed
say() { echo "prepare-shaders: $*"; }

for tool in Xvfb dbus-run-session taskset timeout; do
  command -v "$tool" >/dev/null 2>&1 || { say "skipped ($tool is missing)"; exit 0; }
done
if [ ! -x "$bin" ] || [ ! -x "$server" ]; then say "skipped (nothing built in $build)"; exit 0; fi
driver=$(ls /usr/lib/*/dri/swrast_dri.so 2>/dev/null | head -n 1)
if [ -f "$seed/.stamp" ] && [ "$seed/.stamp" -nt "$bin" ] && { [ -z "$driver" ] || [ "$seed/.stamp" -nt "$driver" ]; }; then
  exit 0
fi

# The processors this script may use, by number.
cpus=()
IFS=, read -r -a ranges < <(sed -n 's/^Cpus_allowed_list:[[:space:]]*//p' /proc/self/status)
for r in "${ranges[@]}"; do
  if [[ "$r" == *-* ]]; then cpus+=($(seq "${r%-*}" "${r#*-}")); else cpus+=("$r"); fi
done
count=${#cpus[@]}
[ "$count" -gt 64 ] && count=64
if [ "$count" -lt 1 ]; then say "skipped (no processor list)"; exit 0; fi

work=$(mktemp -d "$build/.prepare-shaders.XXXXXX")
xvfb_pid=""; server_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1280x860x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.1; done
if [ ! -s "$work/display" ]; then say "skipped (Xvfb did not start)"; exit 0; fi
display=":$(head -n 1 "$work/display")"

# The demo catalogue is generated once and kept with the build.
data=$build/shader-seed-data
mkdir -p "$data"
"$server" --port 0 --data "$data" >"$work/server.log" 2>&1 &
server_pid=$!
url=""
for _ in $(seq 1 1800); do
  url=$(sed -n 's/^listening on \(http:[^ ]*\).*/\1/p' "$work/server.log")
  [ -n "$url" ] && break
  kill -0 "$server_pid" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$url" ]; then say "skipped (tonvela-server did not start)"; exit 0; fi

# One start in HOME, on the given processors; extra arguments are environment.
start() {
  local home=$1 list=$2; shift 2
  mkdir -p "$home/.config/Tonvela" "$home/.cache" "$home/.local/share" "$home/run" "$home/Music"
  chmod 700 "$home/run"
  [ -f "$home/.config/Tonvela/tonvela.ini" ] ||
    printf '[General]\nuser_seen_onboarding_page=true\n' >"$home/.config/Tonvela/tonvela.ini"
  env -i PATH=/usr/bin:/bin LANG=C.UTF-8 DISPLAY="$display" QT_QPA_PLATFORM=xcb HOME="$home" \
    XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache" XDG_DATA_HOME="$home/.local/share" \
    XDG_RUNTIME_DIR="$home/run" TONVELA_SERVER="$url" TONVELA_FEED_SHOWN_EXIT=1 "$@" \
    timeout 30 taskset -c "$list" dbus-run-session -- "$bin" 2>"$home/errors.log" | grep -q '^feed-shown'
}

prepare() {
  local n=$1 list
  list=$(IFS=,; echo "${cpus[*]:0:$n}")
  mkdir -p "$work/seed/$n"
  for _ in first second; do
    start "$work/home.$n" "$list" MESA_SHADER_CACHE_DIR="$work/seed/$n" || return 1
  done
  mkdir -p "$work/seed/programs-$n"
  find "$work/home.$n/.cache" -maxdepth 2 -path '*/qtshadercache-*/*' -type f -exec cp {} "$work/seed/programs-$n/" \;
}

# A few counts at a time: the keys depend on the count, not on the timing.
failed=0
for ((n = 1; n <= count; n += 4)); do
  pids=()
  for ((m = n; m < n + 4 && m <= count; m++)); do prepare "$m" & pids+=($!); done
  for p in "${pids[@]}"; do wait "$p" || failed=$((failed + 1)); done
  # A machine where the program cannot start here gives up after one batch.
  [ "$failed" -gt 0 ] && break
done
if [ "$failed" -gt 0 ] || [ ! -d "$work/seed/$count/mesa_shader_cache" ]; then
  say "skipped (a start did not reach the home feed within 30 s)"
  exit 0
fi

# The OpenGL driver's libraries the program loaded, for a first start to load early.
cp "$work/home.$count/.cache/Tonvela/tonvela/gl-libraries" "$work/seed/gl-libraries" 2>/dev/null

rm -rf "$seed.old"
[ -d "$seed" ] && mv "$seed" "$seed.old"
mv "$work/seed" "$seed" && rm -rf "$seed.old"
touch "$seed/.stamp"

# What a first start compiles after its seed: the cache holds no more than was copied.
entries() { find "$1" -type f ! -name index | wc -l; }
seeded=$(entries "$seed/$count")
summary="$seeded shaders and $(entries "$seed/programs-$count") programs for $count processors (seeds for 1 to $count: $(du -sh "$seed" | cut -f1))"
if start "$work/check" "$(IFS=,; echo "${cpus[*]:0:$count}")" QT_LOGGING_RULES=qt.opengl.diskcache.debug=true; then
  linked=$(grep -c 'Saving program binary' "$work/check/errors.log")
  say "$summary; a first start compiled $(($(entries "$work/check/.cache/Tonvela/tonvela/shaders") - seeded)) more and linked $linked"
else
  say "$summary; the check's start did not reach the home feed"
fi
