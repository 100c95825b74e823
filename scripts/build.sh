#!/usr/bin/env bash
# Configures and builds Gemwall into a build folder.
# Usage: scripts/build.sh [--sanitize] [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
sanitize=OFF
bench=ON
if [ "${1:-}" = "--sanitize" ]; then
    sanitize=ON
    bench=OFF
    shift
fi
build_dir=${1:-$root/build}
[ "$sanitize" = ON ] && [ -z "${1:-}" ] && build_dir=$root/build-asan
cmake -S "$root" -B "$build_dir" -DGEMWALL_SANITIZE=$sanitize -DGEMWALL_BENCH=$bench >/dev/null
cmake --build "$build_dir" -j "$(nproc)"
