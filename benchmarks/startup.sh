#!/usr/bin/env bash
# Start-up and memory of the zephly program, headless, with two hosts (one
# behind NAT), against the reference service inside a private network
# namespace (tests/e2e/netns-run):
#   - peak resident memory, from /usr/bin/time -v, over a run that has
#     finished its first update pass;
#   - the time from exec to the first request reaching the service: the
#     launcher stamps the clock just before it execs the program, the
#     service's request log stamps each request it receives.
# Prints every run and the medians. Needs build/default (scripts/test).
#
# usage: benchmarks/startup.sh [RUNS]   (default 9)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ZEPHLY_BUILD_DIR:-$root/build/default}"
runs="${1:-9}"

# The runner's word is checked, not taken (netns-run --isolated).
if [ "${ZEPHLY_NETNS:-}" != 1 ] || ! "$root/tests/e2e/netns-run" --isolated >/dev/null; then
  source "$root/scripts/lib/setup.sh"
  server_name=$(zephly_build_server_name "$build")
  exec "$root/tests/e2e/netns-run" --server-name "$server_name" -- \
    bash "${BASH_SOURCE[0]}" "$runs"
fi

zephly="$build/bin/zephly"
writer="$build/bin/two_host_settings"
for program in "$zephly" "$writer" /usr/bin/time; do
  [ -x "$program" ] || { echo "startup.sh: $program is missing (build first)" >&2; exit 1; }
done

cat > "$ZEPHLY_SERVICE_CONFIG" <<'JSON'
{"accounts": [{"login": "local@example.com", "password": "pw-home", "code": "1"},
              {"login": "nat@example.com", "password": "pw-office", "code": "1"}],
 "echo_address": "203.0.113.7"}
JSON
sleep 0.5  # the service reads its configuration when the file changes

work="$(mktemp -d /tmp/zephly-startup-XXXXXX)"
trap 'rm -rf "$work"' EXIT

# Runs the program once; prints "<first-request latency ms> <peak RSS kB>".
one_run() {
  local dir="$work/run$1"
  mkdir -p "$dir/config"
  XDG_CONFIG_HOME="$dir/config" "$writer"
  local lines_before
  lines_before=$(wc -l < "$ZEPHLY_SERVICE_LOG")

  # Latency: stamp, then exec the program itself (nothing in between).
  XDG_CONFIG_HOME="$dir/config" ZEPHLY_DISPLAY=headless python3 -c '
import os, sys, time
with open(sys.argv[1], "w") as stamp:
    stamp.write(repr(time.time()))
os.execv(sys.argv[2], [sys.argv[2]])' "$dir/stamp" "$zephly" > "$dir/out" &
  local pid=$!
  for _ in $(seq 400); do
    [ "$(wc -l < "$ZEPHLY_SERVICE_LOG")" -ge $((lines_before + 3)) ] && break
    sleep 0.05
  done
  kill -TERM "$pid"; wait "$pid" || true
  local latency
  latency=$(python3 - "$dir/stamp" "$ZEPHLY_SERVICE_LOG" "$lines_before" <<'PY'
import json, sys
start = float(open(sys.argv[1]).read())
entries = [json.loads(line) for line in open(sys.argv[2]).read().splitlines()[int(sys.argv[3]):]]
print("%.2f" % ((entries[0]["time"] - start) * 1000) if entries else "nan")
PY
)

  # Memory: the same start under /usr/bin/time, ended after its first pass.
  lines_before=$(wc -l < "$ZEPHLY_SERVICE_LOG")
  XDG_CONFIG_HOME="$dir/config" ZEPHLY_DISPLAY=headless \
    /usr/bin/time -v -o "$dir/time" "$zephly" > /dev/null &
  local timer=$!
  for _ in $(seq 400); do
    [ "$(wc -l < "$ZEPHLY_SERVICE_LOG")" -ge $((lines_before + 3)) ] && break
    sleep 0.05
  done
  sleep 0.2
  pkill -TERM -P "$timer" || true
  wait "$timer" || true
  local rss
  rss=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$dir/time")
  echo "$latency $rss"
}

results=()
for run in $(seq "$runs"); do
  result=$(one_run "$run")
  echo "run $run: first request after ${result% *} ms, peak RSS ${result#* } kB"
  results+=("$result")
done
printf '%s\n' "${results[@]}" | python3 -c '
import statistics, sys
rows = [line.split() for line in sys.stdin if line.strip()]
latencies = [float(r[0]) for r in rows if r[0] != "nan"]
rss = [int(r[1]) for r in rows]
print("median: first request after %s ms, peak RSS %d kB (%.2f MB)" % (
    "%.2f" % statistics.median(latencies) if latencies else "n/a",
    statistics.median(rss), statistics.median(rss) / 1024))'
