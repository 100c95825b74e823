#!/usr/bin/env bash
# Installs what is missing, builds the game program (only it and the assets it reads) and starts
# it in a window. The tests and benchmarks are built by scripts/test.sh.
# Extra arguments go to the game (see: build/desktop/gemwall --help).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=$root/build
"$root/scripts/bootstrap.sh"
cmake -S "$root" -B "$build_dir" >/dev/null
cmake --build "$build_dir" -j "$(nproc)" --target gemwall >/dev/null
exec "$build_dir/desktop/gemwall" "$@"
