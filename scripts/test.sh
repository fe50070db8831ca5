#!/usr/bin/env bash
# Installs what is missing, checks the layering, builds everything and runs every test
# through CTest, then builds the fuzz targets with clang (when clang and its libFuzzer
# are installed) and runs each a few seconds over its seed inputs.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
# A lower folder never includes a higher one; configuring checks the links the same way.
scripts/check-layers.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build
QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure --no-tests=error -j2

# Fuzz targets: a build folder of their own (every library in it is instrumented), and
# only what the targets use is compiled. A scratch folder takes what a run adds, so the
# committed seeds stay as they are.
fuzzer_runtime=""
if command -v clang++ >/dev/null; then
  fuzzer_runtime="$(clang++ -print-resource-dir)/lib/linux/libclang_rt.fuzzer-$(uname -m).a"
fi
if [ -z "$fuzzer_runtime" ] || [ ! -f "$fuzzer_runtime" ]; then
  echo "fuzz: skipped, clang++ with its libFuzzer runtime is not installed"
  exit 0
fi
CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARNBECK_FUZZ=ON >/dev/null
cmake --build build-fuzz --target fuzz_targets
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
for seeds in fuzz/corpus/*/; do
  name="$(basename "$seeds")"
  mkdir "$scratch/$name"
  if ! build-fuzz/fuzz/fuzz_"$name" -seed=1 -max_total_time=3 -rss_limit_mb=512 -artifact_prefix="$scratch/" \
      "$scratch/$name" "$seeds" >"$scratch/$name.log" 2>&1; then
    tail -n 40 "$scratch/$name.log"
    for found in "$scratch"/{crash,leak,oom,timeout}-*; do
      [ -e "$found" ] && cp "$found" "build-fuzz/fuzz/$name-$(basename "$found")"
    done
    echo "fuzz: fuzz_$name failed; its input is kept in build-fuzz/fuzz/ as $name-*"
    exit 1
  fi
  echo "fuzz: fuzz_$name $(grep -oE '^#[0-9]+[[:space:]]+DONE.*' "$scratch/$name.log" | tr -s ' ')"
done
