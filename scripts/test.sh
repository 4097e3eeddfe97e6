#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds Novu with its tests and benchmark, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
bash scripts/build.sh -DNOVU_BUILD_TESTS=ON -DNOVU_BUILD_BENCH=ON

# The editor tests need a display; one private X server serves the whole run.
xvfb-run -a -s "-screen 0 1280x800x24" \
    ctest --test-dir build --output-on-failure --parallel "$(nproc)" --timeout 900

# The benchmark must at least run; its figures are read by people, not checked here.
build/bench/NovuBench --benchmark_min_time=0.01 >/dev/null
echo "benchmark ran"
