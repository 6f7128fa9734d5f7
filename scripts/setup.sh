#!/usr/bin/env bash
# Installs every Debian package the build, the program and the tests need.
# Idempotent: installs only what is missing. Without root (or sudo) it prints
# the missing packages and the command to install them, and stops.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git clang libclang-rt-14-dev python3
  qt6-base-dev qt6-declarative-dev qt6-declarative-dev-tools qt6-multimedia-dev qt6-httpserver-dev qt6-svg-dev qt6-networkauth-dev
  qcoro-qt6-dev qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-layouts
  qml6-module-qtquick-dialogs qml6-module-qtquick-window qml6-module-qtquick-templates qml6-module-qtqml
  qml6-module-qtqml-models qml6-module-qtqml-workerscript qml6-module-qttest qml6-module-qtmultimedia
  qml6-module-qtquick-shapes
  libqt6sql6-sqlite libsqlite3-dev qt6-qpa-plugins libgl1-mesa-dri dbus-daemon
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad gstreamer1.0-plugins-ugly
  gstreamer1.0-libav gstreamer1.0-tools libcpp-httplib-dev libssl-dev
  fonts-material-design-icons-iconfont fonts-dejavu-core xvfb xauth imagemagick
  libbenchmark-dev
  # the audio output drives playbin (headers); the pitch element comes with gstreamer1.0-plugins-bad
  libgstreamer1.0-dev
  # GStreamer's HTTP source runs on libsoup 2.4 (libsoup 3.2 crashes on cancelled DASH downloads)
  libsoup2.4-1
  # the embedded YouTube player (loaded only when a YouTube item opens)
  qt6-webengine-dev qml6-module-qtwebengine
  # bench_downloads compares the downloader with curl
  curl
  # the screen-reader walk over the accessibility bus (e2e_atspi_walk)
  at-spi2-core python3-pyatspi
  # the in-process accessibility tests turn the offscreen platform's accessibility on
  qt6-base-private-dev
  # bench/map_watch times a window by the X server's map event
  libxcb1-dev
  # tst_icon_font reads the program's font configuration through fontconfig
  libfontconfig-dev
  # the screenshot scripts and the side-by-side start-up benchmark find and drive windows with it
  xdotool
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all packages present"
  exit 0
fi

echo "setup: installing ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  SUDO=()
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  SUDO=(sudo)
else
  echo "setup: these packages are missing and this user cannot install them:" >&2
  printf '  %s\n' "${missing[@]}" >&2
  echo "Install them as root with:" >&2
  echo "  apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
if ! "${SUDO[@]}" apt-get install -y --no-install-recommends "${missing[@]}"; then
  "${SUDO[@]}" apt-get update
  if ! "${SUDO[@]}" apt-get install -y --no-install-recommends "${missing[@]}"; then
    echo "setup: could not install: ${missing[*]}" >&2
    echo "Install them by hand with: apt-get install -y --no-install-recommends ${missing[*]}" >&2
    exit 1
  fi
fi
echo "setup: done"
