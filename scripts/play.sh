#!/usr/bin/env bash
# Installs what is missing, builds Gemwall and starts the game in a window.
# Extra arguments go to the game (see: build/desktop/gemwall --help).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/bootstrap.sh"
"$root/scripts/build.sh" >/dev/null
exec "$root/build/desktop/gemwall" "$@"
