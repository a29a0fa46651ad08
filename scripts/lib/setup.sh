# Shared set-up for scripts/test, scripts/run and scripts/demo: installs the
# Debian packages the build and the tests need, then configures and builds.
# Sourced, not run.

# Packages every build needs. Add a package here, not in the scripts.
ZEPHLY_PACKAGES=(
  cmake g++ make pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  python3 iproute2 util-linux
  qt6-base-dev qt6-qpa-plugins fonts-dejavu-core
  xvfb xauth x11-utils x11-apps imagemagick trayer xdotool
)

zephly_missing_packages() {
  local missing=() pkg
  for pkg in "${ZEPHLY_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$pkg")
    fi
  done
  echo "${missing[@]}"
}

zephly_install_packages() {
  local missing
  missing=$(zephly_missing_packages)
  [ -z "$missing" ] && return 0
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
      sudo="sudo"
    else
      echo "These packages are missing. Install them, then run this script again:" >&2
      echo "  sudo apt-get update && sudo apt-get install -y $missing" >&2
      exit 1
    fi
  fi
  echo "Installing: $missing"
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -q
  # shellcheck disable=SC2086
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $missing
}

zephly_build() {
  local preset="$1"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$(nproc)"
}
