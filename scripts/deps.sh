#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the demo need, when
# any is missing. Sourced by test.sh and run.sh.
VX_PACKAGES=(
  g++ clang cmake ninja-build pkg-config
  libsdl2-dev libpng-dev libgtest-dev libgmock-dev libbenchmark-dev
  console-setup-linux
  dosbox xvfb xauth x11-apps imagemagick netpbm
  lua5.4 hyperfine
)

vx_install_deps() {
  local missing=()
  local p
  for p in "${VX_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  if [ ${#missing[@]} -eq 0 ]; then
    return 0
  fi
  echo "Installing: ${missing[*]}"
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null; then
      sudo=(sudo)
    else
      echo "error: packages missing (${missing[*]}) and not root, no sudo" >&2
      return 1
    fi
  fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -q || true
  "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
}
