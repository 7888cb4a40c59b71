#!/usr/bin/env bash
# Fails when a C++ file of ours is not formatted as .clang-format says; prints the offending lines.
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -z -- '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror
echo "check_format: every C++ file is formatted"
