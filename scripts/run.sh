#!/usr/bin/env bash
# Installs what is missing, builds, and runs the program's main job on the bundled sample form.
# Until the designer exists that is quadrata-cli: what the form holds, its boxes, its doc.xml, and its
# calculations run in Ruby and in JavaScript.
# It works on a copy, so that the committed sample never changes.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh plain
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp samples/Expn2026.zip "$work/"
build/src/quadrata-cli info "$work/Expn2026.zip"
echo
build/src/quadrata-cli boxes "$work/Expn2026.zip"
echo
build/src/quadrata-cli xml "$work/Expn2026.zip"
echo
echo
# Fill in an amount and let the calculations run, in Ruby and, converted, in JavaScript.
printf 'box1_1=Ana Example\nbox1_2=1,234.50\n' > "$work/test.dat"
build/src/quadrata-cli test-data load "$work/Expn2026.zip" "$work/test.dat"
echo "Ruby:"
build/src/quadrata-cli run-ruby "$work/Expn2026.zip"
echo "JavaScript:"
build/src/quadrata-cli run-js "$work/Expn2026.zip"
