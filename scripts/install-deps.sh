#!/usr/bin/env bash
# Installs the Debian packages the build needs. Safe to run again: it only
# installs what is missing and says which packages those are.
#   --fuzz     clang with libFuzzer for the fuzz targets
#   --desktop  SDL2, the GL loader, stb, the UI font and a virtual display
#   --web      emscripten, Chromium (drawing with Mesa's llvmpipe) and node's
#              packages for the browser build,
#              and the Debian source packages of Bullet, SDL2 and Google
#              Benchmark unpacked into
#              $WEB_BUILD/third_party/ (default build-web)
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  nlohmann-json3-dev libglm-dev libbullet-dev librecast-dev libcli11-dev
  python3
)
web=0
for flag in "$@"; do
  case "$flag" in
    --fuzz) packages+=(clang libclang-rt-14-dev) ;;
    --desktop) packages+=(libsdl2-dev libepoxy-dev libstb-dev fonts-dejavu-core xvfb xauth) ;;
    --web)
      web=1
      packages+=(emscripten chromium dpkg-dev xz-utils libstb-dev fonts-dejavu-core libegl1 libegl-mesa0 libgl1-mesa-dri)
      # A node that came with its own npm (not Debian's) stays as it is.
      command -v npm >/dev/null 2>&1 || packages+=(nodejs npm)
      ;;
    *) echo "install-deps: unknown flag $flag (use --fuzz, --desktop or --web)" >&2; exit 2 ;;
  esac
done

# Root runs apt-get itself; anyone else through sudo, which must keep
# DEBIAN_FRONTEND (sudo drops the environment), or is told what to run.
as_root=()
need_root() {  # $1: what needs root, $2: the command that does it, for root to run
  if [[ $(id -u) -eq 0 ]]; then
    as_root=(env DEBIAN_FRONTEND=noninteractive)
  elif command -v sudo >/dev/null 2>&1; then
    as_root=(sudo env DEBIAN_FRONTEND=noninteractive)
  else
    echo "install-deps: $1 needs root, and sudo is not installed. As root, run:" >&2
    echo "  $2" >&2
    echo "install-deps: then run this command again." >&2
    exit 1
  fi
}

# apt-get waits for a lock that another apt or dpkg holds (an unattended
# upgrade, a second install) instead of failing at once, and says so.
apt() {
  local log waited=0
  log=$(mktemp)
  while ! "${as_root[@]}" apt-get -o DPkg::Lock::Timeout=600 "$@" 2>"$log"; do
    if grep -q 'Could not get lock\|Unable to lock\|Unable to acquire' "$log" && ((waited < 600)); then
      echo "install-deps: another package manager holds the apt lock; waiting for it ($waited s so far)" >&2
      sleep 10
      waited=$((waited + 10))
      continue
    fi
    cat "$log" >&2
    rm -f "$log"
    return 1
  done
  grep -v '^W: Download is performed unsandboxed' "$log" >&2 || true
  rm -f "$log"
}

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }

missing=()
for p in "${packages[@]}"; do
  installed "$p" || missing+=("$p")
done

if [[ ${#missing[@]} -gt 0 ]]; then
  echo "install-deps: installing ${missing[*]}"
  need_root "installing ${missing[*]}" "apt-get update && apt-get install -y --no-install-recommends ${missing[*]}"
  apt update -qq
  apt install -y -qq --no-install-recommends "${missing[@]}"
fi

if [[ $web -eq 1 ]]; then
  # Bullet and SDL2 for WebAssembly are compiled from Debian's own source
  # packages: "package folder header" for each.
  dest="${WEB_BUILD:-build-web}/third_party"
  for entry in "bullet bullet src/btBulletCollisionCommon.h" "libsdl2 sdl2 include/SDL.h" \
    "benchmark benchmark CMakeLists.txt"; do
    read -r package folder header <<<"$entry"
    [[ -f "$dest/$folder/$header" ]] && continue
    src_list=/etc/apt/sources.list.d/vantor-deb-src.sources
    if ! grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/; then
      echo "install-deps: adding Debian's source packages to apt ($src_list)"
      need_root "adding $src_list" "printf 'Types: deb-src\\nURIs: http://deb.debian.org/debian\\nSuites: bookworm\\nComponents: main\\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\\n' > $src_list && apt-get update"
      printf '%s\n' "Types: deb-src" "URIs: http://deb.debian.org/debian" "Suites: bookworm" \
        "Components: main" "Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg" |
        "${as_root[@]}" tee "$src_list" >/dev/null
      apt update -qq
    fi
    echo "install-deps: fetching the source package $package into $dest/$folder"
    mkdir -p "$dest"
    rm -rf "${dest:?}/$folder" "$dest/$package"-[0-9]*
    (cd "$dest" && apt-get source -qq "$package" 2>&1 | grep -v '^W: Download is performed unsandboxed' || true)
    unpacked=$(find "$dest" -maxdepth 1 -type d -name "$package-[0-9]*" | head -n 1)
    if [[ -z "$unpacked" ]]; then
      echo "install-deps: apt-get source $package gave no source folder" >&2
      exit 1
    fi
    mv "$unpacked" "$dest/$folder"
  done
  # The browser tests' driver, at the versions package-lock.json pins.
  if [[ ! -d web/test/node_modules ]] || [[ web/test/package-lock.json -nt web/test/node_modules ]]; then
    echo "install-deps: installing the browser tests' node packages (npm ci)"
    (cd web/test && npm ci --no-audit --no-fund --loglevel=error) && touch web/test/node_modules
  fi
fi
