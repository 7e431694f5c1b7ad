#!/usr/bin/env bash
# Builds and runs every test of Orrery:
#   1. the whole suite, built with g++ and warnings as errors;
#   2. the formatting check of every C++ file;
#   3. the whole suite again under the address and undefined-behaviour sanitizers (clang),
#      halting on the first error;
#   4. every fuzz target for a bounded time over its corpus (crash inputs are written into
#      the target's corpus folder, so they become test data).
# Environment: JOBS (parallel build jobs, default: the number of cores), FUZZ_SECONDS (per
# target, default 30).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=${JOBS:-$(nproc)}
fuzz_seconds=${FUZZ_SECONDS:-30}

scripts/setup-deps.sh

echo "== build and test (g++, -Werror)"
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORRERY_WERROR=ON >/dev/null
cmake --build build/release -j "$jobs"
ctest --test-dir build/release -j "$jobs" --output-on-failure --timeout 300

echo "== formatting"
bad=$(git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror 2>&1 | grep -c 'error:' || true)
if [ "$bad" != "0" ]; then
  git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror 2>&1 | grep 'error:' | cut -d: -f1 | sort -u
  echo "clang-format: the files above are not formatted (run clang-format -i on them)"
  exit 1
fi

echo "== build and test under address and undefined-behaviour sanitizers (clang), with fuzz targets"
CC=clang CXX=clang++ cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DORRERY_WERROR=ON -DORRERY_SANITIZE=ON -DORRERY_FUZZ=ON -DORRERY_BENCH=OFF >/dev/null
cmake --build build/sanitize -j "$jobs"
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
ctest --test-dir build/sanitize -j "$jobs" --output-on-failure --timeout 600

echo "== fuzzing, ${fuzz_seconds}s a target"
for target in build/sanitize/fuzz/fuzz_*; do
  [ -f "$target" ] && [ -x "$target" ] || continue
  name=$(basename "$target"); name=${name#fuzz_}
  corpus="$root/fuzz/corpus/$name"
  mkdir -p "$corpus"
  work=$(mktemp -d)
  echo "-- $name"
  "$target" -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=0 \
    -artifact_prefix="$corpus/crash-" "$work" "$corpus" 2>&1 | tail -n 3
  rm -rf "$work"
done
echo "== all tests passed"
