# Shared set-up for scripts/test, scripts/run and scripts/demo: installs the
# Debian packages the build and the tests need, then configures and builds.
# Sourced, not run.

# Packages every build needs. Add a package here, not in the scripts.
ZEPHLY_PACKAGES=(
  cmake g++ make pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  python3 iproute2 util-linux procps git clang-format-14
  qt6-base-dev qt6-qpa-plugins libxcb1-dev fonts-dejavu-core
  xvfb xauth x11-utils x11-apps imagemagick trayer xdotool openbox
  dbus dbus-daemon libglib2.0-bin lxqt-panel weston qt6-wayland systemd
  dunst librsvg2-bin dpkg-dev lintian appstream desktop-file-utils man-db
  at-spi2-core python3-pyatspi
)
# What scripts/test --lint needs on top.
ZEPHLY_LINT_PACKAGES=(clang-tidy)

# zephly_missing_packages [EXTRA...]: prints the packages of the list (and the extra ones)
# that are not installed.
zephly_missing_packages() {
  local missing=() pkg
  for pkg in "${ZEPHLY_PACKAGES[@]}" "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$pkg")
    fi
  done
  echo "${missing[@]}"
}

# zephly_install_packages [EXTRA...]
zephly_install_packages() {
  local missing
  missing=$(zephly_missing_packages "$@")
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

# zephly_configure PRESET: configures the preset's build; ZEPHLY_SERVER_NAME in the
# environment names the service (the build keeps it for later runs).
zephly_configure() {
  cmake --preset "$1" ${ZEPHLY_SERVER_NAME:+"-DZEPHLY_SERVER_NAME=$ZEPHLY_SERVER_NAME"} >/dev/null
}

zephly_build() {
  local preset="$1"
  zephly_configure "$preset"
  cmake --build --preset "$preset" -j "$(nproc)"
}

# zephly_build_server_name BUILD_DIR: prints the service name the build in
# BUILD_DIR was configured with (ZEPHLY_SERVER_NAME), for the private-network
# runner, which maps that name to its reference service.
zephly_build_server_name() {
  local cache="$1/CMakeCache.txt" name
  name=$(sed -n 's/^ZEPHLY_SERVER_NAME:[A-Z]*=//p' "$cache" 2>/dev/null)
  [ -n "$name" ] || { echo "no ZEPHLY_SERVER_NAME in $cache; configure first" >&2; return 1; }
  echo "$name"
}

# zephly_program PRESET: prints the path of the built zephly executable (every program of a
# build lands in build/PRESET/bin/).
zephly_program() {
  local program="build/$1/bin/zephly"
  [ -x "$program" ] || { echo "no zephly executable in build/$1/bin" >&2; return 1; }
  echo "$program"
}

# The project's own C and C++ sources: what clang-format and clang-tidy look at.
ZEPHLY_SOURCE_FOLDERS=(engine settings hosts ui app platform tools tests fuzz benchmarks)

# zephly_format_check: clang-format 14 (.clang-format) over every C and C++
# source of the project, changing nothing; fails, naming each file and line,
# when any of them is not formatted. (A newer clang-format formats a few
# things differently: the style is written for Debian 12's.)
zephly_format_check() {
  local format=clang-format-14 count
  command -v "$format" >/dev/null 2>&1 || { echo "clang-format: $format is not installed" >&2; return 1; }
  count=$(find "${ZEPHLY_SOURCE_FOLDERS[@]}" -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) \
    | wc -l)
  if find "${ZEPHLY_SOURCE_FOLDERS[@]}" -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -print0 \
      | xargs -0 "$format" --style=file --dry-run --Werror; then
    echo "clang-format: $count files formatted"
  else
    echo "clang-format: the files above are not formatted (git clang-format-14 --style=file)" >&2
    return 1
  fi
}

# zephly_lint PRESET: runs clang-tidy with the checks of .clang-tidy over every source file of
# the project that the preset's build compiles (generated files and other builds' files left
# out) and over the project headers they include. Fails when anything is reported.
zephly_lint() {
  local tidy=clang-tidy build="build/$1" root files header_filter
  # The checks are chosen for clang-tidy 14 (Debian 12); a newer one may know more.
  command -v clang-tidy-14 >/dev/null 2>&1 && tidy=clang-tidy-14
  root=$(pwd -P)
  files=$(python3 - "$root" "$build/compile_commands.json" <<'PYTHON'
import json, os, sys
root, database = sys.argv[1], sys.argv[2]
folders = ("engine", "settings", "hosts", "ui", "app", "platform", "tools", "tests", "fuzz",
    "benchmarks")
seen = set()
for entry in json.load(open(database)):
    path = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
    relative = os.path.relpath(path, root)
    if relative.split(os.sep)[0] in folders and path not in seen:
        seen.add(path)
        print(path)
PYTHON
  )
  header_filter=$(python3 -c 'import re, sys; print("^" + re.escape(sys.argv[1]) +
    "/(engine|settings|hosts|ui|app|platform|tools|tests|fuzz|benchmarks)/")' "$root")
  [ -n "$files" ] || { echo "clang-tidy: no project sources in $build" >&2; return 1; }
  echo "clang-tidy: $(echo "$files" | wc -l) files"
  # xargs exits non-zero when any run reported a warning (.clang-tidy makes them errors).
  if echo "$files" | xargs -d '\n' -P "$(nproc)" -n 4 "$tidy" -p "$build" --quiet \
      --header-filter="$header_filter" \
      2> >(grep -Ev '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$' >&2); then
    echo "clang-tidy: clean"
  else
    echo "clang-tidy: see the findings above" >&2
    return 1
  fi
}
