#!/usr/bin/env bash
# The whole test suite: installs what is missing, checks the layering and the formatting, builds the
# plain tree and runs every test, builds the Release tree as a packager would and runs every test there,
# then builds the sanitizer tree and runs every test again under ASan/UBSan, fuzz targets included.
# Warnings are errors in all three builds.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

bash scripts/check_layers.sh
bash scripts/check_format.sh

bash scripts/build.sh plain
ctest --test-dir build --output-on-failure -j"$(nproc)" --timeout 600

bash scripts/build.sh release
ctest --test-dir build-release --output-on-failure -j"$(nproc)" --timeout 600

bash scripts/build.sh sanitize
ctest --test-dir build-asan --output-on-failure -j"$(nproc)" --timeout 900
