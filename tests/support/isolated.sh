#!/bin/sh
# Runs one test in a temporary home of its own (documents, config, cache), headless.
set -u
home=$(mktemp -d "${TMPDIR:-/tmp}/tonvela-test.XXXXXX")
mkdir -p "$home/Documents" "$home/.config" "$home/.cache" "$home/.local/share" "$home/runtime"
chmod 700 "$home/runtime"
export HOME="$home"
export XDG_CONFIG_HOME="$home/.config"
export XDG_CACHE_HOME="$home/.cache"
export XDG_DATA_HOME="$home/.local/share"
export XDG_DOCUMENTS_DIR="$home/Documents"
export XDG_RUNTIME_DIR="$home/runtime"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
export QT_QUICK_CONTROLS_STYLE="${QT_QUICK_CONTROLS_STYLE:-Material}"
"$@"
rc=$?
rm -rf "$home"
exit $rc
