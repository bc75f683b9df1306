#!/usr/bin/env bash
# Runs every test: builds and runs the suite, then once more under AddressSanitizer and
# UndefinedBehaviorSanitizer, then each fuzz target briefly on its corpus (clang, build-fuzz).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/scripts/install-deps.sh"

echo "== build and test"
bash "$here/scripts/build.sh" build
(cd "$here/build" && ctest --output-on-failure -j"$(nproc)")

echo "== build and test under AddressSanitizer + UndefinedBehaviorSanitizer"
bash "$here/scripts/build.sh" build-asan -DQV_SANITIZE=ON -DQV_TOOLS=OFF -DCMAKE_BUILD_TYPE=Debug
(cd "$here/build-asan" && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --output-on-failure -j"$(nproc)")

echo "== fuzz targets, six seconds each on their corpus (about a minute in all)"
bash "$here/scripts/fuzz.sh" all 6
