#!/usr/bin/env bash
# Configures and builds one tree, warnings as errors. Usage: scripts/build.sh [plain|release|sanitize]
#   plain     build/          g++ RelWithDebInfo: the programs, tests and benchmarks
#   release   build-release/  g++ Release, as a packager builds it (-O3)
#   sanitize  build-asan/     clang with AddressSanitizer, UBSan and the libFuzzer targets
set -euo pipefail
cd "$(dirname "$0")/.."
kind=${1:-plain}
jobs=$(nproc)
case "$kind" in
  plain)
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUADRATA_WERROR=ON >/dev/null
    cmake --build build -j"$jobs"
    ;;
  release)
    cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DQUADRATA_WERROR=ON -DQUADRATA_BENCH=OFF >/dev/null
    cmake --build build-release -j"$jobs"
    ;;
  sanitize)
    CC=clang CXX=clang++ cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DQUADRATA_SANITIZE=ON \
      -DQUADRATA_FUZZ=ON -DQUADRATA_BENCH=OFF -DQUADRATA_WERROR=ON >/dev/null
    cmake --build build-asan -j"$jobs"
    ;;
  *) echo "usage: $0 [plain|release|sanitize]" >&2; exit 2 ;;
esac
