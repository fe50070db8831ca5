#!/usr/bin/env bash
# Builds the Debian package tarnbeck_VERSION_ARCH.deb from a clean tree: the committed
# sources (git HEAD) are copied into a scratch folder, built there without the tests for
# the prefix /usr, and packed with cpack. The package lands in OUTPUT_DIR (default: this
# folder); install it with `sudo apt install ./tarnbeck_*.deb`.
#   scripts/package.sh [OUTPUT_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
top=$(pwd)
out=$(realpath -m "${1:-$top}")

scripts/setup.sh
mkdir -p "$out"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
src="$scratch/src"
mkdir "$src"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
        echo "package: uncommitted changes are not packed; the package holds HEAD $(git rev-parse --short HEAD)"
    fi
    git archive --format=tar HEAD | tar -x -C "$src"
else
    tar -c --exclude='./build' --exclude='./build-*' --exclude='./*.deb' -C "$top" . | tar -x -C "$src"
fi

launcher=()
if command -v ccache >/dev/null; then
    # The scratch folder's name changes with every run; the cache matches the files by
    # their paths relative to it.
    export CCACHE_BASEDIR="$src" CCACHE_NOHASHDIR=true
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$src" -B "$src/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
    -DTARNBECK_TESTS=OFF "${launcher[@]}" >/dev/null
cmake --build "$src/build"
(cd "$src/build" && cpack -G DEB)
for deb in "$src"/build/tarnbeck_*.deb; do
    cp "$deb" "$out/"
    echo "package: $out/$(basename "$deb")"
done
