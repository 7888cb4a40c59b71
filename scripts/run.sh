#!/usr/bin/env bash
# Installs what is missing, builds, and runs the program's main job on the bundled sample form.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh plain
exec build/src/quadrata-cli xml --pages 2 samples/doc.xml
