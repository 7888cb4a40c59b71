#!/usr/bin/env bash
# Runs the form file benchmark, which times unzip -p (plus a plain parse) and cp in the same run,
# and prints the two ratios that are the figures.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build/bench/form_file_bench}
"$bin" --benchmark_format=console | tee /dev/stderr | grep -oE '(open|save)_ratio=[0-9.]+' || true
