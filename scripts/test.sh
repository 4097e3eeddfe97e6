#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds Novu with its tests and benchmark, and runs every test
# (the DSP tests twice: with the vector lanes and with their scalar form); then builds the tests
# again under AddressSanitizer+UndefinedBehaviorSanitizer and under ThreadSanitizer and runs them
# there too.
set -euo pipefail
cd "$(dirname "$0")/.."

stage_start=$SECONDS
stage_done() {
    echo "== $1 took $((SECONDS - stage_start)) s (total $SECONDS s)"
    stage_start=$SECONDS
}

bash scripts/install-deps.sh
stage_done "set-up"

# Our sources keep the house layout (.clang-format); scripts/check-format.sh --fix applies it.
bash scripts/check-format.sh
stage_done "format check"

bash scripts/build.sh -DNOVU_BUILD_TESTS=ON -DNOVU_BUILD_BENCH=ON
stage_done "Release build"

# The editor tests need a display; one private X server serves each run.
run_tests() {
    local dir="$1"
    shift
    bash scripts/with-test-display.sh \
        ctest --test-dir "$dir" --output-on-failure --parallel "$(nproc)" --timeout 900 "$@"
}

run_tests build
stage_done "Release tests"

# The benchmark must at least run; its figures are read by people, not checked here.
build/bench/NovuBench --benchmark_min_time=0.01 >/dev/null
echo "benchmark ran"
stage_done "benchmark"

# The Windows x64 VST3, cross-built, and its hosted tests under Wine; they compare their render
# with the reference that the Linux hosted tests above wrote.
bash scripts/test-windows.sh
stage_done "Windows build and tests"

# Sanitizer builds: only the test executables (and the plug-in they load), optimised lightly
# with line tables so that reports name files and lines. The long robustness tests scale their
# work down (NOVU_TEST_WORKLOAD) because instrumented code runs several times slower. Further
# configure arguments follow the targets.
sanitized_build() {
    local dir="$1" sanitizer="$2" targets="$3"
    shift 3
    NOVU_BUILD_DIR="$dir" NOVU_BUILD_TYPE=RelWithDebInfo NOVU_BUILD_TARGETS="$targets" \
        bash scripts/build.sh -DNOVU_SANITIZE="$sanitizer" -DNOVU_BUILD_TESTS=ON -DNOVU_BUILD_BENCH=OFF \
            "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" "$@"
}

suppressions="$PWD/tests/sanitizers"
export NOVU_TEST_WORKLOAD=0.1

# Clang builds this one and GCC the others, so both compilers pass every test; Clang builds and runs
# it much faster. (Clang's race-detector runtime is static and brings allocation functions of its
# own, which clash with the tests' counting ones; GCC's is shared, so the race detector stays GCC's.)
# This build also turns on the framework's assertions and leak detector (cmake/Assertions.cmake):
# an assertion that fires fails the test that hit it.
CC=clang CXX=clang++ sanitized_build build-asan address "NovuTests NovuHostTests NovuDspTests" -DNOVU_ASSERTIONS=ON
stage_done "ASan+UBSan build"
ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1" \
UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" \
LSAN_OPTIONS="suppressions=$suppressions/lsan.supp:print_suppressions=0" \
    run_tests build-asan
stage_done "ASan+UBSan tests"

# The DSP classes' own tests run on one thread, so the race detector's build leaves them out; the
# hosted tests drive the same code from the host's threads. So are the hosted measurements of the
# sound, which render seconds of audio on one thread while the others wait: the runs above cover
# them, and the robustness, editor, state and update tests keep the threads busy together.
sanitized_build build-tsan thread "NovuTests NovuHostTests"
stage_done "TSan build"
TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$suppressions/tsan.supp:print_suppressions=0" \
    run_tests build-tsan --exclude-regex '^(HostedReverb|HostedShift|HostedTransport|HostedReferenceRender)\.'
stage_done "TSan tests"

echo "sanitizer runs clean"
