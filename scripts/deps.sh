#!/usr/bin/env bash
# Installs every Debian package that building, running and testing velto needs.
# Idempotent: when everything is present it only checks and returns.
set -euo pipefail

PACKAGES=(
  g++ cmake ninja-build ccache make pkg-config
  qt6-base-dev qt6-translations-l10n
  # the alarm sound (WAV through Qt Multimedia; audio reaches the desktop through PulseAudio)
  qt6-multimedia-dev
  zlib1g-dev libminizip-dev
  libcurl4-openssl-dev libssl-dev
  # the office suite with its windows: made documents open in it; the tests run it headless
  libreoffice-writer libreoffice-calc
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-noto-cjk
  # toolbar and button pictures (public domain)
  tango-icon-theme
  # linker: mold (lld is the fallback the build finds where mold is missing)
  mold
  poppler-utils
  # test peers: the mail and web servers the tests start, the certificates they make
  python3 openssl
  # archive and export peers of the exchange tests (LHA, tar/zip readers, XML checker)
  lhasa libarchive-tools libxml2-utils
  tzdata
  # Japanese faces with the metrics the dialog layouts were made for (Noto stays as the fallback)
  fonts-ipafont-gothic fonts-ipafont-mincho
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi

echo "deps.sh: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
