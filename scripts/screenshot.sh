#!/usr/bin/env bash
# Runs the designer on FORM under Xvfb and writes PNG screenshots into OUT_DIR: the main window, the
# File and Outside menus open, a palette moved to another side, the display modes, a selection and its context menu. Usage: scripts/screenshot.sh FORM OUT_DIR
# Builds what is missing first. Look at the pictures after every change to what the window shows.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -ne 2 ]; then
  echo "usage: $0 FORM OUT_DIR" >&2
  exit 2
fi
form=$(realpath "$1")
out=$(realpath -m "$2")
[ -x build/tools/quadrata-shots ] || cmake --build build --target quadrata-shots >/dev/null
# A copy, so that opening (which may save a form it had to bring up to date) never changes FORM.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$form" "$work/"
export QUADRATA_CONFIG=${QUADRATA_CONFIG:-$PWD/build/src/config.ini}
# Settings of the screenshots' own, so the user's real ones neither show nor change.
export XDG_CONFIG_HOME="$work/config"
unset QT_QPA_PLATFORM
xvfb-run -a -s "-screen 0 1440x900x24 -dpi 96" build/tools/quadrata-shots "$work/$(basename "$form")" "$out"
