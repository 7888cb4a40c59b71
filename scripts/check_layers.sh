#!/usr/bin/env bash
# Fails when a source file includes a header of a layer its own layer does not build on. The table is
# the same graph that src/CMakeLists.txt links; a layer may always include its own headers.
set -euo pipefail
cd "$(dirname "$0")/../src"

declare -A allowed=(
  [base]=""
  [model]="base"
  [formats]="base model"
  [grammar]="base"
  [masks]="base grammar"
  [scripts]="base model formats grammar masks"
  [converter]="base model formats grammar masks scripts"
  [runners]="base model formats grammar masks scripts"
  [document]="base model formats grammar masks scripts converter runners"
  [pdf]="base model"
  [exchange]="base model formats grammar masks scripts converter runners document pdf"
  [cli]="base model formats grammar masks scripts converter runners document pdf exchange"
  [framework]="base"
  [view]="base model formats grammar masks scripts converter runners document pdf exchange framework"
  [dialogs]="base model formats grammar masks scripts converter runners document pdf exchange framework view"
  [app]="base model formats grammar masks scripts converter runners document pdf exchange framework view dialogs"
)

# The core (base to document) and the PDF boundary never see a widget: no Qt Widgets header there.
for layer in base model formats grammar masks scripts converter runners document pdf exchange; do
  if grep -rnE '#include <(QtWidgets/)?Q(Widget|MainWindow|Dialog|Application|Action|Menu|ToolBar)\b' "$layer" >&2; then
    echo "check_layers: the $layer layer includes a Qt Widgets header" >&2
    exit 1
  fi
done

status=0
while IFS= read -r -d '' file; do
  layer=${file%%/*}
  if [[ -z ${allowed[$layer]+set} ]]; then
    echo "check_layers: $file lies in no known layer" >&2
    status=1
    continue
  fi
  while IFS= read -r line; do
    target=$(sed -E 's/^#include "([^/"]+)\/.*/\1/' <<<"$line")
    [[ $target == "$layer" ]] && continue
    if [[ " ${allowed[$layer]} " != *" $target "* ]]; then
      echo "check_layers: $file: $line (layer $layer does not build on $target)" >&2
      status=1
    fi
  done < <(grep -E '^#include "[^/"]+/' "$file" || true)
done < <(find . -mindepth 2 -type f \( -name '*.h' -o -name '*.cpp' \) -printf '%P\0')

[[ $status -eq 0 ]] && echo "check_layers: every include points down the layers"
exit $status
