#!/usr/bin/env bash
# Builds and runs every test twice: a normal build (warnings are errors) and
# one with AddressSanitizer and UndefinedBehaviorSanitizer; between them the
# program alone, configured without the tests.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
jobs=$(nproc)

"$root/scripts/setup.sh" build -DPYROMA_WERROR=ON

# The tree keeps one format; a file that drifts fails here, before any test runs.
git -C "$root" ls-files -z '*.cpp' '*.h' | (cd "$root" && xargs -0 clang-format --dry-run --Werror)
ctest --test-dir build --output-on-failure -j "$jobs"

# The program alone: without the tests nothing may look for GoogleTest or
# Google Benchmark (both are hidden from find_package here), and it builds.
cmake --no-warn-unused-cli -S "$root" -B build-notest -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPYROMA_WERROR=ON \
  -DBUILD_TESTING=OFF -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
  -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON >/dev/null
cmake --build build-notest

"$root/scripts/setup.sh" build-asan -DPYROMA_WERROR=ON -DPYROMA_SANITIZE=ON -DPYROMA_BENCH=OFF -DPYROMA_FUZZ=ON
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS=suppressions="$root/tests/lsan.supp" \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"

# Hardening: every fuzz target for a bounded time under ASan+UBSan (clang), then one key storm.
# The storm's seed is fixed here so that a run can be repeated; scripts/fuzz.sh
# alone takes a new one each time.
FUZZ_SECONDS=${FUZZ_SECONDS:-30} FUZZ_JOBS="$jobs" KEY_STORM_KEYS=${KEY_STORM_KEYS:-3000} \
  KEY_STORM_SEED=${KEY_STORM_SEED:-2910} "$root/scripts/fuzz.sh"
