#!/usr/bin/env bash
# The demo: installs what is missing, builds, runs examples/demo.scr through qvhost and writes
# a DXF drawing, an SVG picture and a transcript into out/.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/scripts/install-deps.sh"
bash "$here/scripts/build.sh" build
mkdir -p "$here/out"
"$here/build/qvhost" --script "$here/examples/demo.scr" \
  --out "$here/out/demo.dxf" --svg "$here/out/demo.svg" --transcript "$here/out/demo.jsonl"
echo
echo "Drawing:    $here/out/demo.dxf"
echo "Picture:    $here/out/demo.svg"
echo "Transcript: $here/out/demo.jsonl"
