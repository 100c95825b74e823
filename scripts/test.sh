#!/usr/bin/env bash
# Installs what is missing, builds Gemwall with its tests and benchmarks and runs the whole test
# suite.
# Usage: scripts/test.sh [--sanitize]   (--sanitize: address and undefined-behaviour build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/bootstrap.sh"
"$root/scripts/build.sh" "$@"
build_dir=$root/build
[ "${1:-}" = "--sanitize" ] && build_dir=$root/build-asan
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)" --timeout 300
