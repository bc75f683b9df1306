#!/usr/bin/env bash
# Builds the fuzz targets with clang (folder build-fuzz) and runs them.
#
#   bash scripts/fuzz.sh TARGET SECONDS   one target (dxf dcl lisp slide script lists rtf)
#   bash scripts/fuzz.sh all SECONDS      each target in turn, SECONDS each
#
# Each target starts from its seed corpus (tests/fuzz/corpus/TARGET, replayed first: the files
# there include every input that once found a fault) and keeps what it learns in
# build-fuzz/corpus/TARGET, so a later run goes on from there. A crash, a sanitizer report, a
# leak, a timeout or running out of memory ends the run with status 1 and leaves the input in
# build-fuzz/findings/. FUZZ_JOBS=N runs N processes of each target in parallel.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
target="${1:-}"
seconds="${2:-}"
if [ -z "$target" ] || ! [[ "$seconds" =~ ^[0-9]+$ ]]; then
  echo "usage: scripts/fuzz.sh TARGET|all SECONDS" >&2
  exit 2
fi
build="$here/build-fuzz"
all=(dxf dcl lisp slide script lists rtf)

launcher=()
if command -v ccache >/dev/null 2>&1; then
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$here}" CCACHE_NOHASHDIR=1
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DQV_FUZZ=ON -DQV_TOOLS=OFF "${launcher[@]}" >/dev/null
cmake --build "$build" --target fuzz_all -j"$(nproc)"

if [ "$target" = all ]; then targets=("${all[@]}"); else targets=("$target"); fi
mkdir -p "$build/findings"
status=0
for t in "${targets[@]}"; do
  exe="$build/tests/fuzz/fuzz_$t"
  if [ ! -x "$exe" ]; then
    [ "$t" = rtf ] && [ "$target" = all ] && { echo "== fuzz_$t: not built (no Qt 6 Gui), skipped"; continue; }
    echo "no fuzz target $t (have: ${all[*]})" >&2
    exit 2
  fi
  mkdir -p "$build/corpus/$t"
  dict=()
  [ -f "$here/tests/fuzz/$t.dict" ] && dict=(-dict="$here/tests/fuzz/$t.dict")
  jobs=()
  [ -n "${FUZZ_JOBS:-}" ] && jobs=(-jobs="$FUZZ_JOBS" -workers="$FUZZ_JOBS")
  echo "== fuzz_$t for ${seconds}s"
  log="$build/findings/fuzz_$t.log"
  if ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:allocator_may_return_null=1 \
     UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
     "$exe" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -max_len=16384 -print_final_stats=1 \
       -artifact_prefix="$build/findings/$t-" "${dict[@]}" "${jobs[@]}" \
       "$build/corpus/$t" "$here/tests/fuzz/corpus/$t" >"$log" 2>&1; then
    grep -E "stat::number_of_executed_units|stat::new_units_added" "$log" | tr '\n' ' '
    echo
  else
    status=1
    echo "fuzz_$t FOUND A FAULT (input in $build/findings/):"
    grep -E "ERROR:|runtime error|fuzz:|SUMMARY|Test unit written" "$log" | head -20
  fi
done
exit $status
