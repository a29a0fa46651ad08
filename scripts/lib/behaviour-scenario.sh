#!/usr/bin/env bash
# One user's session with the programs of one build, run inside
# tests/e2e/netns-run: the hosts tool adds, edits, lists and removes hosts
# and sets the delay, then the program runs headless through its first pass
# and is asked to quit. Everything a user or the service can see is written
# to OUT: each command's standard output, standard error and exit status,
# the settings file after each step, and every request the service received
# with its port. scripts/compare-builds runs it for two builds and diffs.
#   behaviour-scenario.sh BIN_DIR OUT
set -euo pipefail
bin="$(realpath "$1")"
out="$2"
mkdir -p "$out"
work="$(mktemp -d /tmp/zephly-behaviour-XXXXXX)"
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" ZEPHLY_DISPLAY=headless
mkdir -p "$HOME" "$XDG_CONFIG_HOME"
unset DISPLAY WAYLAND_DISPLAY
settings="$XDG_CONFIG_HOME/Zephly_Client_Settings"

# A good account, one whose password the service refuses, and a group.
cat >"$ZEPHLY_SERVICE_CONFIG" <<'JSON'
{"accounts": [{"login": "home%40example.com", "password": "pw-home", "code": "1"},
              {"login": "shop%40example.com", "password": "right", "code": "1"},
              {"login": "team%40example.com", "password": "pw-team", "code": "1"}],
 "echo_address": "203.0.113.7"}
JSON

step=0
# run NAME STDIN COMMAND...: records the command's outputs and status, and
# the settings file as it is afterwards.
run() {
  local name="$1" input="$2"
  shift 2
  step=$((step + 1))
  local prefix
  prefix="$out/$(printf '%02d' "$step")-$name"
  local status=0
  printf '%s' "$input" | "$@" >"$prefix.out" 2>"$prefix.err" || status=$?
  echo "$status" >"$prefix.status"
  if [ -e "$settings" ]; then
    od -An -tx1 -v "$settings" >"$prefix.settings"
    stat -c '%a' "$settings" >>"$prefix.settings"
  fi
}

hosts="$bin/zephly-hosts"
run help "" "$hosts" --help
run list-empty "" "$hosts" list
run add-home "pw-home" "$hosts" add --login home@example.com --password-stdin \
  --hostname home --domain example.org
run add-shop "wrong" "$hosts" add --login shop@example.com --password-stdin \
  --hostname shop --domain example.net --proxy
run add-team "pw-team" "$hosts" add --login team@example.com --password-stdin \
  --group team --nat --proxy
run add-gone "x" "$hosts" add --login gone@example.com --password-stdin \
  --hostname gone --domain example.com
run edit "" "$hosts" edit 1 --hostname house --no-proxy
run edit-back "" "$hosts" edit 1 --hostname home
run remove "" "$hosts" remove 4
run delay "" "$hosts" delay 90
run delay-bad "" "$hosts" delay 0
run add-bad "" "$hosts" add --login x --hostname h
run list "" "$hosts" list
run program-help "" "$bin/zephly" --help

# The program's first pass: three hosts, two lines each on standard output.
"$bin/zephly" >"$work/program.out" 2>"$work/program.err" &
program=$!
for _ in $(seq 1 400); do
  [ "$(wc -l <"$work/program.out")" -ge 6 ] && break
  kill -0 "$program" 2>/dev/null || break
  sleep 0.05
done
run second-start "" "$bin/zephly"
run quit "" "$bin/zephly-msgsend" application/x-vnd.Orsek-ZephlyUpdater _QRQ
status=0
wait "$program" || status=$?
step=$((step + 1))
cp "$work/program.out" "$out/$(printf '%02d' "$step")-program.out"
cp "$work/program.err" "$out/$(printf '%02d' "$step")-program.err"
echo "$status" >"$out/$(printf '%02d' "$step")-program.status"
od -An -tx1 -v "$settings" >"$out/$(printf '%02d' "$step")-program.settings"

# The requests in the order they came, with the port and the exact bytes.
python3 - "$ZEPHLY_SERVICE_LOG" >"$out/requests" <<'PY'
import json, sys
for line in open(sys.argv[1], encoding="ascii"):
    entry = json.loads(line)
    print(entry["port"], entry["outcome"], entry["raw_hex"])
PY
