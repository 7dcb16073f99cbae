#!/usr/bin/env bash
# Installs the Debian packages the build needs. Safe to run again: it only
# installs what is missing and says which packages those are.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  nlohmann-json3-dev libglm-dev libbullet-dev librecast-dev libcli11-dev
  python3
)
# Extras only installed when asked for: clang with libFuzzer for the fuzz
# target; SDL2, the GL loader, stb, the UI font and a virtual display for the
# desktop front-end and its tests.
for flag in "$@"; do
  case "$flag" in
    --fuzz) packages+=(clang libclang-rt-14-dev) ;;
    --desktop) packages+=(libsdl2-dev libepoxy-dev libstb-dev fonts-dejavu-core xvfb xauth) ;;
    *) echo "install-deps: unknown flag $flag (use --fuzz or --desktop)" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [[ ${#missing[@]} -eq 0 ]]; then
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
sudo=""
if [[ $(id -u) -ne 0 ]]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
