#!/usr/bin/env bash
# Zephly side by side with its floors, in one run inside a private network
# namespace (tests/e2e/netns-run) against the reference service: zephly
# headless and with the Qt display (on Xvfb with a tray, scripts/lib/
# desktop.sh), the floor client (benchmarks/floor_client.c, the same request
# bytes) and the floor of a tray icon (benchmarks/tray_floor.cpp). The
# figures and how they are taken: benchmarks/side_by_side.py and
# docs/performance.md. Needs build/default with Qt (scripts/test).
#
# usage: benchmarks/side_by_side.sh [--rounds N] [--idle SECONDS] [--hosts N]
#   defaults: 11 rounds, 60 s of idle, 1000 hosts; e.g. --rounds 3 --idle 5
#   for a quick run.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# The runner's word is checked, not taken (netns-run --isolated).
if [ "${ZEPHLY_NETNS:-}" != 1 ] || ! "$root/tests/e2e/netns-run" --isolated >/dev/null; then
  source "$root/scripts/lib/setup.sh"
  server_name=$(zephly_build_server_name "${ZEPHLY_BUILD_DIR:-$root/build/default}")
  exec "$root/tests/e2e/netns-run" --server-name "$server_name" -- \
    bash "${BASH_SOURCE[0]}" "$@"
fi

# shellcheck source=../scripts/lib/desktop.sh
. "$root/scripts/lib/desktop.sh"
work="$(mktemp -d /tmp/zephly-side-XXXXXX)"
trap 'zephly_desktop_stop; rm -rf "$work"' EXIT

desktop=0
missing=$(zephly_desktop_missing)
if [ -z "$missing" ] && zephly_desktop_start "$work"; then
  desktop=1
else
  echo "side_by_side: no desktop (${missing:-it did not start}); the Qt figures are left out" >&2
fi

python3 "$root/benchmarks/side_by_side.py" --build "${ZEPHLY_BUILD_DIR:-$root/build/default}" \
  --work "$work" --desktop "$desktop" "$@"
