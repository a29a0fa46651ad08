#!/usr/bin/env python3
"""Reference dynamic-DNS service for Zephly Updater's tests and demo.

It speaks exactly the client's request form and nothing else:

    GET http://<server>/ip.php HTTP/1.0\\n
    User-Agent: <agent>\\n
    \\n

    GET http://<server>/update.php?username=U&pass=P&host=H.D&ip=A HTTP/1.0\\n
    (or ...&pass=P&groupname=G&ip=A ...)
    User-Agent: <agent>\\n
    \\n

Every line ends in a single line feed; the request line carries the absolute
form; the only header is User-Agent; values are percent-encoded with
upper-case digits and nothing but unreserved characters left plain. Anything
else is answered with 400.

Replies are HTTP/1.0 with CRLF line ends. The body is one line without a
line feed, so it is the reply's last line:
  /ip.php      the address: --echo-address, else the client's own address
  /update.php  "status:" followed by the account's code; the client skips
               the seven characters "status:" and reads the code after them

Accounts come from --account LOGIN:PASSWORD:CODE (each part percent-decoded)
or from --config FILE, a JSON object read again whenever the file changes and
then replacing the command line's settings:
  {"accounts": [{"login": "<pct>", "password": "<pct>", "code": "<text>"}],
   "echo_address": "<text>",
   "faults": [{"mode": "split", "path": "/update.php"}]}
A known login with a wrong password gets code 3, an unknown login code 4.

Fault modes (--fault MODE[@PATH], or "faults" in the config; without a path
they apply to both endpoints):
  split      the head and the body in two writes, 200 ms apart
  nolf       the body alone, without status line or headers: no line feed
  pad=N      headers padded so the whole reply is at least N bytes
  oversize   pad=9000, more than a client reads
  stall      read the request, never answer (until shutdown)
  hold       read the request, answer it only at shutdown (which waits
             for the answer)
  close      read the request, close without answering

Every request is logged as one JSON line (--log): the listening port, the
peer, the outcome and the raw bytes (as "raw_hex", and as "raw" with bytes
above 0x7F escaped). --ready-file receives {"ports": [...]} once every port
listens (port 0 picks a free one). SIGTERM and SIGINT stop it cleanly.
"""

import argparse
import json
import os
import re
import signal
import socket
import socketserver
import sys
import threading
import time
import urllib.parse

UNRESERVED_VALUE = re.compile(rb"^(?:[A-Za-z0-9\-._~]|%[0-9A-F]{2})*$")
REQUEST_LINE = re.compile(rb"^GET http://([^/ ]+)(/[^ ]*) HTTP/1\.0$")
USER_AGENT = re.compile(rb"^User-Agent: (.+)$")
HEAD_LIMIT = 16384
READ_TIMEOUT = 10.0
SPLIT_PAUSE = 0.2
OVERSIZE = 9000
UPDATE_KEYS = ([b"username", b"pass", b"host", b"ip"], [b"username", b"pass", b"groupname", b"ip"])


class Settings:
    def __init__(self, accounts=None, echo_address=None, faults=None):
        self.accounts = accounts or {}  # login bytes -> (password bytes, code text)
        self.echo_address = echo_address
        self.faults = faults or []  # (mode, path or None)

    def fault_for(self, path):
        for mode, fault_path in self.faults:
            if fault_path is None or fault_path == path:
                return mode
        return None


def parse_fault(text):
    mode, _, path = text.partition("@")
    if not (mode in ("split", "nolf", "oversize", "stall", "hold", "close") or re.match(r"^pad=\d+$", mode)):
        raise ValueError("unknown fault mode: " + mode)
    return (mode, path or None)


def decode(text):
    return urllib.parse.unquote_to_bytes(text)


class Service:
    def __init__(self, options):
        self.options = options
        self.log_lock = threading.Lock()
        self.settings_lock = threading.Lock()
        self.stopping = threading.Event()
        # Requests under the "hold" fault not answered yet: the shutdown
        # waits for their answers.
        self.held = 0
        self.held_changed = threading.Condition()
        self.config_signature = None
        accounts = {}
        for entry in options.account:
            login, password, code = entry.split(":", 2)
            accounts[decode(login)] = (decode(password), urllib.parse.unquote(code))
        self.settings = Settings(accounts, options.echo_address, [parse_fault(f) for f in options.fault])
        self.cli_settings = self.settings
        self.log_file = open(options.log, "a", encoding="ascii") if options.log else None

    def current_settings(self):
        """The settings in force; the config file is read again when it changed."""
        with self.settings_lock:
            path = self.options.config
            if not path:
                return self.settings
            try:
                info = os.stat(path)
            except FileNotFoundError:
                self.config_signature = None
                self.settings = self.cli_settings
                return self.settings
            signature = (info.st_ino, info.st_mtime_ns, info.st_size)
            if signature != self.config_signature:
                try:
                    with open(path, encoding="utf-8") as f:
                        data = json.load(f)
                    accounts = {}
                    for account in data.get("accounts", []):
                        accounts[decode(account["login"])] = (decode(account["password"]), account.get("code", "1"))
                    faults = [(f["mode"], f.get("path")) for f in data.get("faults", [])]
                    for mode, _ in faults:
                        parse_fault(mode)
                    self.settings = Settings(accounts, data.get("echo_address"), faults)
                    self.config_signature = signature
                except (OSError, ValueError, KeyError, TypeError) as error:
                    print("refservice: config %s not used: %s" % (path, error), file=sys.stderr)
            return self.settings

    def log(self, port, peer, raw, outcome, path):
        if not self.log_file:
            return
        entry = {
            "time": time.time(),
            "port": port,
            "peer": peer,
            "path": path.decode("latin-1") if path is not None else None,
            "outcome": outcome,
            "raw": raw.decode("latin-1"),
            "raw_hex": raw.hex(),
        }
        with self.log_lock:
            self.log_file.write(json.dumps(entry, ensure_ascii=True) + "\n")
            self.log_file.flush()


def check_request(raw, server_name):
    """Returns (path, query, None) for a well-formed request, else (path, None, reason)."""
    end = raw.find(b"\n\n")
    if b"\r" in raw:
        return None, None, "carriage return in request"
    if end < 0:
        return None, None, "head not ended by an empty line"
    if end + 2 != len(raw):
        return None, None, "bytes after the head"
    lines = raw[:end].split(b"\n")
    match = REQUEST_LINE.match(lines[0])
    if not match:
        return None, None, "request line not in absolute form"
    authority, target = match.group(1), match.group(2)
    if server_name is not None and authority != server_name.encode():
        return None, None, "request for another server"
    headers = lines[1:]
    if len(headers) != 1 or not USER_AGENT.match(headers[0]):
        return target, None, "the only header must be User-Agent"
    path, _, query = target.partition(b"?")
    if path == b"/ip.php":
        if target != b"/ip.php":
            return path, None, "echo takes no query"
        return path, None, None
    if path != b"/update.php":
        return path, None, "unknown path"
    pairs = [item.partition(b"=") for item in query.split(b"&")]
    keys = [key for key, _, _ in pairs]
    if keys not in UPDATE_KEYS or any(sep != b"=" for _, sep, _ in pairs):
        return path, None, "query keys not username, pass, host or groupname, ip"
    for _, _, value in pairs:
        if not UNRESERVED_VALUE.match(value):
            return path, None, "value not percent-encoded"
    return path, {key: decode(value.decode("ascii")) for key, _, value in pairs}, None


def http_reply(status, body, pad_to=0):
    head = "HTTP/1.0 %s\r\nContent-Type: text/plain\r\nContent-Length: %d\r\nConnection: close\r\n" % (
        status, len(body))
    head = head.encode()
    padding = b""
    while len(head) + len(padding) + 2 + len(body) < pad_to:
        padding += b"X-Padding: " + b"x" * 64 + b"\r\n"
    return head + padding + b"\r\n", body


class Handler(socketserver.BaseRequestHandler):
    def handle(self):
        service = self.server.service
        sock = self.request
        sock.settimeout(READ_TIMEOUT)
        sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        port = self.server.logical_port
        peer = self.client_address[0]
        raw = b""
        try:
            while b"\n\n" not in raw and b"\r\n\r\n" not in raw and len(raw) < HEAD_LIMIT:
                chunk = sock.recv(4096)
                if not chunk:
                    break
                raw += chunk
        except (socket.timeout, OSError):
            pass

        settings = service.current_settings()
        path, query, reason = check_request(raw, service.options.server_name)
        if reason is not None:
            service.log(port, peer, raw, "400 " + reason, path)
            head, body = http_reply("400 Bad Request", ("bad request: " + reason).encode())
            self.send(head + body)
            return

        fault = settings.fault_for(path.decode("latin-1"))
        if path == b"/ip.php":
            address = settings.echo_address if settings.echo_address is not None else peer
            body = address.encode("latin-1", "replace")
        else:
            body = b"status:" + update_code(settings, query).encode("latin-1", "replace")
        if fault == "hold":
            # Counted before the log line, which a client may take as the
            # moment to stop the service.
            with service.held_changed:
                service.held += 1
        service.log(port, peer, raw, "200" if fault is None else fault, path)

        if fault == "stall":
            service.stopping.wait()
            return
        if fault == "hold":
            service.stopping.wait()
            try:
                head, body = http_reply("200 OK", body)
                self.send(head + body)
            finally:
                with service.held_changed:
                    service.held -= 1
                    service.held_changed.notify_all()
            return
        if fault == "close":
            return
        pad_to = OVERSIZE if fault == "oversize" else int(fault[4:]) if fault and fault.startswith("pad=") else 0
        head, body = http_reply("200 OK", body, pad_to)
        if fault == "nolf":
            self.send(body)
        elif fault == "split":
            self.send(head)
            time.sleep(SPLIT_PAUSE)
            self.send(body)
        else:
            self.send(head + body)

    def send(self, data):
        try:
            self.request.sendall(data)
        except OSError:
            pass


def update_code(settings, query):
    account = settings.accounts.get(query[b"username"])
    if account is None:
        return "4"
    password, code = account
    if password != query[b"pass"]:
        return "3"
    return code


class Server(socketserver.ThreadingTCPServer):
    allow_reuse_address = True
    daemon_threads = True
    block_on_close = False


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, action="append", required=True,
                        help="port to listen on, 0 for any free one; repeatable")
    parser.add_argument("--bind", default="127.0.0.1", help="address to listen on")
    parser.add_argument("--logical-port", type=int, action="append", default=[],
                        help="port number logged for the matching --port (defaults to the real one)")
    parser.add_argument("--ready-file", help="written with the listening ports once ready")
    parser.add_argument("--log", help="file that gets one JSON line per request")
    parser.add_argument("--config", help="JSON settings, read again when changed")
    parser.add_argument("--account", action="append", default=[], help="LOGIN:PASSWORD:CODE")
    parser.add_argument("--echo-address", help="address the echo reports instead of the peer's")
    parser.add_argument("--fault", action="append", default=[], help="MODE[@PATH]")
    parser.add_argument("--server-name", help="the only authority accepted in request lines")
    options = parser.parse_args()

    service = Service(options)
    servers = []
    for index, port in enumerate(options.port):
        server = Server((options.bind, port), Handler)
        server.service = service
        real_port = server.server_address[1]
        server.logical_port = options.logical_port[index] if index < len(options.logical_port) else real_port
        servers.append(server)

    stop = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: stop.set())
    signal.signal(signal.SIGINT, lambda *_: stop.set())
    threads = [threading.Thread(target=s.serve_forever, kwargs={"poll_interval": 0.1}, daemon=True)
               for s in servers]
    for thread in threads:
        thread.start()

    if options.ready_file:
        temporary = options.ready_file + ".tmp"
        with open(temporary, "w", encoding="ascii") as f:
            json.dump({"ports": [s.server_address[1] for s in servers], "pid": os.getpid()}, f)
        os.replace(temporary, options.ready_file)

    while not stop.wait(0.5):
        pass
    service.stopping.set()
    with service.held_changed:
        service.held_changed.wait_for(lambda: service.held == 0, timeout=READ_TIMEOUT)
    for server in servers:
        server.shutdown()
        server.server_close()
    if service.log_file:
        service.log_file.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
