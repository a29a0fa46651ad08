# What the desktop tests share: the run inside a private network namespace,
# the throw-away desktop, and starting and quitting the program on it.
# Sourced by a test script, which sets TEST_NAME first and calls
# desktop_test_setup "$@" with its own arguments.
# shellcheck shell=bash

desktop_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$desktop_dir/../../scripts/lib/desktop.sh"

# Only ever inside a private network namespace, so that nothing the program
# might send leaves the machine; where namespaces are not allowed the test
# is skipped, never run outside one. Then the desktop comes up, and work,
# settings and XDG_CONFIG_HOME are set.
desktop_test_setup() {
  zephly_in_private_network "$TEST_NAME" "$0" "$@"
  missing=$(zephly_desktop_missing)
  if [ -n "$missing" ]; then
    zephly_skip "$TEST_NAME" "missing $missing"
  fi
  work="$(mktemp -d /tmp/zephly-desktop-XXXXXX)"
  app_pid=""
  trap desktop_test_cleanup EXIT
  zephly_desktop_start "$work"
  case $? in
    0) ;;
    77) zephly_skip "$TEST_NAME" "Xvfb cannot run here" ;;
    *) echo "$TEST_NAME: FAILED: the desktop did not come up" >&2; exit 1 ;;
  esac
  export XDG_CONFIG_HOME="$work/config"
  mkdir -p "$XDG_CONFIG_HOME"
  settings="$XDG_CONFIG_HOME/Zephly_Client_Settings"
  unset ZEPHLY_DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
}

desktop_test_cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
  zephly_desktop_stop
  rm -rf "$work"
}

fail() {
  echo "$TEST_NAME: FAILED: $*" >&2
  if [ -f "$settings" ]; then
    echo "--- texts in the settings file" >&2
    tr -c '[:print:]' '\n' <"$settings" | grep -E '.{3,}' >&2
  fi
  echo "--- program output" >&2
  cat "$work/zephly.log" >&2
  exit 1
}
step() { echo "$TEST_NAME: $*"; }

start_program() {
  "$zephly" >"$work/zephly.log" 2>&1 &
  app_pid=$!
  zephly_wait_until 20 zephly_tray_icon || fail "no tray icon appeared"
}

quit_program() {
  zephly_tray_menu 3 || fail "the tray menu did not open for Quit"
  local waited=0
  while kill -0 "$app_pid" 2>/dev/null && [ "$waited" -lt 200 ]; do
    sleep 0.1
    waited=$(( waited + 1 ))
  done
  kill -0 "$app_pid" 2>/dev/null && fail "Quit did not end the program"
  wait "$app_pid"
  local status=$?
  app_pid=""
  [ "$status" -eq 0 ] || fail "the program ended with status $status"
  zephly_tray_icon >/dev/null && fail "the tray icon stayed after Quit"
}
