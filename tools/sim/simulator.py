#!/usr/bin/env python3
"""Device simulator: plays one or many devices on UDP 8097 inside a device namespace.

    python3 tools/sim/simulator.py --config FILE|- [--control SOCKET] [--log FILE]

The config (JSON) describes the devices and their behaviours; see README.md. The control
socket (UNIX stream, one JSON request a line, one JSON reply a line) changes them at run
time. The log (JSON lines) records every request received, every answer sent, uploads,
wake-ups and address changes; password tags (10, 51, 52) are masked.

The simulator refuses to run in the machine's own network namespace: it answers
broadcasts and must only ever do so inside a test network.
"""

import argparse
import heapq
import itertools
import json
import os
import selectors
import signal
import socket
import struct
import subprocess
import sys
import threading
import time

_HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, _HERE)
sys.path.insert(0, os.path.join(_HERE, ".."))

import device as devmod  # noqa: E402
from commands import CommandsMixin, run_ip  # noqa: E402
from control import ControlMixin  # noqa: E402
import receiver  # noqa: E402
import wire  # noqa: E402
import testnet  # noqa: E402

PORT = 8097
WOL_PORT = 40000
IP_PKTINFO = 8  # Linux value; the socket module does not export it
BROADCAST = "255.255.255.255"


class Log:
    """JSON-lines writer shared by the loop and the receiver threads."""

    def __init__(self, path):
        self.f = open(path, "a", buffering=1) if path else None
        self.lock = threading.Lock()

    def write(self, event, **fields):
        if not self.f:
            return
        rec = {"t": round(time.time(), 6), "mono": round(time.monotonic(), 6), "event": event}
        rec.update(fields)
        line = json.dumps(rec, sort_keys=False)
        with self.lock:
            self.f.write(line + "\n")

    def close(self):
        if self.f:
            self.f.close()


def primary_address():
    """This namespace's address toward the broadcast route, or 0.0.0.0."""
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    try:
        s.setsockopt(socket.SOL_SOCKET, socket.SO_BROADCAST, 1)
        s.connect((BROADCAST, 9))
        return s.getsockname()[0]
    except OSError:
        return "0.0.0.0"
    finally:
        s.close()


def local_addresses():
    r = subprocess.run(["ip", "-4", "-o", "addr", "show"], stdout=subprocess.PIPE,
                       stderr=subprocess.DEVNULL, text=True, timeout=30)
    out = []
    for line in r.stdout.splitlines():
        parts = line.split()
        if "inet" in parts:
            out.append(parts[parts.index("inet") + 1].split("/")[0])
    return out


def default_iface():
    r = subprocess.run(["ip", "-o", "-4", "route", "show", "default"], stdout=subprocess.PIPE,
                       stderr=subprocess.DEVNULL, text=True, timeout=30)
    parts = r.stdout.split()
    return parts[parts.index("dev") + 1] if "dev" in parts else "eth0"


def expand_ip_range(base, count):
    b = struct.unpack("!I", socket.inet_aton(base))[0]
    out = []
    n = b
    while len(out) < count:
        if n & 0xFF not in (0, 255):
            out.append(socket.inet_ntoa(struct.pack("!I", n)))
        n += 1
    return out


class Simulator(CommandsMixin, ControlMixin):
    def __init__(self, config, control_path=None, log_path=None):
        self.cfg = config
        self.log = Log(log_path)
        self.control_path = control_path
        self.reply_mode = config.get("reply", "broadcast")
        self.log_foreign = bool(config.get("log_foreign", False))
        self.burst_threshold = int(config.get("burst_log_threshold", 16))
        self.check_auth = bool(config.get("check_auth", True))
        self.primary_ip = primary_address()
        self.iface = default_iface()
        self.added_addresses = []  # removed again on exit
        self.lock = threading.RLock()
        self.devices = []
        self.by_mac = {}
        self.timers = []
        self._tseq = itertools.count()
        self.running = True
        self.receivers = {}  # (address, port) -> receiver.Receiver
        self.sel = selectors.DefaultSelector()
        self.own_ips = set()
        self._last_action = {}
        self._build_devices()

    # Set-up ----------------------------------------------------------------
    def _build_devices(self):
        profiles = []
        for i, d in enumerate(self.cfg.get("devices", [])):
            profiles.append(devmod.merge_profile(devmod.default_profile(i), d))
        many = self.cfg.get("many")
        if many:
            count = int(many.get("count", 0))
            if not 0 <= count <= 20000:
                raise ValueError("many.count must be 0 to 20000")
            template = many.get("template", {})
            base = wire.mac_bytes(many.get("mac_base", "02:55:00:00:00:00"))
            base_n = int.from_bytes(base, "big")
            prefix = many.get("name_prefix", "kn-bulk-")
            ips = []
            src = many.get("source_ips")
            if src:
                ips = expand_ip_range(src["base"], int(src.get("count", 1)))
                if src.get("add", True):
                    self._add_addresses(ips, int(src.get("prefixlen", 32)))
            for k in range(count):
                p = devmod.merge_profile(devmod.default_profile(len(profiles)), template)
                p["mac"] = wire.mac_text((base_n + k + 1).to_bytes(6, "big"))
                p["name"] = "%s%d" % (prefix, k + 1)
                if ips:
                    p["source_ip"] = ips[k % len(ips)]
                profiles.append(p)
        for p in profiles:
            p["mac"] = wire.mac_text(wire.mac_bytes(p["mac"]))  # one spelling in logs and state
            d = devmod.Device(p, p.get("source_ip") or self.primary_ip)
            key = bytes(d.mac)
            if key in self.by_mac and self.cfg.get("allow_duplicate_macs") is not True:
                raise ValueError("duplicate device MAC %s" % p["mac"])
            self.devices.append(d)
            self.by_mac.setdefault(key, d)

    def _add_addresses(self, ips, prefixlen):
        lines = "".join("addr add %s/%d dev %s\n" % (ip, prefixlen, self.iface) for ip in ips)
        r = subprocess.run(["ip", "-force", "-batch", "-"], input=lines, text=True,
                           stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)
        self.added_addresses += [(ip, prefixlen) for ip in ips]
        self.log.write("addr", op="add", count=len(ips), rc=r.returncode,
                       error=r.stderr.strip()[:500])

    def open_sockets(self):
        u = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        u.setsockopt(socket.SOL_SOCKET, socket.SO_BROADCAST, 1)
        for opt, size in ((getattr(socket, "SO_SNDBUFFORCE", 32), 8 << 20),
                          (getattr(socket, "SO_RCVBUFFORCE", 33), 8 << 20)):
            try:
                u.setsockopt(socket.SOL_SOCKET, opt, size)
            except OSError:
                pass
        u.bind(("0.0.0.0", PORT))
        u.setblocking(False)
        self.udp = u
        self.sel.register(u, selectors.EVENT_READ, self._on_udp)
        w = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        try:
            w.bind(("0.0.0.0", WOL_PORT))
            w.setblocking(False)
            self.wol = w
            self.sel.register(w, selectors.EVENT_READ, self._on_wol)
        except OSError as e:
            self.log.write("error", what="wol bind", error=str(e))
            w.close()
            self.wol = None
        self.own_ips = ({self.primary_ip} | {d.primary_ip for d in self.devices}
                        | set(local_addresses()) | {ip for ip, _ in self.added_addresses})
        if self.control_path:
            try:
                os.unlink(self.control_path)
            except FileNotFoundError:
                pass
            c = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            c.bind(self.control_path)
            c.listen(8)
            c.setblocking(False)
            self.control = c
            self.sel.register(c, selectors.EVENT_READ, self._on_control_accept)
        else:
            self.control = None

    # Timers ----------------------------------------------------------------
    def at(self, delay_s, fn):
        heapq.heappush(self.timers, (time.monotonic() + max(0.0, delay_s), next(self._tseq), fn))

    def _run_timers(self):
        now = time.monotonic()
        while self.timers and self.timers[0][0] <= now:
            _, _, fn = heapq.heappop(self.timers)
            with self.lock:
                try:
                    fn()
                except Exception as e:
                    self.log.write("error", what="timer", error="%s: %s" % (type(e).__name__, e))

    # Main loop -------------------------------------------------------------
    def run(self):
        self.log.write("ready", devices=len(self.devices), address=self.primary_ip,
                       macs=[d["mac"] for d in self.devices[:64]])
        for d in self.devices:
            if d["announce_on_start"]:
                self.at(float(d["announce_on_start"]) if not isinstance(
                    d["announce_on_start"], bool) else 0, lambda d=d: self.announce(d))
            if d["announce_every_s"]:
                self._periodic(d)
        while self.running:
            timeout = 0.5
            if self.timers:
                timeout = max(0.0, min(timeout, self.timers[0][0] - time.monotonic()))
            for key, _ in self.sel.select(timeout):
                key.data(key.fileobj)
            self._run_timers()

    def _periodic(self, d):
        every = float(d["announce_every_s"] or 0)
        if every > 0 and self.running:
            def tick():
                if not d["asleep"] and time.monotonic() >= d.quiet_until:
                    self.announce(d)
                self._periodic(d)
            self.at(every, tick)

    def stop(self):
        self.running = False

    def shutdown(self):
        for r in list(self.receivers.values()):
            r.stop()
        for d in self.devices:
            for ip, plen in d.temp_addresses:
                run_ip(["addr", "del", "%s/%d" % (ip, plen), "dev", self.iface])
        if self.added_addresses:
            lines = "".join("addr del %s/%d dev %s\n" % (ip, p, self.iface)
                            for ip, p in self.added_addresses)
            subprocess.run(["ip", "-force", "-batch", "-"], input=lines, text=True,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)
        if self.control_path:
            try:
                os.unlink(self.control_path)
            except FileNotFoundError:
                pass
        self.log.write("stopped")
        self.log.close()

    # UDP input -------------------------------------------------------------
    def _on_udp(self, sock):
        for _ in range(256):  # bounded drain per wake-up
            try:
                data, addr = sock.recvfrom(65535)
            except (BlockingIOError, InterruptedError):
                return
            with self.lock:
                try:
                    self.handle_datagram(data, addr)
                except Exception as e:  # one odd request must not end the simulation
                    # The decoded form: passwords stay masked even here.
                    self.log.write("error", what="request", error="%s: %s" % (
                        type(e).__name__, e), request=wire.decode(data))

    def handle_datagram(self, data, addr):
        sender = "%s:%d" % addr
        hdr = wire.parse_header(data)
        if addr[0] in self.own_ips:
            return  # our own broadcast looped back (an answer may carry "Cl" on purpose)
        if hdr is None or not hdr["client"]:
            if self.log_foreign and addr[0] not in self.own_ips:
                rec = wire.decode(data)
                rec.update({"from": sender, "action": "not_request"})
                self.log.write("rx", **rec)
            return
        rec = wire.decode(data)
        rec["from"] = sender
        cmd = hdr["cmd"]
        mac = data[0:6]
        if cmd == 1 and mac == b"\0" * 6:
            targets = self.devices
        else:
            d = self.by_mac.get(bytes(mac))
            targets = [d] if d else []
        actions = {}
        plans = []
        for d in targets:
            act = self._decide(d, cmd, data, hdr, addr)
            actions[act[0]] = actions.get(act[0], 0) + 1
            if act[0] == "answer":
                plans.append((d, act[1]))
        if len(targets) <= self.burst_threshold:
            rec["devices"] = [d["mac"] for d in targets]
            rec["actions"] = [self._last_action.get(id(d), "") for d in targets]
        else:
            rec["device_count"] = len(targets)
            rec["action_counts"] = actions
        if not targets:
            rec["action"] = "no_device"
        self.log.write("rx", **rec)
        burst = len(plans) > self.burst_threshold
        immediate = []
        for d, (datagrams, dest, delay) in plans:
            if delay > 0:
                self.at(delay, lambda d=d, g=datagrams, dest=dest: self._send_all(d, g, dest))
            else:
                immediate.append((d, datagrams, dest))
        if burst:
            sent = 0
            t0 = time.monotonic()
            for d, g, dest in immediate:
                sent += self._send_all(d, g, dest, log=False)
            self.log.write("tx_burst", cmd=cmd, count=sent, devices=len(immediate),
                           seconds=round(time.monotonic() - t0, 6))
        else:
            for d, g, dest in immediate:
                self._send_all(d, g, dest)

    def _decide(self, d, cmd, data, hdr, addr):
        """Returns ("answer", (datagrams, dest, delay)) or (reason,)."""
        def done(reason):
            self._last_action[id(d)] = reason
            return (reason,)
        if d["asleep"]:
            return done("asleep")
        if time.monotonic() < d.quiet_until:
            return done("quiet")
        k = d.knobs(cmd)
        n = d.counts.get(cmd, 0) + 1
        d.counts[cmd] = n
        if k.get("silent"):
            return done("silent")
        if n <= int(k.get("drop_first", 0)):
            return done("drop_first")
        if cmd not in devmod.KNOWN_COMMANDS and not k.get("answer_unknown"):
            return done("unknown_command")
        if cmd == 1:
            # Discovery answers repeat until something changes: keep the last one built.
            key = ("discovery", hdr["seq"])
            datagrams = d._cache.get(key)
            if datagrams is None:
                datagrams = self._assemble(d, 1, hdr, d.discovery_tags(), 0, 0, k)
                d._cache[key] = datagrams
            after = None
        else:
            d._cache.clear()  # a command may change what the next discovery answer says
            tags, status, result, after = self._handle(d, cmd, data, k)
            datagrams = self._assemble(d, cmd, hdr, tags, status, result, k)
        if after:
            after()
        dest = self._dest(d, addr, k)
        self._last_action[id(d)] = "answer"
        return ("answer", (datagrams, dest, float(k.get("delay_ms", 0)) / 1000.0))

    def _dest(self, d, addr, k):
        mode = k.get("reply") or d["reply"] or self.reply_mode
        if mode == "unicast":
            return addr
        return (BROADCAST, addr[1] or PORT)

    def restart(self, d, quiet_s=None):
        q = float(d["restart_quiet_s"] if quiet_s is None else quiet_s)
        d.quiet_until = time.monotonic() + q
        self.log.write("state", device=d["mac"], restarting=True, quiet_s=q)

        def back():
            if not d["asleep"]:
                self.announce(d)
        self.at(q, back)

    def wake(self, d, why):
        was = bool(d["asleep"])
        d.p["asleep"] = False
        d.quiet_until = 0.0
        self.log.write("state", device=d["mac"], asleep=False, why=why, was_asleep=was)
        if was and d["announce_on_wake"] is not False:
            self.announce(d)

    # Answers -----------------------------------------------------------------
    def _assemble(self, d, cmd, hdr, tags, status, result, k):
        """The datagrams of one answer after the knobs have shaped it."""
        omit = set(int(t) for t in k.get("omit", []))
        unterminated = set(int(t) for t in k.get("unterminated", []))
        oversize = {int(t): int(n) for t, n in (k.get("oversize") or {}).items()}
        payload = b""
        if "raw_hex" in k:
            payload = bytes.fromhex(k["raw_hex"])
        else:
            for spec in k.get("first", []):
                payload += wire.entry(spec["tag"], wire.value_of(spec), spec.get("ext"))
            for tag, value, extended in tags:
                if tag in omit:
                    continue
                if tag in oversize:
                    value = b"X" * oversize[tag] + b"\0"
                if tag in unterminated and value.endswith(b"\0"):
                    value = value.rstrip(b"\0") or b"X"
                payload += wire.entry(tag, value, extended)
            if "result" in k:
                result = k["result"]
            if result is not None and 255 not in omit:
                payload += wire.plain(255, wire.int_value(int(result)))
            for spec in k.get("extra", []):
                payload += wire.entry(spec["tag"], wire.value_of(spec), spec.get("ext"))
            payload += malformed_tail(k.get("malformed"))
        mac = d.mac
        if k.get("zero_mac"):
            mac = b"\0" * 6
        if k.get("wrong_mac"):
            mac = wire.mac_bytes(k["wrong_mac"])
        seq = (hdr["seq"] + int(k.get("seq_offset", 1))) % 10000
        if k.get("wrong_seq"):
            seq = (seq + 7) % 10000
        if "seq" in k:
            seq = int(k["seq"])
        marker = k.get("marker", "")
        marker = marker.encode("latin-1")[:2].ljust(2, b"\0")
        head = wire.build_header(mac, int(k.get("wrong_cmd", cmd)), seq,
                                 int(k.get("status", status)), marker, int(k.get("trailer", 0)))
        data = head + payload
        if "truncate" in k:
            data = data[:int(k["truncate"])]
        return [data] * max(1, int(k.get("duplicate", 1)))

    def _send_all(self, d, datagrams, dest, log=True):
        sent = 0
        for g in datagrams:
            try:
                if d["source_ip"]:
                    pkt = struct.pack("=I4s4s", 0, socket.inet_aton(d["source_ip"]), b"\0" * 4)
                    self.udp.sendmsg([g], [(socket.IPPROTO_IP, IP_PKTINFO, pkt)], 0, dest)
                else:
                    self.udp.sendto(g, dest)
                sent += 1
            except BlockingIOError:
                # Send buffer full in a burst: wait for room rather than lose the answer.
                sel = selectors.DefaultSelector()
                sel.register(self.udp, selectors.EVENT_WRITE)
                sel.select(1.0)
                sel.close()
                try:
                    self.udp.sendto(g, dest) if not d["source_ip"] else self.udp.sendmsg(
                        [g], [(socket.IPPROTO_IP, IP_PKTINFO, struct.pack(
                            "=I4s4s", 0, socket.inet_aton(d["source_ip"]), b"\0" * 4))], 0, dest)
                    sent += 1
                except OSError as e:
                    self.log.write("error", what="send", device=d["mac"], error=str(e))
            except OSError as e:
                self.log.write("error", what="send", device=d["mac"], error=str(e))
            if log:
                h = wire.parse_header(g) or {}
                self.log.write("tx", device=d["mac"], to="%s:%d" % dest, len=len(g),
                               cmd=h.get("cmd"), seq=h.get("seq"), status=h.get("status"),
                               tags=[t for _, t, _, _ in wire.walk(g) if t is not None])
        return sent

    def announce(self, d, log=True):
        """Unsolicited discovery datagram (command 1) to the broadcast address."""
        k = d.knobs(1)
        hdr = {"seq": int(k.get("announce_seq", -1))}
        data = self._assemble(d, 1, hdr, d.discovery_tags(), 0, 0, k)
        return self._send_all(d, data, (BROADCAST, PORT), log=log)

    # Firmware receiver -------------------------------------------------------
    def _recv_address(self, d):
        return d["source_ip"] or "0.0.0.0"

    def open_receiver(self, d, port):
        key = (self._recv_address(d), port)
        r = self.receivers.get(key)
        if r and r.alive():
            r.device = d
            return True
        try:
            r = receiver.Receiver(key, d, self.log, self.lock, self._upload_done)
        except OSError as e:
            self.log.write("error", what="receiver", device=d["mac"], port=port, error=str(e))
            return False
        self.receivers[key] = r
        r.start()
        self.log.write("receiver", op="open", device=d["mac"], address=key[0], port=port)
        return True

    def close_receiver(self, d, port):
        key = (self._recv_address(d), port)
        r = self.receivers.pop(key, None)
        if r:
            r.stop()
            self.log.write("receiver", op="close", device=d["mac"], address=key[0], port=port)

    def _upload_done(self, d, ok):
        if ok:
            d.progress_index = 0

    # Wake-on-LAN -------------------------------------------------------------
    def _on_wol(self, sock):
        for _ in range(64):
            try:
                data, addr = sock.recvfrom(2048)
            except (BlockingIOError, InterruptedError):
                return
            with self.lock:
                try:
                    self.handle_wol(data, addr)
                except Exception as e:
                    self.log.write("error", what="wol", error="%s: %s" % (type(e).__name__, e))

    def handle_wol(self, data, addr):
        mac = magic_packet_mac(data)
        d = self.by_mac.get(mac) if mac else None
        self.log.write("wol", **{"from": "%s:%d" % addr, "len": len(data),
                                 "mac": wire.mac_text(mac) if mac else None,
                                 "device": d["mac"] if d else None,
                                 "woke": bool(d and d["asleep"])})
        if d and d["asleep"]:
            self.wake(d, "magic packet")

def magic_packet_mac(data):
    """The MAC a Wake-on-LAN payload wakes, or None: 6 x FF then the MAC 16 times."""
    if len(data) < 102 or data[:6] != b"\xff" * 6:
        return None
    mac = bytes(data[6:12])
    if data[6:102] != mac * 16:
        return None
    return mac


MALFORMED = {
    # a plain entry whose length runs past the end
    "value_past_end": bytes([1, 50]) + b"abc",
    # an extended entry cut inside its 7-byte header
    "ext_header_past_end": bytes([202, 9, 0x28, 0x02]),
    # an extended entry whose inner length runs past the datagram
    "ext_value_past_end": bytes([202, 9]) + struct.pack("<I", 552) + bytes([60]) + b"abcd",
    # an extended entry whose inner length is larger than its outer length allows
    "ext_inner_past_outer": bytes([202, 6]) + struct.pack("<I", 552) + bytes([20]) + b"x" * 20,
    # a lone tag byte
    "lone_byte": bytes([40]),
}


def malformed_tail(kind):
    if not kind:
        return b""
    if kind not in MALFORMED:
        raise ValueError("unknown malformed kind %r" % kind)
    return MALFORMED[kind]


def main(argv=None):
    ap = argparse.ArgumentParser(description="Simulated devices on UDP 8097")
    ap.add_argument("--config", required=True, help="JSON file, or - for standard input")
    ap.add_argument("--control", help="UNIX socket path of the control channel")
    ap.add_argument("--log", help="JSON-lines log file")
    args = ap.parse_args(argv)
    try:
        testnet.refuse_root_netns("the device simulator")
    except testnet.NetError as e:
        sys.stderr.write("simulator: %s\n" % e)
        return 3
    text = sys.stdin.read() if args.config == "-" else open(args.config).read()
    sim = Simulator(json.loads(text), args.control, args.log)
    signal.signal(signal.SIGTERM, lambda *_: sim.stop())
    signal.signal(signal.SIGINT, lambda *_: sim.stop())
    try:
        sim.open_sockets()
        sim.run()
    finally:
        sim.shutdown()
    return 0


if __name__ == "__main__":
    sys.exit(main())
