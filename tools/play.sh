#!/usr/bin/env bash
# Installs what is needed, builds the game and starts it (the README's play command).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake --preset release
cmake --build --preset release
exec ./build/release/src/gloamhold "$@"
