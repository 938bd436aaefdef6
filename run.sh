#!/usr/bin/env bash
# Installs what is missing, builds, and starts Vorlix.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
vx_install_deps

BUILD=${VX_BUILD_DIR:-build/run}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVX_TESTS=OFF
cmake --build "$BUILD" -j "$(nproc)"

# The main menu is not built yet: show the drives Vorlix sees.
"$BUILD/vxdos" drives
echo "The Vorlix main menu comes with a later version; vxdos shows the DOS drives it will use."
