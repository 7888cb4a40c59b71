#!/usr/bin/env bash
# Installs what is missing, builds, and starts the designer on the bundled sample form.
# On a machine without a display it says so, runs the designer under Xvfb instead, saves screenshots
# of its window and prints their paths, then shows what quadrata-cli makes of the same form.
# It works on a copy, so that the committed sample never changes.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh plain
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp samples/Expn2026.zip "$work/"
export QUADRATA_CONFIG=${QUADRATA_CONFIG:-$PWD/build/src/config.ini}

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ "${QT_QPA_PLATFORM:-}" != offscreen ]; then
  exec build/src/quadrata "$work/Expn2026.zip"
fi

echo "No display here: running the designer under Xvfb and taking screenshots instead."
shots=${QUADRATA_SHOTS:-$PWD/build/screenshots}
bash scripts/screenshot.sh "$work/Expn2026.zip" "$shots"
echo
echo "What quadrata-cli makes of the same form:"
build/src/quadrata-cli info "$work/Expn2026.zip"
echo
build/src/quadrata-cli boxes "$work/Expn2026.zip"
echo
# Fill in an amount and let the calculations run, in Ruby and, converted, in JavaScript.
printf 'box1_1=Ana Example\nbox1_2=1,234.50\n' > "$work/test.dat"
build/src/quadrata-cli test-data load "$work/Expn2026.zip" "$work/test.dat"
echo "Ruby:"
build/src/quadrata-cli run-ruby "$work/Expn2026.zip"
echo "JavaScript:"
build/src/quadrata-cli run-js "$work/Expn2026.zip"
