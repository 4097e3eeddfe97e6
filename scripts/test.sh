#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds Novu with its tests and benchmark, and runs every test
# (the DSP tests twice: with the vector lanes and with their scalar form); then builds the tests
# again under AddressSanitizer+UndefinedBehaviorSanitizer and under ThreadSanitizer and runs them
# there too; in the first of these it also fuzzes the four readers of stored data.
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
# an assertion that fires fails the test that hit it. It is configured with the fuzz targets too
# (tests/fuzz), which the fuzzing stage below builds and runs, so that the tests run the code the
# fuzzers run.
asan_arguments=(-DNOVU_ASSERTIONS=ON -DNOVU_FUZZ=ON)
CC=clang CXX=clang++ sanitized_build build-asan address "NovuTests NovuHostTests NovuDspTests" "${asan_arguments[@]}"
stage_done "ASan+UBSan build"
ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1" \
UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" \
LSAN_OPTIONS="suppressions=$suppressions/lsan.supp:print_suppressions=0" \
    run_tests build-asan
stage_done "ASan+UBSan tests"

# Fuzzing: the four readers of data from outside (the host state, a preset file, the settings file
# and the Standalone application's settings file), each fed mutations of its committed corpus
# (tests/fuzz/corpus) for NOVU_FUZZ_SECONDS (0 leaves the stage out), in the build above. The
# targets run side by side, never more at once than there are cores; each works on a copy of its
# corpus below the build folder, so new inputs never touch the checkout. A crash, a hang (25 s), a
# leak or a framework assertion fails the stage and names the input, saved beside the copy.
fuzz_seconds="${NOVU_FUZZ_SECONDS:-90}"
fuzz_folder="$PWD/build-asan/fuzz"
fuzz_targets=(NovuFuzzHostState:host-state NovuFuzzPresetFile:preset-file NovuFuzzSettingsFile:settings-file
    NovuFuzzStandaloneSettings:standalone-settings-file)

run_fuzzer() {
    local target="$1" corpus="$2"
    local work="$fuzz_folder/$corpus" status=0
    rm -rf "$work"
    mkdir -p "$work/corpus" "$work/artefacts" "$work/data"
    cp tests/fuzz/corpus/"$corpus"/* "$work/corpus/"
    NOVU_DATA_ROOT="$work/data" \
    ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=1:strict_string_checks=1" \
    UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" \
    LSAN_OPTIONS="suppressions=$suppressions/lsan.supp:print_suppressions=0" \
        "build-asan/tests/fuzz/$target" -max_total_time="$fuzz_seconds" -timeout=25 -max_len=8192 \
            -dict=tests/fuzz/stored-xml.dict -artifact_prefix="$work/artefacts/" "$work/corpus" \
            >"$work/log.txt" 2>&1 || status=$?
    echo "$status" >"$work/status"
}

fuzz_stored_data_readers() {
    CC=clang CXX=clang++ sanitized_build build-asan address "${fuzz_targets[*]%%:*}" "${asan_arguments[@]}"

    local at_once entry target work failed=0
    at_once=$(( $(nproc) < ${#fuzz_targets[@]} ? $(nproc) : ${#fuzz_targets[@]} ))
    for entry in "${fuzz_targets[@]}"; do
        while [ "$(jobs -rp | wc -l)" -ge "$at_once" ]; do
            wait -n || true
        done
        run_fuzzer "${entry%%:*}" "${entry##*:}" &
    done
    wait

    for entry in "${fuzz_targets[@]}"; do
        target="${entry%%:*}" work="$fuzz_folder/${entry##*:}"
        echo "$target: $(grep -E '^Done [0-9]+ runs' "$work/log.txt" || echo "no summary")"
        if [ "$(cat "$work/status")" != 0 ]; then
            failed=1
            grep -E "ERROR: libFuzzer|SUMMARY|JUCE Assertion failure|Test unit written" "$work/log.txt" || tail -n 20 "$work/log.txt"
            echo "$target failed (log: $work/log.txt); its input: $(ls -d "$work"/artefacts/* 2>/dev/null || echo none saved)"
        fi
    done
    return "$failed"
}

if [ "$fuzz_seconds" -gt 0 ]; then
    fuzz_stored_data_readers
    stage_done "fuzzing"
fi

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
