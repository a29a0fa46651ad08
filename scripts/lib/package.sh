# The Debian packages as a distribution builds them, for scripts/test --package
# (slow: two whole package builds). Sourced, not run.

# What the package check needs on top of ZEPHLY_PACKAGES.
ZEPHLY_PACKAGE_PACKAGES=(debhelper git xz-utils mmdebstrap piuparts)

# zephly_package_build CLONE: the upstream tarball from the clone's commit (git
# archive, without debian/), then the source package and the binary packages
# beside the clone. The suite is not run again here (nocheck): the default
# run has run it, and the packages' bytes do not depend on it.
zephly_package_build() {
  local clone="$1" package version upstream
  package=$(dpkg-parsechangelog -l "$clone/debian/changelog" -S Source)
  version=$(dpkg-parsechangelog -l "$clone/debian/changelog" -S Version)
  upstream=${version%-*}
  git -C "$clone" archive --format=tar --prefix="$package-$upstream/" HEAD -- . ':!debian' \
    | xz -T1 -c >"$clone/../${package}_$upstream.orig.tar.xz"
  (cd "$clone" && DEB_BUILD_OPTIONS="nocheck parallel=${ZEPHLY_PACKAGE_JOBS:-4}" \
    dpkg-buildpackage -us -uc) >"$clone/../build.log" 2>&1 \
    || { tail -40 "$clone/../build.log" >&2; echo "dpkg-buildpackage failed in $clone" >&2; return 1; }
}

# zephly_package_check: builds the packages twice, from clones of HEAD at two
# different paths, and checks that they are lintian clean, byte for byte the
# same, hold what they should, and pass their autopkgtest and piuparts.
zephly_package_check() {
  local root work one two file failed=0
  # The chroot of the autopkgtest is made and entered as root.
  [ "$(id -u)" -eq 0 ] || { echo "scripts/test --package runs as root" >&2; return 1; }
  root=$(pwd -P)
  work=$(mktemp -d "${TMPDIR:-/tmp}/zephly-package.XXXXXX")
  one="$work/one/zephly-updater"
  two="$work/two/somewhere/else/zephly-updater"
  mkdir -p "$(dirname "$one")" "$(dirname "$two")"
  git clone -q --no-local "$root" "$one"
  git clone -q --no-local "$root" "$two"
  echo "== building in $one"
  zephly_package_build "$one" || return 1
  echo "== building in $two"
  zephly_package_build "$two" || return 1

  echo "== lintian --pedantic"
  lintian --pedantic --tag-display-limit 0 --fail-on error,warning \
    "$work"/one/*.changes \
    || { echo "lintian reports errors or warnings" >&2; return 1; }

  echo "== the two builds' bytes"
  for file in "$work"/one/*.deb "$work"/one/*.dsc "$work"/one/*.tar.*; do
    if cmp -s "$file" "$work/two/somewhere/else/$(basename "$file")"; then
      echo "same: $(basename "$file")"
    else
      echo "DIFFERENT: $(basename "$file")" >&2
      failed=1
    fi
  done
  [ "$failed" -eq 0 ] || { echo "the two builds differ (kept in $work)" >&2; return 1; }

  echo "== the packages' contents"
  tests/packaging/packaging-check debian "$work/one" || return 1

  zephly_package_autopkgtest "$work" || return 1
  zephly_package_piuparts "$work" || return 1
  rm -rf "$work"
  echo "packages built twice alike, lintian clean, autopkgtest and piuparts passed"
}

# zephly_package_autopkgtest WORK: the autopkgtest of debian/tests, run as
# autopkgtest runs it on a test bed: in a fresh Debian chroot with the package
# of WORK/one installed (and its dependencies from the archive), as root there.
zephly_package_autopkgtest() {
  local work="$1" chroot deb suite failed=0
  echo "== autopkgtest (debian/tests) in a fresh chroot"
  chroot="$work/chroot"
  suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
  deb=$(ls "$work"/one/zephly-updater_*.deb)
  # dpkg installs from inside the chroot: the package is copied in first.
  mmdebstrap --variant=apt --include=util-linux \
    --customize-hook="copy-in $deb /tmp" \
    --customize-hook="chroot \"\$1\" apt-get install -y /tmp/$(basename "$deb")" \
    "$suite" "$chroot" >"$work/chroot.log" 2>&1 \
    || { tail -20 "$work/chroot.log" >&2; echo "mmdebstrap failed" >&2; return 1; }
  cp -a "$work/one/zephly-updater/debian/tests" "$chroot/tests"
  mount -t proc proc "$chroot/proc"
  chroot "$chroot" /tests/installed-programs || failed=$?
  umount "$chroot/proc"
  case "$failed" in
    0) ;;
    77) echo "autopkgtest skipped: no private network namespace in the chroot" >&2; return 1 ;;
    *) echo "the autopkgtest failed" >&2; return 1 ;;
  esac
}

# zephly_package_piuparts WORK: both packages of WORK/one installed, removed
# and purged from a minimal system, which is left as it was (piuparts, from a
# base made by mmdebstrap).
zephly_package_piuparts() {
  local work="$1" suite
  suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
  echo "== piuparts"
  mmdebstrap --quiet --variant=minbase "$suite" "$work/base.tar.gz" >"$work/base.log" 2>&1 \
    || { tail -20 "$work/base.log" >&2; echo "mmdebstrap failed" >&2; return 1; }
  piuparts --distribution="$suite" --basetgz="$work/base.tar.gz" --no-upgrade-test \
    --log-file="$work/piuparts.log" "$work"/one/zephly-updater_*.deb \
    "$work"/one/zephly-updater-qt_*.deb >/dev/null 2>&1 \
    || { grep -E 'ERROR|FAIL' "$work/piuparts.log" >&2; echo "piuparts failed" >&2; return 1; }
}
