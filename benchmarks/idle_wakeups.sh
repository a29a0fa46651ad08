#!/usr/bin/env bash
# Counts the context switches of every thread of a process that should be
# idle: runs PROGRAM (default: the settings window idle program of the default
# build), waits for its "ready <pid>" line, reads voluntary and involuntary
# context switches from /proc/<pid>/task/*/status, waits SECONDS (default 60),
# reads them again and prints the difference per thread and in total.
#   benchmarks/idle_wakeups.sh [SECONDS] [PROGRAM]
set -euo pipefail

period=${1:-60}
program=${2:-"$(dirname "$0")/../build/default/bin/settings_window_idle"}

snapshot() {
	local pid=$1 task
	for task in /proc/"$pid"/task/*; do
		printf '%s %s %s %s\n' "${task##*/}" "$(tr ' ' '_' < "$task/comm")" \
			"$(awk '/^voluntary_ctxt_switches/ {print $2}' "$task/status")" \
			"$(awk '/^nonvoluntary_ctxt_switches/ {print $2}' "$task/status")"
	done | sort
}

coproc IDLE { exec "$program" 2>/dev/null; }
pid=""
while read -r line <&"${IDLE[0]}"; do
	case $line in
		ready\ *) pid=${line#ready }; break ;;
	esac
done
if [[ -z $pid ]]; then
	echo "the program did not get ready" >&2
	exit 1
fi

before=$(snapshot "$pid")
sleep "$period"
after=$(snapshot "$pid")

echo "context switches of process $pid over ${period} s (voluntary, involuntary):"
join <(echo "$before") <(echo "$after") | awk '
	{ dv = $6 - $3; dn = $7 - $4; tv += dv; tn += dn
	  printf "  %-8s %-16s %6d %6d\n", $1, $2, dv, dn }
	END { printf "  total                     %6d %6d\n", tv, tn }'

exec {IDLE[1]}>&-
wait "$IDLE_PID" || true
