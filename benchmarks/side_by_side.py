#!/usr/bin/env python3
"""The measurements of benchmarks/side_by_side.sh, which runs this inside a
private network namespace (tests/e2e/netns-run) with the reference service on
loopback and, when it could start one, an Xvfb desktop with a tray.

Programs, interleaved in every round:
  zephly      headless (ZEPHLY_DISPLAY=headless) and with Qt (ZEPHLY_DISPLAY=qt)
  floor       benchmarks/floor_client.c, sending the bytes zephly sent
  tray floor  benchmarks/tray_floor.cpp, one Qt tray icon and nothing else

Figures:
  exec -> first request  the launcher stamps the clock just before it spawns
                         the program; the service stamps each request
  CPU, one-host pass     user + system time of the whole process (wait4),
                         which is ended as soon as its pass is done
  1,000-host pass        wall time from the first request to the last one
                         at the service, and the process's CPU as above
  VmHWM, PSS             /proc/PID/status and smaps_rollup once the one-host
                         pass is done
  exec -> tray icon      until the icon's window is reparented into the tray
                         panel's tree (benchmarks/tray_watch.c, X events)
  idle wake-ups          context switches of every thread over the idle
                         window, after the first pass
  address change         the default-route link's address moves
                         (192.0.2.10 -> .11); until the update with the new
                         address reaches the service
Benchmarks measure; they never assert.
"""
import argparse
import json
import os
import resource
import select
import signal
import statistics
import subprocess
import sys
import time

# The build's service name, which the runner (tests/e2e/netns-run) maps to its service.
SERVER = os.environ.get("ZEPHLY_SERVER_NAME", "")
LOG = os.environ.get("ZEPHLY_SERVICE_LOG", "")
CONFIG = os.environ.get("ZEPHLY_SERVICE_CONFIG", "")


def parse_args():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--desktop", type=int, default=0)
    parser.add_argument("--rounds", type=int, default=11)
    parser.add_argument("--idle", type=float, default=60.0)
    parser.add_argument("--hosts", type=int, default=1000)
    return parser.parse_args()


class Service:
    """The reference service's request log, read from where it was left."""

    def __init__(self):
        self.mark()

    def mark(self):
        # Each look reads and parses only what was added since the last one:
        # the harness's polls must cost little while a program is timed.
        self.offset = os.path.getsize(LOG)
        self.found = []
        self.partial = b""

    def read_new(self):
        with open(LOG, "rb") as log:
            log.seek(self.offset)
            data = log.read()
        self.offset += len(data)
        lines = (self.partial + data).split(b"\n")
        self.partial = lines[-1]
        self.found.extend(json.loads(line) for line in lines[:-1] if line.strip())

    def entries(self):
        self.read_new()
        return list(self.found)

    def wait_for(self, count, limit=120.0):
        give_up = time.time() + limit
        while True:
            self.read_new()
            if len(self.found) >= count or time.time() > give_up:
                return list(self.found)
            time.sleep(0.0005)


def configure_service(hosts):
    accounts = [{"login": "user%d@example.com" % i, "password": "pw-%d" % i, "code": "1"}
                for i in range(1, hosts + 1)]
    with open(CONFIG, "w") as config:
        json.dump({"accounts": accounts, "echo_address": "203.0.113.7"}, config)
    time.sleep(0.5)  # the service reads its configuration when the file changes


def write_settings(build, directory, hosts):
    os.makedirs(directory, exist_ok=True)
    env = dict(os.environ, XDG_CONFIG_HOME=directory)
    subprocess.run([os.path.join(build, "bin", "many_host_settings"), str(hosts)],
                   env=env, check=True)


def spawn(argv, env, stdin=None, stdout=None):
    """Stamps the clock, then spawns; returns (pid, stamp)."""
    file_actions = []
    if stdin is not None:
        file_actions.append((os.POSIX_SPAWN_DUP2, stdin, 0))
    if stdout is not None:
        file_actions.append((os.POSIX_SPAWN_DUP2, stdout, 1))
    stamp = time.time()
    pid = os.posix_spawn(argv[0], argv, env, file_actions=file_actions)
    return pid, stamp


def end(pid, sig=signal.SIGTERM):
    """Ends the process; its CPU time (user + system) in ms."""
    if sig is not None:
        try:
            os.kill(pid, sig)
        except ProcessLookupError:
            pass
    _, status, usage = os.wait4(pid, 0)
    # A figure of a run that crashed is no figure: say so where it is seen.
    if os.WIFSIGNALED(status) and os.WTERMSIG(status) != sig:
        print("side_by_side: process %d ended by signal %d" % (pid, os.WTERMSIG(status)),
              file=sys.stderr)
    elif os.WIFEXITED(status) and os.WEXITSTATUS(status) != 0:
        print("side_by_side: process %d exited with %d" % (pid, os.WEXITSTATUS(status)),
              file=sys.stderr)
    return (usage.ru_utime + usage.ru_stime) * 1000.0


def memory(pid):
    """(VmHWM kB, PSS kB) of a live process."""
    hwm = pss = float("nan")
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("VmHWM:"):
                hwm = int(line.split()[1])
    with open("/proc/%d/smaps_rollup" % pid) as rollup:
        for line in rollup:
            if line.startswith("Pss:"):
                pss = int(line.split()[1])
    return hwm, pss


def context_switches(pid):
    total = 0
    for task in os.listdir("/proc/%d/task" % pid):
        with open("/proc/%d/task/%s/status" % (pid, task)) as status:
            for line in status:
                if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                    total += int(line.split()[1])
    return total


def tray_panel():
    """The window id of the tray's panel (trayer's "panel"), or None."""
    tree = subprocess.run(["xwininfo", "-root", "-tree"], capture_output=True, text=True,
                          timeout=10).stdout
    for line in tree.splitlines():
        if '"panel": ("panel" "trayer")' in line:
            return line.split()[0]
    return None


class TrayWatch:
    """benchmarks/tray_watch.c on the panel: the wall-clock time at which a
    window of the class docks, from X events rather than polls."""

    def __init__(self, build, panel, class_name):
        self.process = subprocess.Popen([os.path.join(build, "bin", "tray_watch"), panel,
                                         class_name], stdout=subprocess.PIPE, text=True)
        self.ready = self.process.stdout.readline().strip() == "ready"

    def docked(self, limit=60.0):
        """The time it docked, or None."""
        readable, _, _ = select.select([self.process.stdout], [], [], limit)
        line = self.process.stdout.readline() if readable else ""
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait()
        words = line.split()
        return float(words[1]) if len(words) == 2 and words[0] == "docked" else None


def wait_for_output(path, text, limit=60.0):
    give_up = time.time() + limit
    while time.time() < give_up:
        with open(path, "rb") as out:
            if text in out.read():
                return True
        time.sleep(0.0005)
    return False


class Runner:
    def __init__(self, args):
        self.args = args
        self.build = args.build
        self.zephly = os.path.join(self.build, "bin", "zephly")
        self.floor = os.path.join(self.build, "bin", "floor_client")
        self.tray_floor = os.path.join(self.build, "bin", "tray_floor")
        self.service = Service()
        self.one = os.path.join(args.work, "one")
        self.many = os.path.join(args.work, "many")
        self.runs = 0
        self.panel = tray_panel() if args.desktop == 1 else None

    def env(self, settings, display):
        env = dict(os.environ, XDG_CONFIG_HOME=settings, ZEPHLY_DISPLAY=display)
        # A private roster for every run: a single-launch program must not
        # find the last one still registered.
        self.runs += 1
        runtime = os.path.join(self.args.work, "run%d" % self.runs)
        os.makedirs(runtime, mode=0o700)
        env["XDG_RUNTIME_DIR"] = runtime
        return env

    def zephly_pass(self, settings, display, requests, want_icon=False):
        """One start of zephly until `requests` updates reached the service
        (and, with want_icon, its tray icon is shown)."""
        out_path = os.path.join(self.args.work, "out%d" % (self.runs + 1))
        out = os.open(out_path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600)
        self.service.mark()
        watch = TrayWatch(self.build, self.panel, "zephly") if want_icon else None
        pid, stamp = spawn([self.zephly], self.env(settings, display), stdout=out)
        os.close(out)
        # The icon first: the service stamps each request itself, and a poll
        # of its log while the icon comes would take processor time from the
        # program being timed, which the tray floor's run does not lose.
        icon = watch.docked() if watch is not None and watch.ready else None
        entries = self.service.wait_for(requests)
        # The pass ends with the last reply's message on standard output.
        wait_for_output(out_path, b"Update Successful!\n" if requests == 1 else b"\n")
        hwm, pss = memory(pid)
        cpu = end(pid)
        first = entries[0]["time"] - stamp if entries else float("nan")
        span = entries[-1]["time"] - entries[0]["time"] if entries else float("nan")
        return {"first": first * 1000, "cpu": cpu, "span": span * 1000, "hwm": hwm, "pss": pss,
                "icon": (icon - stamp) * 1000 if icon else float("nan"),
                "raw": [bytes.fromhex(e["raw_hex"]) for e in entries]}

    def floor_pass(self, requests_file, count):
        self.service.mark()
        reader, writer = os.pipe()
        hold_reader, hold_writer = os.pipe()
        pid, stamp = spawn([self.floor, SERVER, "80", requests_file, "--hold"], dict(os.environ),
                           stdin=hold_reader, stdout=writer)
        os.close(writer)
        os.close(hold_reader)
        os.read(reader, 16)  # "done"
        entries = self.service.wait_for(count)
        hwm, pss = memory(pid)
        os.close(hold_writer)
        cpu = end(pid, None)
        os.close(reader)
        first = entries[0]["time"] - stamp if entries else float("nan")
        span = entries[-1]["time"] - entries[0]["time"] if entries else float("nan")
        return {"first": first * 1000, "cpu": cpu, "span": span * 1000, "hwm": hwm, "pss": pss,
                "raw": [bytes.fromhex(e["raw_hex"]) for e in entries]}

    def tray_floor_icon(self):
        watch = TrayWatch(self.build, self.panel, "tray_floor")
        pid, stamp = spawn([self.tray_floor], dict(os.environ))
        docked = watch.docked() if watch.ready else None
        end(pid)
        return (docked - stamp) * 1000 if docked else float("nan")

    def address_change(self):
        """From moving the link's address to the update carrying it."""
        out = os.open(os.devnull, os.O_WRONLY)
        self.service.mark()
        pid, _ = spawn([self.zephly], self.env(self.one, "headless"), stdout=out)
        os.close(out)
        self.service.wait_for(1)
        results = []
        for old, new in (("192.0.2.10", "192.0.2.11"), ("192.0.2.11", "192.0.2.10")):
            self.service.mark()
            stamp = time.time()
            move_address(new)
            found = self.service.wait_for(1, limit=30)
            ok = found and ("ip=%s " % new) in found[0]["raw"]
            results.append((found[0]["time"] - stamp) * 1000 if ok else float("nan"))
        end(pid)
        return results

    def idle(self, display):
        """Context switches of a zephly that has done its pass, over the idle
        window."""
        out = os.open(os.devnull, os.O_WRONLY)
        self.service.mark()
        pid, _ = spawn([self.zephly], self.env(self.one, display), stdout=out)
        os.close(out)
        self.service.wait_for(1)
        time.sleep(1.0)  # the pass's own tail (reply, print, sleep) settles
        before = context_switches(pid)
        time.sleep(self.args.idle)
        after = context_switches(pid)
        end(pid)
        return after - before


def move_address(address):
    for command in (["ip", "addr", "flush", "dev", "zephly0"],
                    ["ip", "addr", "add", address + "/24", "dev", "zephly0"],
                    ["ip", "route", "add", "default", "via", "192.0.2.1", "dev", "zephly0"]):
        subprocess.run(command, check=True)


def write_requests(path, raws):
    with open(path, "wb") as out:
        for raw in raws:
            out.write(b"%d\n" % len(raw))
            out.write(raw)


def median(values):
    values = [v for v in values if v == v]
    return statistics.median(values) if values else float("nan")


def main():
    args = parse_args()
    runner = Runner(args)
    configure_service(args.hosts)
    write_settings(runner.build, runner.one, 1)
    write_settings(runner.build, runner.many, args.hosts)
    qt = runner.panel is not None and os.path.exists(runner.tray_floor) and os.path.exists(
        os.path.join(runner.build, "bin", "tray_watch"))

    # The floor sends what zephly sent: one warm-up pass of each settings
    # file gives the bytes.
    one_raw = runner.zephly_pass(runner.one, "headless", 1)["raw"]
    many_raw = runner.zephly_pass(runner.many, "headless", args.hosts)["raw"]
    one_file = os.path.join(args.work, "one.requests")
    many_file = os.path.join(args.work, "many.requests")
    write_requests(one_file, one_raw[:1])
    write_requests(many_file, many_raw)

    rows = {name: [] for name in ("headless", "qt", "floor", "many", "floor_many")}
    icons = {"qt": [], "tray_floor": []}
    changes = []
    for round_number in range(1, args.rounds + 1):
        rows["headless"].append(runner.zephly_pass(runner.one, "headless", 1))
        rows["floor"].append(runner.floor_pass(one_file, 1))
        if qt:
            result = runner.zephly_pass(runner.one, "qt", 1, want_icon=True)
            rows["qt"].append(result)
            icons["qt"].append(result["icon"])
            icons["tray_floor"].append(runner.tray_floor_icon())
        rows["many"].append(runner.zephly_pass(runner.many, "headless", args.hosts))
        rows["floor_many"].append(runner.floor_pass(many_file, args.hosts))
        changes.extend(runner.address_change())
        print("round %d: first request headless %.2f, Qt %s, floor %.2f ms" % (
            round_number, rows["headless"][-1]["first"],
            "%.2f" % rows["qt"][-1]["first"] if qt else "-", rows["floor"][-1]["first"]),
            file=sys.stderr)

    idle_headless = runner.idle("headless")
    idle_qt = runner.idle("qt") if qt else float("nan")

    def m(name, key):
        return median([row[key] for row in rows[name]])

    same_bytes = all(row["raw"] == one_raw[:1] for row in rows["floor"]) and all(
        row["raw"] == many_raw for row in rows["floor_many"])
    print()
    print("Medians of %d rounds (ms, kB):" % args.rounds)
    print()
    print("| figure | zephly headless | zephly Qt | floor client | tray floor |")
    print("|---|---|---|---|---|")
    print("| exec → first request | %.2f | %.2f | %.2f | |" % (
        m("headless", "first"), m("qt", "first"), m("floor", "first")))
    print("| CPU, one-host pass | %.2f | %.2f | %.2f | |" % (
        m("headless", "cpu"), m("qt", "cpu"), m("floor", "cpu")))
    print("| %d-host pass, wall | %.1f | | %.1f | |" % (
        args.hosts, m("many", "span"), m("floor_many", "span")))
    print("| %d-host pass, CPU | %.1f | | %.1f | |" % (
        args.hosts, m("many", "cpu"), m("floor_many", "cpu")))
    print("| VmHWM, one host | %d | %s | %d | |" % (
        m("headless", "hwm"), "%d" % m("qt", "hwm") if qt else "", m("floor", "hwm")))
    print("| PSS, one host | %d | %s | %d | |" % (
        m("headless", "pss"), "%d" % m("qt", "pss") if qt else "", m("floor", "pss")))
    print("| exec → tray icon | | %.1f | | %.1f |" % (
        median(icons["qt"]), median(icons["tray_floor"])))
    print("| idle context switches over %g s | %d | %s | | |" % (
        args.idle, idle_headless, "%d" % idle_qt if qt else ""))
    print("| address change → request | %.0f | | | |" % median(changes))
    print()
    print("Ratios: %d-host wall %.2f x floor, CPU %.2f x floor; Qt first request %+.2f ms "
          "against headless; tray icon %.2f x tray floor; one-host CPU %.1f x floor" % (
              args.hosts, m("many", "span") / m("floor_many", "span"),
              m("many", "cpu") / m("floor_many", "cpu"),
              m("qt", "first") - m("headless", "first"),
              median(icons["qt"]) / median(icons["tray_floor"]),
              m("headless", "cpu") / m("floor", "cpu")))
    # Each round's own ratio, of runs made one right after the other: what
    # drifts over the minutes of a run (the machine's other load) cancels.
    def paired(ours, floors):
        ratios = sorted(a / b for a, b in zip(ours, floors) if a == a and b == b and b > 0)
        if not ratios:
            return "-"
        return "%.2f (%.2f-%.2f)" % (median(ratios), ratios[0], ratios[-1])
    print("Per round (median, range): %d-host wall %s, CPU %s; tray icon %s" % (
        args.hosts,
        paired([row["span"] for row in rows["many"]], [row["span"] for row in rows["floor_many"]]),
        paired([row["cpu"] for row in rows["many"]], [row["cpu"] for row in rows["floor_many"]]),
        paired(icons["qt"], icons["tray_floor"]) if qt else "-"))
    print("Address changes: worst %.0f ms of %d" % (
        max([c for c in changes if c == c] or [float("nan")]), len(changes)))
    print("The floor sent zephly's bytes: %s" % ("yes" if same_bytes else "NO"))


if __name__ == "__main__":
    main()
