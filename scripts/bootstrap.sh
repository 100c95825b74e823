#!/usr/bin/env bash
# Installs the Debian packages Gemwall needs to build, test and run.
# Idempotent: prints nothing and does nothing when everything is present.
set -euo pipefail

packages=(
    build-essential cmake pkg-config
    clang-14 libclang-rt-14-dev
    libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libmpg123-dev libpng-dev libjpeg62-turbo-dev
    libcurl4-openssl-dev libsqlite3-dev
    libtinyxml2-dev rapidjson-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    fonts-dejavu-core xvfb xauth lame
    nettle-dev
    libcpp-httplib-dev libpq-dev libssl-dev postgresql
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "bootstrap: installing ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
    sudo_cmd=()
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    sudo_cmd=(sudo -n)
else
    echo "bootstrap: cannot install packages (not root, no password-less sudo)." >&2
    echo "bootstrap: run as root:  apt-get update && apt-get install -y ${missing[*]}" >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq >/dev/null
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
