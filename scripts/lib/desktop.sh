# A throw-away X desktop for tests and screenshots: Xvfb with a private
# session bus and an XEmbed tray (trayer), and helpers that find and drive
# Zephly's windows with xdotool.
# Sourced, not run. Every helper waits with a generous bound, never a fixed
# sleep, and fails (non-zero) when the bound runs out.

ZEPHLY_DESKTOP_TOOLS=(Xvfb xdotool xwininfo trayer)
ZEPHLY_DESKTOP_LIB="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$ZEPHLY_DESKTOP_LIB/skip.sh"

# zephly_in_private_network NAME SCRIPT [ARG...]: returns inside the private
# network namespace of tests/e2e/netns-run; otherwise runs SCRIPT again in one
# (and ends with its status), or skips (zephly_skip) where namespaces are not
# allowed: a desktop test never runs where what the program sends could leave
# the machine. ZEPHLY_NETNS=1 alone is not believed: the network is looked at.
zephly_in_private_network() {
  local name="$1" script="$2" runner reason
  shift 2
  runner="$ZEPHLY_DESKTOP_LIB/../../tests/e2e/netns-run"
  if [ "${ZEPHLY_NETNS:-}" = 1 ] && "$runner" --isolated >/dev/null; then
    return 0
  fi
  if ! reason=$("$runner" --probe 2>&1); then
    zephly_skip "$name" "$reason"
  fi
  exec "$runner" -- bash "$script" "$@"
}

# Prints the tools that are missing.
zephly_desktop_missing() {
  local tool
  for tool in "${ZEPHLY_DESKTOP_TOOLS[@]}"; do
    command -v "$tool" >/dev/null 2>&1 || echo "$tool"
  done
}

# zephly_wait_until SECONDS COMMAND...: runs COMMAND until it succeeds.
zephly_wait_until() {
  local limit=$(( $1 * 10 )) tries=0
  shift
  until "$@" >/dev/null 2>&1; do
    tries=$(( tries + 1 ))
    [ "$tries" -ge "$limit" ] && return 1
    sleep 0.1
  done
}

# zephly_wait_while_alive PID SECONDS COMMAND...: as zephly_wait_until, but
# gives up at once when the process PID has ended.
zephly_wait_while_alive() {
  local pid="$1" limit=$(( $2 * 10 )) tries=0
  shift 2
  until "$@" >/dev/null 2>&1; do
    kill -0 "$pid" 2>/dev/null || return 1
    tries=$(( tries + 1 ))
    [ "$tries" -ge "$limit" ] && return 1
    sleep 0.1
  done
}

# Every probe of the X server is bounded: a server that stopped serving
# must fail the wait, not hang it.
zephly_x() {
  timeout 10 "$@"
}

# Claims a display number for this run: ZEPHLY_DISPLAY_NUMBER, held by an
# flock on a file every run on the machine shares, open as long as the shell
# (and the servers it starts) live. Unlike X's own lock files, which name a
# process ID, such a lock means the same inside and outside a PID namespace.
zephly_claim_display() {
  local locks=/tmp/zephly-displays number fd
  mkdir -p -m 1777 "$locks" 2>/dev/null
  for number in $(seq 140 239); do
    [ -e "/tmp/.X$number-lock" ] || [ -e "/tmp/.X11-unix/X$number" ] && continue
    # (A redirection on exec itself would stay for the whole shell.)
    { exec {fd}>>"$locks/$number.lock"; } 2>/dev/null || continue
    if flock -n "$fd"; then
      ZEPHLY_DISPLAY_NUMBER=$number
      ZEPHLY_DISPLAY_LOCK_FD=$fd
      return 0
    fi
    exec {fd}>&-
  done
  return 1
}

# zephly_desktop_start WORKDIR [TRAY_LOOK...]: starts Xvfb on a display of
# its own, a private session bus and a tray on it; exports DISPLAY and
# DBUS_SESSION_BUS_ADDRESS. TRAY_LOOK replaces the tray's default look (an
# opaque light grey panel) with trayer options of the caller's, such as a
# dark panel. Returns 77 when Xvfb cannot run here, 1 when the tray did not
# come up (its log is shown).
zephly_desktop_start() {
  zephly_display_start "$1" || return $?
  zephly_tray_start "$@"
}

# zephly_xvfb_start WORKDIR: the display and its bus without a tray.
zephly_xvfb_start() {
  zephly_display_start "$@"
}

# zephly_display_start WORKDIR: Xvfb and a private session bus, no tray.
zephly_display_start() {
  local work="$1"
  if ! zephly_claim_display; then
    echo "desktop: no free display number" >&2
    return 1
  fi
  # -noreset: the server must not reset when its last client leaves (a
  # probe that disconnects would drop the tray's pending connection).
  : >"$work/display"
  Xvfb ":$ZEPHLY_DISPLAY_NUMBER" -displayfd 3 -noreset -screen 0 1024x768x24 -wr \
    -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  ZEPHLY_XVFB_PID=$!
  if ! zephly_wait_while_alive "$ZEPHLY_XVFB_PID" 30 test -s "$work/display"; then
    echo "desktop: Xvfb did not start:" >&2
    cat "$work/xvfb.log" >&2
    return 77
  fi
  export DISPLAY=":$ZEPHLY_DISPLAY_NUMBER"
  zephly_bus_start "$work"
}

# zephly_bus_start WORKDIR: a session bus of this run's own, so that no
# tray, notification service or watcher of the user's session takes part.
# Without dbus-daemon the address names no bus: the program sees none.
zephly_bus_start() {
  local work="$1"
  if ! command -v dbus-daemon >/dev/null 2>&1; then
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus"
    return 0
  fi
  : >"$work/bus"
  dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$work/bus" \
    >"$work/bus.log" 2>&1 &
  ZEPHLY_BUS_PID=$!
  if ! zephly_wait_while_alive "$ZEPHLY_BUS_PID" 30 test -s "$work/bus"; then
    echo "desktop: the session bus did not start:" >&2
    cat "$work/bus.log" >&2
    return 1
  fi
  DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$work/bus")
  export DBUS_SESSION_BUS_ADDRESS
}

# zephly_tray_start WORKDIR [TRAY_LOOK...]: an XEmbed tray (trayer) on the
# display, with the default look or the caller's trayer options.
zephly_tray_start() {
  local work="$1"
  shift
  local look=(--transparent false --tint 0xd6d6d6)
  [ $# -gt 0 ] && look=("$@")
  trayer --edge top --align right --widthtype request --height 24 --SetDockType true \
    "${look[@]}" >>"$work/trayer.log" 2>&1 &
  ZEPHLY_TRAY_PID=$!
  if ! zephly_wait_while_alive "$ZEPHLY_TRAY_PID" 30 zephly_tray_panel; then
    if kill -0 "$ZEPHLY_TRAY_PID" 2>/dev/null; then
      echo "desktop: the tray showed no panel within 30 s; its log:" >&2
    else
      echo "desktop: the tray ended before it showed its panel; its log:" >&2
    fi
    cat "$work/trayer.log" >&2
    return 1
  fi
}

# Ends the tray and waits until its panel is gone.
zephly_tray_stop() {
  [ -n "${ZEPHLY_TRAY_PID:-}" ] || return 0
  kill "$ZEPHLY_TRAY_PID" 2>/dev/null
  wait "$ZEPHLY_TRAY_PID" 2>/dev/null
  ZEPHLY_TRAY_PID=""
  zephly_wait_until 20 bash -c '! timeout 10 xwininfo -root -tree | grep -q "(\"panel\" \"trayer\")"'
}

# zephly_window_manager_start WORKDIR: starts openbox on the desktop and
# waits until it manages windows. Returns 77 when openbox is missing.
zephly_window_manager_start() {
  command -v openbox >/dev/null 2>&1 || return 77
  openbox --sm-disable >"$1/openbox.log" 2>&1 &
  ZEPHLY_WM_PID=$!
  if ! zephly_wait_while_alive "$ZEPHLY_WM_PID" 30 zephly_window_manager_running; then
    echo "desktop: openbox did not come up; its log:" >&2
    cat "$1/openbox.log" >&2
    return 1
  fi
}

# A window manager has put its check window on the root (EWMH).
zephly_window_manager_running() {
  zephly_x xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'
}

# zephly_window_manager_barrier: returns once the window manager has handled
# everything sent to it before (it answers requests in order): it is asked
# for one more desktop, and then for the number it had.
zephly_window_manager_barrier() {
  local count
  count=$(zephly_x xdotool get_num_desktops) || return 1
  zephly_x xdotool set_num_desktops $(( count + 1 ))
  zephly_wait_until 10 bash -c "[ \"\$(timeout 10 xdotool get_num_desktops)\" = $(( count + 1 )) ]" \
    || return 1
  zephly_x xdotool set_num_desktops "$count"
  zephly_wait_until 10 bash -c "[ \"\$(timeout 10 xdotool get_num_desktops)\" = $count ]"
}

# The window's frame extents: "LEFT RIGHT TOP BOTTOM" (0 0 0 0 unframed).
zephly_frame_extents() {
  local extents
  extents=$(zephly_x xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ',')
  echo "${extents:-0 0 0 0}"
}

# The top-level windows, bottom to top, as the window manager stacks them.
zephly_stacking() {
  zephly_x xprop -root _NET_CLIENT_LIST_STACKING | sed -n 's/.*# *//p' | tr -d ',' \
    | xargs -n1 printf '%d\n' 2>/dev/null
}

zephly_desktop_stop() {
  [ -n "${ZEPHLY_WM_PID:-}" ] && kill "$ZEPHLY_WM_PID" 2>/dev/null
  [ -n "${ZEPHLY_TRAY_PID:-}" ] && kill "$ZEPHLY_TRAY_PID" 2>/dev/null
  [ -n "${ZEPHLY_BUS_PID:-}" ] && kill "$ZEPHLY_BUS_PID" 2>/dev/null
  [ -n "${ZEPHLY_XVFB_PID:-}" ] && kill "$ZEPHLY_XVFB_PID" 2>/dev/null
  wait "${ZEPHLY_WM_PID:-}" "${ZEPHLY_TRAY_PID:-}" "${ZEPHLY_BUS_PID:-}" "${ZEPHLY_XVFB_PID:-}" 2>/dev/null
  ZEPHLY_WM_PID="" ZEPHLY_TRAY_PID="" ZEPHLY_BUS_PID="" ZEPHLY_XVFB_PID=""
  if [ -n "${ZEPHLY_DISPLAY_LOCK_FD:-}" ]; then
    exec {ZEPHLY_DISPLAY_LOCK_FD}>&-
    ZEPHLY_DISPLAY_LOCK_FD=""
  fi
}

# The tray's panel window (trayer's "panel"). (awk reads to the end: a
# pipe it left early would fail the probe under pipefail.)
zephly_tray_panel() {
  zephly_x xwininfo -root -tree \
    | awk '/"panel": \("panel" "trayer"\)/ && !found { print $1; found = 1 }' | grep .
}

# The icon that zephly placed in the tray.
zephly_tray_icon() {
  local panel
  panel=$(zephly_tray_panel) || return 1
  zephly_x xwininfo -tree -id "$panel" | awk '/\("zephly" / && !found { print $1; found = 1 }' \
    | grep .
}

# zephly_thread_wakeups PID NAME: how often the threads of PID named NAME
# have gone to sleep of their own (each sleep ends in a wake-up).
zephly_thread_wakeups() {
  local task total=0 count
  for task in /proc/"$1"/task/*; do
    [ "$(cat "$task/comm" 2>/dev/null)" = "$2" ] || continue
    count=$(awk '/^voluntary_ctxt_switches:/ { print $2 }' "$task/status" 2>/dev/null)
    total=$(( total + ${count:-0} ))
  done
  echo "$total"
}

# A shown top-level window by its title.
zephly_window() {
  zephly_x xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1 | grep .
}

zephly_visible_windows() {
  zephly_x xdotool search --onlyvisible --classname '^zephly$' 2>/dev/null | sort
}

# zephly_tray_menu N: opens the tray menu with a right click and chooses its
# N-th item (1 "Show Settings", 2 "About Zephly Updater", 3 "Quit").
zephly_tray_menu_open() {
  local icon before attempt
  before=$(zephly_visible_windows)
  # Qt drops a press that comes while it is still closing the last popup (a
  # person is never that quick), so the click is repeated a few times, each
  # after a pause, until the menu shows. The menu is the zephly window that
  # was not there before.
  for attempt in 1 2 3 4 5; do
    sleep 0.3
    # Looked up for each click: the tray may embed the icon anew.
    zephly_wait_until 10 zephly_tray_icon || return 1
    icon=$(zephly_tray_icon) || continue
    zephly_x xdotool mousemove --window "$icon" 8 8 click 3
    if zephly_wait_until 2 bash -c '[ -n "$(comm -13 <(echo "$1") <(timeout 10 xdotool search --onlyvisible --classname "^zephly\$" 2>/dev/null | sort))" ]' _ "$before"; then
      return 0
    fi
  done
  return 1
}

zephly_tray_menu() {
  local step
  zephly_tray_menu_open || return 1
  for step in $(seq "$1"); do zephly_x xdotool key Down; done
  zephly_x xdotool key Return
}

# zephly_click WINDOW X Y: a primary click at window coordinates.
zephly_click() {
  zephly_x xdotool mousemove --window "$1" "$2" "$3" click 1
}

# The window's client area on the screen: "X Y WIDTH HEIGHT".
zephly_window_geometry() {
  zephly_x xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
    /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}'
}
