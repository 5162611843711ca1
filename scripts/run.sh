#!/usr/bin/env bash
# Builds the program and runs it on the bundled sample record.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-deps.sh
source scripts/build-options.sh
velk_configure_run . "$VELK_RUN_DIR"
if grep -q '^VELK_GUI:BOOL=ON' "$VELK_RUN_DIR/CMakeCache.txt"; then
  cmake --build "$VELK_RUN_DIR" --target Velkarine Nordalis
  exec "$VELK_RUN_DIR/app/ui/Velkarine" "$@" data/sample-shot.sg2
else
  cmake --build "$VELK_RUN_DIR" --target velkarine_smoke
  exec "$VELK_RUN_DIR/app/smoke/velkarine_smoke" "$@"
fi
