#!/usr/bin/env bash
# Installs the Debian 12 packages Quadrata needs to build, run and test. Quick when all are there:
# it asks dpkg only, and runs apt-get (update first) just for what is missing.
set -euo pipefail

PACKAGES=(
  cmake g++ make pkg-config clang clang-format libclang-rt-14-dev git
  qt6-base-dev qt6-pdf-dev qt6-svg-dev breeze-icon-theme xvfb xauth libqpdf-dev libminizip-dev zlib1g-dev libexpat1-dev libboost-regex-dev
  libcurl4-openssl-dev libxlsxwriter-dev libzxing-dev libgtest-dev libgmock-dev libbenchmark-dev
  fonts-liberation2 fonts-ocr-a
  ruby nodejs zip unzip openssl qpdf poppler-utils python3-openpyxl
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q "${missing[@]}"
fi
