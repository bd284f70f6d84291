#!/usr/bin/env bash
# Installs every Debian package the build, the demo and the test suite need.
# Safe to run again: only missing packages are fetched.
set -euo pipefail
PKGS=(
  build-essential cmake pkg-config git
  libwxgtk3.2-dev wx-common wx3.2-i18n
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  clang libclang-rt-14-dev clang-format-14
  python3 iproute2 iputils-ping procps psmisc nlohmann-json3-dev
  xvfb xauth x11-utils imagemagick xdotool openbox xdg-utils
  gettext locales tzdata
  tshark wakeonlan socat netcat-openbsd nginx-light
  libcurl4-openssl-dev libexpat1-dev curl
)
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "install-deps: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  echo "wireshark-common wireshark-common/install-setuid boolean false" | $SUDO debconf-set-selections || true
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
