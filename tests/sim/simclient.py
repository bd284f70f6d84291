"""Helpers for the simulator's live tests: a simulator process in a device namespace and a
client endpoint in Tavori's namespace (both inside a test network)."""

import json
import os
import socket
import subprocess
import sys
import tempfile
import time

SRC = os.environ.get("TAVORI_SOURCE_DIR") or os.path.abspath(
    os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(SRC, "tools", "sim"))
sys.path.insert(0, os.path.join(SRC, "tools"))
import testnet  # noqa: E402
import wire  # noqa: E402

NETRUN = os.path.join(SRC, "tools", "netrun")
SIMULATOR = os.path.join(SRC, "tools", "sim", "simulator.py")


def device_ns(k=0):
    return os.environ["TAVORI_NET_DEVICE_NS"].split()[k]


def device_ip(k=0):
    return os.environ["TAVORI_NET_DEVICE_IPS"].split()[k]


class Sim:
    """A running simulator; stop() (or the context manager) ends it."""

    def __init__(self, config, k=0, ns=None):
        self.dir = tempfile.mkdtemp(prefix="tavori-simtest-")
        self.log_path = os.path.join(self.dir, "log.jsonl")
        self.ctl_path = os.path.join(self.dir, "control.sock")
        cfg = os.path.join(self.dir, "config.json")
        with open(cfg, "w") as f:
            json.dump(config, f)
        self.ns = ns or device_ns(k)
        self.out = open(os.path.join(self.dir, "out.txt"), "w")
        self.proc = subprocess.Popen(
            ["ip", "netns", "exec", self.ns, sys.executable, SIMULATOR, "--config", cfg,
             "--control", self.ctl_path, "--log", self.log_path],
            stdout=self.out, stderr=subprocess.STDOUT)
        self.ctl = None
        deadline = time.monotonic() + 15
        while time.monotonic() < deadline:
            if self.proc.poll() is not None:
                raise RuntimeError("simulator ended: " + open(self.out.name).read())
            s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            try:
                s.connect(self.ctl_path)
                self.ctl = s
                self.ctl_file = s.makefile("rwb")
                if self.control(op="ping")["ok"]:
                    return
            except OSError:
                s.close()
                time.sleep(0.02)
        self.stop()
        raise RuntimeError("simulator not ready: " + open(self.out.name).read())

    def control(self, **req):
        self.ctl_file.write((json.dumps(req) + "\n").encode())
        self.ctl_file.flush()
        self.ctl.settimeout(10)
        return json.loads(self.ctl_file.readline())

    def log(self):
        out = []
        try:
            with open(self.log_path) as f:
                for line in f:
                    if line.endswith("\n"):
                        out.append(json.loads(line))
        except FileNotFoundError:
            pass
        return out

    def events(self, name):
        return [r for r in self.log() if r["event"] == name]

    def wait_events(self, name, n, timeout=5.0):
        deadline = time.monotonic() + timeout
        while True:
            got = self.events(name)
            if len(got) >= n or time.monotonic() > deadline:
                return got
            time.sleep(0.02)

    def stop(self):
        if self.proc.poll() is None:
            try:
                if self.ctl:
                    self.control(op="quit")
            except (OSError, ValueError):
                pass
            try:
                self.proc.wait(timeout=5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait(timeout=5)
        if self.ctl:
            self.ctl_file.close()
            self.ctl.close()
            self.ctl = None
        self.out.close()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stop()


class Client:
    """Tavori's side: any-address port 8097, broadcast on."""

    def __init__(self, port=8097):
        self.s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.s.setsockopt(socket.SOL_SOCKET, socket.SO_BROADCAST, 1)
        try:  # room for a burst of thousands of answers
            self.s.setsockopt(socket.SOL_SOCKET, getattr(socket, "SO_RCVBUFFORCE", 33), 16 << 20)
        except OSError:
            self.s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 16 << 20)
        self.s.bind(("0.0.0.0", port))

    def send(self, spec_or_bytes, to="255.255.255.255"):
        data = spec_or_bytes if isinstance(spec_or_bytes, bytes) else wire.encode(spec_or_bytes)
        self.s.sendto(data, (to, 8097))

    def answers(self, timeout=1.0, count=None):
        """(bytes, sender) of non-request datagrams until the time is up or count reached."""
        out = []
        deadline = time.monotonic() + timeout
        while count is None or len(out) < count:
            left = deadline - time.monotonic()
            if left <= 0:
                break
            self.s.settimeout(left)
            try:
                d, a = self.s.recvfrom(65535)
            except socket.timeout:
                break
            if d[6:8] == wire.CLIENT_MARKER:
                continue
            out.append((d, a))
        return out

    def close(self):
        self.s.close()


def request(mac, cmd, seq=1, tags=()):
    return {"mac": mac, "cmd": cmd, "seq": seq, "marker": "Cl", "tags": list(tags)}


def account(name="admin", password="admin"):
    return [{"tag": 11, "text": name}, {"tag": 10, "text": password}]


def magic_packet(mac):
    m = wire.mac_bytes(mac)
    return b"\xff" * 6 + m * 16 + b"\0" * 6
