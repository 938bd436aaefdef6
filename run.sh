#!/usr/bin/env bash
# Installs what is missing, builds Vorlix, prepares the demo drive and
# starts Vorlix on it through the launcher, in a window.
#   VX_BUILD_DIR   build directory (default build/run)
#   --reset        give the demo games their first save files back
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
vx_install_deps run

BUILD=${VX_BUILD_DIR:-build/run}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVX_TESTS=OFF
cmake --build "$BUILD" -j "$(nproc)"

BUILD=$(cd "$BUILD" && pwd)
DRIVE="$BUILD/demo-drive"
scripts/make-demo.sh "$BUILD" "$DRIVE" "$@"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ "${VX_VIDEO:-}" != "headless" ]; then
  echo "run.sh: there is no display (neither DISPLAY nor WAYLAND_DISPLAY is set), so Vorlix" >&2
  echo "cannot open its window here. The demo drive is ready in $DRIVE;" >&2
  echo "run ./run.sh again from a desktop session." >&2
  exit 1
fi

# Drive C: is the demo drive; Vorlix runs in C:\VORLIX.
export VX_DRIVES="C=$DRIVE"
cd "$DRIVE/VORLIX"
exec "$BUILD/vx"
