# A throw-away X desktop for tests and screenshots: Xvfb with an XEmbed tray
# (trayer), and helpers that find and drive Zephly's windows with xdotool.
# Sourced, not run. Every helper waits with a generous bound, never a fixed
# sleep, and fails (non-zero) when the bound runs out.

ZEPHLY_DESKTOP_TOOLS=(Xvfb xdotool xwininfo trayer)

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

# zephly_desktop_start WORKDIR: starts Xvfb on a free display and a tray on
# it; exports DISPLAY. Returns non-zero when Xvfb cannot run here.
zephly_desktop_start() {
  local work="$1"
  : >"$work/display"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -wr -nolisten tcp 3>"$work/display" \
    >"$work/xvfb.log" 2>&1 &
  ZEPHLY_XVFB_PID=$!
  if ! zephly_wait_until 20 test -s "$work/display"; then
    echo "desktop: Xvfb did not start:" >&2
    cat "$work/xvfb.log" >&2
    return 1
  fi
  export DISPLAY=":$(head -n1 "$work/display")"
  trayer --edge top --align right --widthtype request --height 24 --SetDockType true \
    --transparent false --tint 0xd6d6d6 >"$work/trayer.log" 2>&1 &
  ZEPHLY_TRAY_PID=$!
  zephly_wait_until 20 zephly_tray_panel || { echo "desktop: no tray" >&2; return 1; }
}

zephly_desktop_stop() {
  [ -n "${ZEPHLY_TRAY_PID:-}" ] && kill "$ZEPHLY_TRAY_PID" 2>/dev/null
  [ -n "${ZEPHLY_XVFB_PID:-}" ] && kill "$ZEPHLY_XVFB_PID" 2>/dev/null
  wait "${ZEPHLY_TRAY_PID:-}" "${ZEPHLY_XVFB_PID:-}" 2>/dev/null
  ZEPHLY_TRAY_PID="" ZEPHLY_XVFB_PID=""
}

# The tray's panel window (trayer's "panel").
zephly_tray_panel() {
  xwininfo -root -tree | awk '/"panel": \("panel" "trayer"\)/ { print $1; exit }' | grep .
}

# The icon that zephly placed in the tray.
zephly_tray_icon() {
  local panel
  panel=$(zephly_tray_panel) || return 1
  xwininfo -tree -id "$panel" | awk '/\("zephly" / { print $1; exit }' | grep .
}

# A shown top-level window by its title.
zephly_window() {
  xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1 | grep .
}

zephly_visible_windows() {
  xdotool search --onlyvisible --classname '^zephly$' 2>/dev/null | sort
}

# zephly_tray_menu N: opens the tray menu with a right click and chooses its
# N-th item (1 "Show Settings", 2 "About Zephly Updater", 3 "Quit").
zephly_tray_menu_open() {
  local icon before attempt
  icon=$(zephly_tray_icon) || return 1
  before=$(zephly_visible_windows)
  # Qt drops a press that comes while it is still closing the last popup (a
  # person is never that quick), so the click is repeated a few times, each
  # after a pause, until the menu shows. The menu is the zephly window that
  # was not there before.
  for attempt in 1 2 3 4 5; do
    sleep 0.3
    xdotool mousemove --window "$icon" 8 8 click 3
    if zephly_wait_until 2 bash -c '[ -n "$(comm -13 <(echo "$1") <(xdotool search --onlyvisible --classname "^zephly\$" 2>/dev/null | sort))" ]' _ "$before"; then
      return 0
    fi
  done
  return 1
}

zephly_tray_menu() {
  local step
  zephly_tray_menu_open || return 1
  for step in $(seq "$1"); do xdotool key Down; done
  xdotool key Return
}

# zephly_click WINDOW X Y: a primary click at window coordinates.
zephly_click() {
  xdotool mousemove --window "$1" "$2" "$3" click 1
}

# The window's client area on the screen: "X Y WIDTH HEIGHT".
zephly_window_geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
    /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}'
}
