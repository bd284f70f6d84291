"""The simulator's control channel: one JSON request a line on a UNIX stream socket,
one JSON reply a line. Mixed into the Simulator (see README.md for the operations)."""

import json
import selectors
import time

import wire


class ControlMixin:
    def _on_control_accept(self, sock):
        try:
            c, _ = sock.accept()
        except (BlockingIOError, InterruptedError):
            return
        c.setblocking(False)
        self.sel.register(c, selectors.EVENT_READ, self._make_control_reader())

    def _make_control_reader(self):
        buf = bytearray()

        def on_read(c):
            try:
                chunk = c.recv(65536)
            except (BlockingIOError, InterruptedError):
                return
            except OSError:
                chunk = b""
            if not chunk:
                self.sel.unregister(c)
                c.close()
                return
            buf.extend(chunk)
            if len(buf) > (16 << 20):
                self.sel.unregister(c)
                c.close()
                return
            while b"\n" in buf:
                line, _, rest = bytes(buf).partition(b"\n")
                buf[:] = rest
                try:
                    req = json.loads(line)
                    with self.lock:
                        reply = self.control_op(req)
                except Exception as e:  # the channel reports, the simulator goes on
                    reply = {"ok": False, "error": "%s: %s" % (type(e).__name__, e)}
                c.setblocking(True)
                try:
                    c.sendall((json.dumps(reply) + "\n").encode())
                except OSError:
                    pass
                c.setblocking(False)
        return on_read

    def _select(self, req):
        m = req.get("mac", "*")
        if m == "*" or m is None:
            return list(self.devices)
        if isinstance(m, int):
            return [self.devices[m]]
        d = self.by_mac.get(wire.mac_bytes(m))
        if d is None:
            raise KeyError("no device %s" % m)
        return [d]

    def control_op(self, req):
        op = req.get("op")
        if op == "ping":
            return {"ok": True, "devices": len(self.devices), "address": self.primary_ip}
        if op == "quit":
            self.stop()
            return {"ok": True}
        if op == "mark":
            self.log.write("mark", text=str(req.get("text", "")))
            return {"ok": True}
        targets = self._select(req)
        if op == "set":
            for d in targets:
                old = bytes(d.mac)
                d.set_fields(req.get("fields", {}))
                if bytes(d.mac) != old:
                    self.by_mac.pop(old, None)
                    self.by_mac[bytes(d.mac)] = d
            return {"ok": True, "count": len(targets)}
        if op == "behaviour":
            for d in targets:
                d.set_behaviour(req.get("command", "*"), req.get("knobs"))
            return {"ok": True, "count": len(targets)}
        if op == "reset_counts":
            for d in targets:
                d.counts.clear()
            return {"ok": True}
        if op == "sleep":
            for d in targets:
                d.p["asleep"] = True
                self.log.write("state", device=d["mac"], asleep=True, why="control")
            return {"ok": True}
        if op == "wake":
            for d in targets:
                self.wake(d, "control")
            return {"ok": True}
        if op == "announce":
            for d in targets:
                self.announce(d)
            return {"ok": True}
        if op == "flood":
            # Unsolicited announcements from every target, rounds times, interval apart.
            rounds = max(0, min(int(req.get("rounds", 1)), 100000))
            gap = max(0.0, float(req.get("interval_ms", 10)) / 1000.0)
            for r in range(rounds):
                def one_round(ts=targets):
                    quiet = len(ts) > self.burst_threshold
                    sent = sum(self.announce(d, log=not quiet) for d in ts if not d["asleep"])
                    if quiet:
                        self.log.write("tx_burst", cmd=1, count=sent, devices=len(ts))
                self.at(r * gap, one_round)
            return {"ok": True, "rounds": rounds}
        if op == "restart":
            for d in targets:
                self.restart(d, req.get("quiet_s"))
            return {"ok": True}
        if op == "state":
            return {"ok": True, "devices": [self.state_of(d) for d in targets[:64]]}
        if op == "check_account":
            d = targets[0]
            a = d.p.get("admin") or {}
            return {"ok": True, "match": a.get("name") == req.get("name")
                    and a.get("password") == req.get("password")}
        raise ValueError("unknown op %r" % op)

    def state_of(self, d):
        p = {k: v for k, v in d.p.items() if k != "admin"}
        p["admin"] = {"name": (d.p.get("admin") or {}).get("name", ""), "password": wire.MASK}
        return {"profile": p, "counts": {str(c): n for c, n in d.counts.items()},
                "receiver_open": d.receiver_open, "host_name": d.host_name,
                "shell": d.shell_log, "std_marker": d.std_marker,
                "temp_addresses": [a for a, _ in d.temp_addresses],
                "quiet": time.monotonic() < d.quiet_until}
