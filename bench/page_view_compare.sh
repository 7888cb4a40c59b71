#!/usr/bin/env bash
# Runs the page view benchmark, which paints, rasterises and starts the designer beside its references
# in the same run (the page image drawn alone, QtPdf alone, quadrata-cli info plus one QtPdf raster),
# and prints the medians and the three ratios that are the figures.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build/bench/page_view_bench}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
figures='(paint|image|raster|qtpdf|startup|cli_raster)_ms|(paint|raster|startup)_ratio'
"$bin" --benchmark_format=console | tee /dev/stderr | grep -oE "($figures)=[0-9.]+[kmu]?" || true
