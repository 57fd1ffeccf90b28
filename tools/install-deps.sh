#!/usr/bin/env bash
# Installs the Debian packages the editor, its tests and benchmarks need, only when some are missing.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-translations-l10n libgl-dev
    libgmime-3.0-dev libcurl4-openssl-dev zlib1g-dev
    clang-14 libclang-rt-14-dev
    clang-format-14 # make test checks every source's layout with this version
    libbenchmark-dev
    python3 python3-aiosmtpd openssl
    tiled # its tmxrasterizer draws the TMX exports in the tests
    # The installed tree and the Debian package: what makes and checks them.
    help2man imagemagick desktop-file-utils appstream shared-mime-info xdg-utils libglib2.0-bin
    dpkg-dev file lintian
    git # the map tool's diff and merge driver are tried in a real repository
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
