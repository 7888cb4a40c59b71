#!/usr/bin/env bash
# Configures and builds one tree. Usage: scripts/build.sh [plain|sanitize]
#   plain     build/        g++, the program, tests and benchmarks
#   sanitize  build-asan/   clang with AddressSanitizer, UBSan and the libFuzzer targets
set -euo pipefail
cd "$(dirname "$0")/.."
kind=${1:-plain}
jobs=$(nproc)
case "$kind" in
  plain)
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build build -j"$jobs"
    ;;
  sanitize)
    CC=clang CXX=clang++ cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DQUADRATA_SANITIZE=ON \
      -DQUADRATA_FUZZ=ON -DQUADRATA_BENCH=OFF >/dev/null
    cmake --build build-asan -j"$jobs"
    ;;
  *) echo "usage: $0 [plain|sanitize]" >&2; exit 2 ;;
esac
