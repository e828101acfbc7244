#!/usr/bin/env bash
# Installs the dependencies, builds every target and runs every test through CTest,
# then fuzzes the data file reader for about 30 seconds, the text import
# readers for about 20, each reader of another expander's library for about
# 10 and the desktop entry reader for about 5 (clang, libFuzzer).
# Usage: scripts/test.sh [preset]   (debug by default; asan for the sanitizer build)
# The fuzzing step runs after the debug and release presets, not after asan (the
# second pass of CI); TAVLETS_SKIP_FUZZ=1 leaves it out.
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-debug}"

if [ "${TAVLETS_SKIP_INSTALL:-0}" != 1 ]; then
    bash scripts/install-deps.sh
fi
# Compiler caches keyed by paths relative to the checkout, so that a fresh
# clone in another folder reuses what an earlier build compiled.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}" CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-true}"
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
ctest --preset "$preset" -j "$(nproc)"

if [ "${TAVLETS_SKIP_FUZZ:-0}" != 1 ] && [ "$preset" != asan ]; then
    cmake --preset fuzz >/dev/null
    cmake --build --preset fuzz
    work="build/fuzz/corpus-work"
    mkdir -p "$work"
    # A crash, a leak or a sanitizer report makes the fuzzer exit non-zero.
    build/fuzz/fuzz/fuzz_datafile -max_total_time=30 -print_final_stats=1 "$work" fuzz/corpus
    echo "fuzz: fuzz_datafile ran 30 s without a crash"
    mkdir -p "$work-import"
    build/fuzz/fuzz/fuzz_text_import -max_total_time=20 -rss_limit_mb=1024 -print_final_stats=1 \
        "$work-import" fuzz/corpus-import
    echo "fuzz: fuzz_text_import ran 20 s without a crash"
    for peer in espanso autohotkey beeftext autokey; do
        mkdir -p "$work-$peer"
        build/fuzz/fuzz/fuzz_${peer}_import -max_total_time=10 -rss_limit_mb=1024 \
            -print_final_stats=1 "$work-$peer" "fuzz/corpus-peer/$peer"
        echo "fuzz: fuzz_${peer}_import ran 10 s without a crash"
    done
    mkdir -p "$work-desktop"
    build/fuzz/fuzz/fuzz_desktop_entry -max_total_time=5 -rss_limit_mb=1024 \
        -print_final_stats=1 "$work-desktop" fuzz/corpus-desktop
    echo "fuzz: fuzz_desktop_entry ran 5 s without a crash"
fi
