#!/bin/sh
# Installs the Debian 12 packages the build, the tests and the run need, when missing.
set -e
PKGS="build-essential cmake ninja-build pkg-config qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite \
qt6-translations-l10n libsodium-dev libxlsxwriter-dev libzip-dev libsqlite3-dev libgl-dev \
xvfb xauth fonts-noto-cjk python3-openpyxl libbenchmark-dev qt6-charts-dev libqt6opengl6-dev"
missing=""
for p in $PKGS; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo
echo "installing:$missing"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing
