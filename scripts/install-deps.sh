#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the demo need, when missing.
# Given package names, installs those instead (without what they only recommend).
set -euo pipefail
packages=(build-essential cmake ninja-build pkg-config libgtest-dev libgmock-dev python3 python3-ezdxf
          qt6-base-dev qt6-multimedia-dev librsvg2-bin libgeos-dev ccache libreadline-dev libcli11-dev
          clang libclang-rt-dev)
options=()
if [ $# -gt 0 ]; then
  packages=("$@")
  options=(--no-install-recommends)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${options[@]}" "${missing[@]}" >/dev/null
fi
