#!/usr/bin/env bash
# Builds the demo editor and starts it. Floating toolbars and pop-up menus place their own
# windows, which Wayland does not allow, so on a Wayland session the editor runs on XWayland.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/release -j "${JOBS:-$(nproc)}" --target orrery-editor
exec build/release/apps/editor/orrery-editor "$@"
