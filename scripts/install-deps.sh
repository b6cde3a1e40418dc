#!/usr/bin/env bash
# Installs every Debian package that building, testing, running and looking at Qarvel needs.
# Idempotent: quiet and quick when everything is present; `apt-get update` only runs when
# something is missing. Works as root or through sudo.
set -euo pipefail

packages=(
  cmake ninja-build g++ make pkg-config ccache lld
  qt6-base-dev qt6-svg-dev libqt6sql6-sqlite libgl1-mesa-dev
  libbenchmark-dev libeigen3-dev
  clang libclang-rt-14-dev
  fontconfig fonts-dejavu-core fonts-noto-color-emoji
  xvfb xauth xdotool x11-apps imagemagick poppler-utils sqlite3
  # the Debian package: its icons, manual pages and dependencies, and the checks run on it
  dpkg-dev file librsvg2-bin help2man man-db desktop-file-utils appstream shared-mime-info
  libglib2.0-bin lintian
  # reads the cut plan's DXF back in the tests, as a CAD program would
  python3-ezdxf
  # impedance through the sound card: audio devices, the FFT of its analysis, and a private
  # sound server with a null sink for the round trip in the tests
  qt6-multimedia-dev libfftw3-dev pulseaudio pulseaudio-utils
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

echo "install-deps: installing ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  SUDO=()
elif command -v sudo >/dev/null 2>&1; then
  SUDO=(sudo)
else
  echo "install-deps: need root or sudo to install: ${missing[*]}" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -qq
"${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
  -o DPkg::Lock::Timeout=120 "${missing[@]}" >/dev/null
