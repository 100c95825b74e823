#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang and runs them.
# Usage: scripts/fuzz.sh TARGET SECONDS [libFuzzer options...]   fuzz one target for a while
#        scripts/fuzz.sh --replay                                 run every saved input once
#        scripts/fuzz.sh --list                                   name the targets
# TARGET is a folder name of tests/fuzz/corpus (base_data, picture, ...). New inputs go to
# BUILD/fuzz-corpus/TARGET (seeded from the corpus and regression folders), crashing ones to
# BUILD/fuzz-findings/TARGET/; BUILD is $GEMWALL_FUZZ_BUILD or build-fuzz. Inputs are at most
# $GEMWALL_FUZZ_MAX_LEN bytes (16384; larger saved ones are cut). A finding, once
# mended, belongs in tests/fuzz/regression/TARGET.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${GEMWALL_FUZZ_BUILD:-$root/build-fuzz}
fuzz_dir=$root/tests/fuzz
targets=$(ls "$fuzz_dir/corpus")

usage() {
    sed -n '3,10p' "$0" | sed 's/^# \{0,1\}//' >&2
    exit 2
}

configure() {
    "$root/scripts/bootstrap.sh"
    if [ ! -f "$build_dir/CMakeCache.txt" ]; then
        CC=${CC:-clang-14} CXX=${CXX:-clang++-14} \
            cmake -S "$root" -B "$build_dir" -DGEMWALL_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    fi
}

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1:suppressions=$fuzz_dir/ubsan.supp}
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy TZ=UTC

case "${1:-}" in
    --list)
        echo "$targets"
        exit 0
        ;;
    --replay)
        configure
        cmake --build "$build_dir" -j "$(nproc)"
        ctest --test-dir "$build_dir" -L fuzz --output-on-failure -j "$(nproc)" --timeout 600
        exit 0
        ;;
    "" | -*)
        usage
        ;;
esac

target=$1
seconds=${2:-}
shift 2 || usage
if ! grep -qx "$target" <<<"$targets"; then
    echo "fuzz.sh: no target '$target'; one of: $(echo $targets)" >&2
    exit 2
fi
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -eq 0 ]; then
    echo "fuzz.sh: SECONDS must be a whole number above 0, not '$seconds'" >&2
    exit 2
fi
configure
cmake --build "$build_dir" -j "$(nproc)" --target "fuzz_$target"
work=$build_dir/fuzz-corpus/$target
findings=$build_dir/fuzz-findings/$target
mkdir -p "$work" "$findings"
# The first folder receives what libFuzzer finds; the saved inputs are read from the others.
exec "$build_dir/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=25 \
    -rss_limit_mb=2048 -max_len="${GEMWALL_FUZZ_MAX_LEN:-16384}" -print_final_stats=1 -artifact_prefix="$findings/" "$@" \
    "$work" "$fuzz_dir/corpus/$target" $(ls -d "$fuzz_dir/regression/$target" 2>/dev/null)
