# How a test script says that it cannot run here. Sourced, not run.
#
# zephly_skip NAME REASON...: ends the script with 77, which CTest counts as
# skipped, after saying why. With ZEPHLY_NO_SKIP=1 (scripts/test sets it
# under CI=true) the same reason ends it with 1 instead: where every layer
# is meant to run, a layer that cannot is a failure, not a quiet pass.
# shellcheck shell=bash

zephly_skip() {
  local name="$1"
  shift
  if [ "${ZEPHLY_NO_SKIP:-}" = 1 ]; then
    echo "$name: FAILED: cannot run here, and ZEPHLY_NO_SKIP=1 allows no skip: $*" >&2
    exit 1
  fi
  echo "$name: skipped: $*"
  exit 77
}
