#!/usr/bin/env bash
# Installs what is missing, checks the layering, builds everything and runs every test
# through CTest.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
# A lower folder never includes a higher one; configuring checks the links the same way.
scripts/check-layers.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build
QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure --no-tests=error -j2
