"""TCP firmware receiver of a simulated device (port 8099 once command 27 opened it).

Stream: a 4-byte big-endian length, then exactly that many bytes; the device answers one
byte. Knobs come from the device's "firmware" dict at the moment a connection starts:

    reply          "1" (default), "2", any other one-character text, or null: no byte
    reply_delay_s  wait before the reply byte
    second_reply   a byte sent after a reply "2" (old devices), after second_reply_delay_s
    close_without_reply  true: close at once after the data, no byte
    hold_s         with reply null: keep the connection open this long before closing
    throttle_bps   read at most this many bytes per second (0: no limit)
    stall_after    stop reading after this many data bytes and hold the connection
    stall_s        how long a stall holds (default 60 s), then the connection closes
    close_after    close the connection after this many data bytes
    max_size       refuse (close at once) an announced length above this (default 2 GiB)
    save_path      write the received bytes to this file (tests that compare contents)

Every connection ends with one "upload" log record: announced size, bytes received,
SHA-256 of the received data, whether it was complete, the reply sent.
"""

import hashlib
import select
import socket
import struct
import threading
import time

READ_BLOCK = 1 << 20
IDLE_TIMEOUT_S = 60.0


class Receiver:
    def __init__(self, key, device, log, lock, on_done):
        self.key = key
        self.device = device
        self.log = log
        self.lock = lock
        self.on_done = on_done
        self.stopping = threading.Event()
        s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        s.bind(key)
        s.listen(16)
        self.sock = s
        self.thread = threading.Thread(target=self._accept_loop, daemon=True)
        self.conns = []

    def start(self):
        self.thread.start()

    def alive(self):
        return self.thread.is_alive() and not self.stopping.is_set()

    def stop(self):
        self.stopping.set()
        try:
            self.sock.close()
        except OSError:
            pass
        self.thread.join(timeout=2)

    def _accept_loop(self):
        while not self.stopping.is_set():
            try:
                r, _, _ = select.select([self.sock], [], [], 0.2)
            except (OSError, ValueError):
                return
            if not r:
                continue
            try:
                c, peer = self.sock.accept()
            except OSError:
                continue
            with self.lock:
                knobs = dict(self.device.p.get("firmware") or {})
                mac = self.device.p["mac"]
            t = threading.Thread(target=self._serve, args=(c, peer, knobs, mac), daemon=True)
            t.start()

    def _wait(self, seconds):
        """Sleeps, but ends early when the receiver is closed; False when stopped."""
        return not self.stopping.wait(max(0.0, seconds))

    def _serve(self, c, peer, k, mac):
        rec = {"device": mac, "from": "%s:%d" % peer, "port": self.key[1], "announced": None,
               "received": 0, "complete": False, "reply": None}
        h = hashlib.sha256()
        save = open(k["save_path"], "wb") if k.get("save_path") else None
        try:
            c.settimeout(IDLE_TIMEOUT_S)
            head = self._read_exact(c, 4)
            if head is None:
                rec["error"] = "no length"
                return
            size = struct.unpack(">I", head)[0]
            rec["announced"] = size
            if size > int(k.get("max_size", 2 << 30)):
                rec["error"] = "announced size too large"
                return
            throttle = float(k.get("throttle_bps", 0) or 0)
            stall_after = k.get("stall_after")
            close_after = k.get("close_after")
            got = 0
            buf = bytearray(READ_BLOCK)
            view = memoryview(buf)
            t0 = time.monotonic()
            while got < size:
                if self.stopping.is_set():
                    rec["error"] = "receiver closed"
                    return
                if close_after is not None and got >= int(close_after):
                    rec["error"] = "closed mid-stream"
                    return
                if stall_after is not None and got >= int(stall_after):
                    rec["error"] = "stalled"
                    self._wait(float(k.get("stall_s", 60)))
                    return
                want = min(READ_BLOCK, size - got)
                for limit in (close_after, stall_after):
                    if limit is not None and int(limit) > got:
                        want = min(want, int(limit) - got)
                if throttle > 0:
                    want = min(want, max(1, int(throttle / 20)))
                n = c.recv_into(view[:want])
                if not n:
                    rec["error"] = "peer closed early"
                    return
                got += n
                rec["received"] = got
                h.update(view[:n])
                if save:
                    save.write(view[:n])
                if throttle > 0:
                    ahead = got / throttle - (time.monotonic() - t0)
                    if ahead > 0 and not self._wait(ahead):
                        return
            rec["complete"] = True
            rec["seconds"] = round(time.monotonic() - t0, 6)
            if k.get("close_without_reply"):
                return
            if not self._wait(float(k.get("reply_delay_s", 0))):
                return
            reply = k.get("reply", "1")
            if reply is None:
                self._wait(float(k.get("hold_s", 0)))
                return
            c.sendall(reply.encode("latin-1")[:1])
            rec["reply"] = reply
            if reply == "2" and k.get("second_reply") is not None:
                if self._wait(float(k.get("second_reply_delay_s", 0))):
                    c.sendall(str(k["second_reply"]).encode("latin-1")[:1])
                    rec["second_reply"] = k["second_reply"]
            self._finish(rec, h, save)
            rec = None
            # Let the client read the byte before the connection goes away.
            c.shutdown(socket.SHUT_WR)
            c.settimeout(5)
            end = time.monotonic() + 5  # a client that keeps sending does not hold us
            try:
                while time.monotonic() < end and c.recv(4096):
                    pass
            except OSError:
                pass
        except socket.timeout:
            if rec is not None:
                rec["error"] = "timeout"
        except OSError as e:
            if rec is not None:
                rec["error"] = str(e)
        finally:
            if rec is not None:
                self._finish(rec, h, save)
            try:
                c.close()
            except OSError:
                pass

    def _finish(self, rec, h, save):
        """The connection's one log record, written as soon as its outcome is known."""
        rec["sha256"] = h.hexdigest()
        if save:
            save.close()
        self.log.write("upload", **rec)
        with self.lock:
            self.on_done(self.device, rec["complete"])

    def _read_exact(self, c, n):
        buf = b""
        while len(buf) < n:
            chunk = c.recv(n - len(buf))
            if not chunk:
                return None
            buf += chunk
        return buf
