#!/usr/bin/env bash
# Installs everything a fresh Debian 12 machine needs to build, run and test Vardel.
# Idempotent: packages already present are skipped.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  binutils-mingw-w64-x86-64
  xvfb xdotool x11-apps imagemagick
  fonts-dejavu-core fonts-wqy-microhei fontconfig
  qt6-translations-l10n  # Qt's own texts (file dialogs, standard buttons) in Chinese
  clang-format python3
  desktop-file-utils appstream dpkg-dev file x11-utils
  openbox  # a window manager for the end-to-end keyboard tests
  clang libclang-rt-14-dev
  libpcre2-dev  # regular expressions for find and replace (with its JIT)
  linuxcnc-uspace  # rs274, LinuxCNC's interpreter: the reference of tests/reference/
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
