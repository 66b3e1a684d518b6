#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: once plainly, once under
# AddressSanitizer + UndefinedBehaviorSanitizer (with LeakSanitizer).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh test

jobs=$(nproc)
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON

cmake -S . -B build -G Ninja -DPLUMPSEL_WERROR=$werror
cmake --build build -j "$jobs"
# Every test runs once: a failure is a finding to explain, never something to run again.
ctest --test-dir build --output-on-failure -j "$jobs"

if [ "${PLUMPSEL_SKIP_SANITIZE:-}" != "1" ]; then
  cmake -S . -B build-sanitize -G Ninja -DPLUMPSEL_WERROR=$werror -DPLUMPSEL_SANITIZE=ON \
    -DPLUMPSEL_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
  cmake --build build-sanitize -j "$jobs"
  # Leaks inside system libraries (fonts, X, the sound font loader) are not ours to fix; each part
  # keeps its narrow suppressions beside its tests.
  cat scripts/lsan.supp tests/*/lsan.supp 2>/dev/null >build-sanitize/lsan.supp || true
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS=suppressions="$PWD/build-sanitize/lsan.supp":print_suppressions=0 \
    ctest --test-dir build-sanitize --output-on-failure -j "$jobs"
fi
