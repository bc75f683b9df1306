#!/usr/bin/env bash
# The Windows build, checked under Wine: cross-builds qvhost.exe, the plug-in quintavelo.dll (the
# test form, whose Windows calls are the stand-in host's, and the shipping form in ship/, whose
# calls are Windows' own) with Debian's MinGW-w64 compiler, checks that each DLL exports
# icrxEntryPoint and nothing else, then runs the unit tests of the host's system calls and text
# (platform_tests) and every scripted session under wine64. Sessions marked "#needs boundary" are
# skipped: the Windows build has no GEOS (Debian ships no MinGW build of it), so it cannot trace
# regions.
#   bash scripts/test-windows.sh [BUILD_DIR]      (default: build-win)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
dir="$here/${1:-build-win}"

bash "$here/scripts/install-deps.sh" cmake ninja-build python3 python3-ezdxf ccache googletest \
  g++-mingw-w64-x86-64-posix wine64

wine=/usr/lib/wine/wine64
export WINEPREFIX="$dir/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

echo "== cross-build for Windows"
cmake -S "$here" -B "$dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$wine" -DQV_TOOLS=OFF "${launcher[@]}" >/dev/null
# the Wine prefix is made once, before the build runs the block generator under it
"$wine" cmd /c exit >/dev/null 2>&1 || true
/usr/lib/wine/wineserver -p 600 2>/dev/null || true  # already running after the first call
trap '/usr/lib/wine/wineserver -k >/dev/null 2>&1 || true' EXIT
cmake --build "$dir" -j"$(nproc)" --target qvhost quintavelo quintavelo_ship drive_c platform_tests

echo "== exports of the plug-in"
for dll in "$dir/quintavelo.dll" "$dir/ship/quintavelo.dll"; do
  exports=$(x86_64-w64-mingw32-objdump -p "$dll" | sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' | sed -n 's/^\s*\[ *[0-9]*\] //p')
  echo "$dll: $exports"
  if [ "$exports" != "icrxEntryPoint" ]; then
    echo "$dll must export icrxEntryPoint and nothing else" >&2
    exit 1
  fi
done
# The shipping DLL takes its Windows calls from Windows, the test DLL from the host. (The
# import tables are read whole first: grep -q stopping early would fail the pipe.)
imports() { x86_64-w64-mingw32-objdump -p "$1" | awk '/DLL Name:/ {dll = $3} /^\t[ 0-9a-f]+\t +[0-9]+ +[A-Za-z_]/ {print dll, $3}'; }
ship_imports=$(imports "$dir/ship/quintavelo.dll")
test_imports=$(imports "$dir/quintavelo.dll")
for call in "USER32.dll MessageBoxW" "SHELL32.dll ShellExecuteW" "msvcrt.dll _wfopen"; do
  grep -qx "$call" <<<"$ship_imports" || { echo "the shipping DLL does not take $call" >&2; exit 1; }
done
for call in "qvhost.exe MessageBoxW" "qvhost.exe ShellExecuteW" "qvhost.exe qvhost_wfopen"; do
  grep -qx "$call" <<<"$test_imports" || { echo "the test DLL does not take $call (the transcript would miss it)" >&2; exit 1; }
done
if grep -q '^USER32.dll ' <<<"$test_imports"; then
  echo "the test DLL imports USER32.dll: its message boxes would not reach the transcript" >&2; exit 1
fi

echo "== the platform's unit tests and the scripted sessions under Wine"
(cd "$dir" && ctest --output-on-failure -j"$(nproc)" -R '^(windows|script)\.')
