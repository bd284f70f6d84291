"""One simulated device: its profile (data), its state, and the answers it builds.

A device is a dict of fields (see README.md for the schema); the simulator keeps it as
given and reads it through the accessors below, so tests can change any field at run time
through the control channel. Behaviours (per command knobs) live in the "behaviour" dict.
"""

import copy
import hashlib
import struct

import disks
import models
import wire

# Commands whose requests carry the account (tags 11 and 10) and that check it.
ACCOUNT_COMMANDS = {2, 3, 17, 18, 19, 21, 22, 23, 24, 25, 27, 33, 34, 41, 44, 200}

KNOWN_COMMANDS = {1, 2, 3, 5, 17, 18, 19, 20, 21, 22, 23, 24, 25, 27, 33, 34, 35, 41, 44, 200}


def default_profile(index=0):
    """A complete, well-formed device; index makes MAC and name distinct."""
    mac = "02:54:56:%02X:%02X:%02X" % ((index >> 16) & 0xFF, (index >> 8) & 0xFF,
                                       index & 0xFF)
    return {
        "mac": mac,
        "name": "kn-sim-%d" % (index + 1),
        "model": models.DEFAULT_MODEL,
        "internal_model": models.DEFAULT_INTERNAL_MODEL,
        "display_model": models.DEFAULT_MODEL,
        "server_type": "NAS",
        "version": {"major": 3, "minor": 5, "sub": 2},
        "build": "20261201",
        "protocol_level": 0x03010200,
        "initialized": 1,
        "web_port": 8080,
        "ftp_port": 21,
        "lan_ports": 1,
        "macs": [],
        "ports": [],
        "disk_slots": 2,
        "disks": [{"model": "KD-4000", "capacity": "4000 GB", "status": 0}],
        "cloud_host": "",
        "myanmar": 0,
        "serial": "SN%06d" % (index + 1),
        "admin": {"name": "admin", "password": "admin"},
        "timezone": "(GMT+00:00) Casablanca, Monrovia",
        "timezones": ["(GMT-12:00) Eniwetok, Kwajalein", "(GMT+00:00) Casablanca, Monrovia",
                      "(GMT+01:00) Amsterdam, Berlin"],
        "date": "12182026",
        "time": "120000",
        "time_server_on": 0,
        "time_server": "pool.time.invalid",
        "code_page": 437,
        "dns": ["0.0.0.0", "0.0.0.0"],
        "dns_mode": 1,
        "port_mode": 0,
        "trunking": 0,
        "gateway_iface": 0,
        "source_ip": None,
        "reply": None,             # None: the simulator's default ("broadcast")
        "restart_quiet_s": 2.0,    # quiet time after a restart before the announcement
        "asleep": False,
        "firmware": {},
        "progress": None,          # list of command-34 values, last one repeats
        "behaviour": {},
    }


def merge_profile(base, overrides):
    out = copy.deepcopy(base)
    for k, v in overrides.items():
        if k == "behaviour" and isinstance(v, dict):
            out["behaviour"] = {str(c): dict(kn) for c, kn in v.items()}
        else:
            out[k] = copy.deepcopy(v)
    return out


class Device:
    def __init__(self, profile, primary_ip="0.0.0.0"):
        self.p = profile
        self.primary_ip = primary_ip
        self.mac = wire.mac_bytes(profile["mac"])
        self.counts = {}            # requests seen per command (drop_first counts these)
        self.quiet_until = 0.0      # monotonic time; no answers before it (restart)
        self.receiver_open = False  # TCP 8099 receiver (command 27)
        self.upload_receiver = None  # port of the command-41 receiver
        self.progress_index = 0
        self.host_name = None       # command 17
        self.shell_log = []         # command 200 lines (never run)
        self.std_marker = True      # edition marker file present
        self.temp_addresses = []
        self._cache = {}

    # Profile access ------------------------------------------------------
    def __getitem__(self, k):
        return self.p.get(k)

    def set_fields(self, fields):
        for k, v in fields.items():
            if k == "behaviour":
                self.p["behaviour"] = {str(c): dict(kn) for c, kn in (v or {}).items()}
            else:
                self.p[k] = copy.deepcopy(v)
        if "mac" in fields:
            self.mac = wire.mac_bytes(self.p["mac"])
            self.p["mac"] = wire.mac_text(self.mac)
        self._cache.clear()

    def set_behaviour(self, command, knobs):
        key = str(command)
        b = self.p.setdefault("behaviour", {})
        if knobs is None:
            b.pop(key, None)
        else:
            b.setdefault(key, {}).update(knobs)
        self._cache.clear()

    def knobs(self, command):
        """Knobs for one command: "*" first, the command's own on top."""
        b = self.p.get("behaviour") or {}
        k = dict(b.get("*", {}))
        k.update(b.get(str(command), {}))
        return k

    def port(self, i):
        """Port i (from 0): address, mask, gateway, mode (1 DHCP, 2 fixed)."""
        ports = self.p.get("ports") or []
        d = dict(ports[i]) if i < len(ports) else {}
        if i == 0:
            d.setdefault("address", self.primary_ip)
            d.setdefault("mask", "255.255.255.0")
        d.setdefault("address", "0.0.0.0")
        d.setdefault("mask", "0.0.0.0")
        d.setdefault("gateway", "0.0.0.0")
        d.setdefault("mode", 2)
        return d

    def mac_slot(self, i):
        """MAC of LAN port i (from 0) as an 8-byte slot."""
        macs = self.p.get("macs") or []
        if i < len(macs) and macs[i]:
            m = wire.mac_bytes(macs[i])
        else:
            m = self.mac[:5] + bytes([(self.mac[5] + i) & 0xFF])
        return m + b"\0\0"

    def version_value(self):
        v = self.p.get("version")
        if v is None:
            return None
        if isinstance(v, str):  # raw hex
            return bytes.fromhex(v)
        b = bytes([((v.get("major", 0) & 15) << 4) | (v.get("minor", 0) & 15),
                   v.get("sub", 254) & 0xFF])
        if "text" in v:
            b += v["text"].encode("latin-1")[:6].ljust(6, b"\0")
        return b

    def account_ok(self, data):
        a = self.p.get("admin") or {}
        return (wire.find_text(data, 11, "") == a.get("name", "")
                and wire.find_text(data, 10, "") == a.get("password", ""))

    # Tag lists -------------------------------------------------------------
    # Each builder returns a list of (tag, value, extended) in answer order.
    def _common_text(self, tags, tag, key):
        v = self.p.get(key)
        if v is not None:
            tags.append((tag, wire.text_value(v), None))

    def discovery_tags(self):
        p, t = self.p, []
        self._common_text(t, 1, "name")
        vv = self.version_value()
        if vv is not None:
            t.append((2, vv, None))
        self._common_text(t, 9, "server_type")
        t.append((11, wire.text_value((p.get("admin") or {}).get("name", "")), None))
        t.append((12, self.mac_slot(0), None))
        t.append((13, wire.int_value(int(p.get("disk_slots") or 0)), None))
        lan = int(p.get("lan_ports") or 1)
        if lan >= 2:
            t.append((27, self.mac_slot(1), None))
        t.append((32, bytes([int(p.get("initialized") or 0) & 0xFF]), None))
        self._common_text(t, 40, "model")
        self._common_text(t, 41, "internal_model")
        self._common_text(t, 45, "build")
        t.append((53, wire.int_value(int(p.get("web_port") or 0)), None))
        t.append((70, wire.int_value(lan), None))
        t.append((72, wire.int_value(int(p.get("ftp_port") or 0)), None))
        self._common_text(t, 73, "display_model")
        for k in range(2, min(lan, 8)):
            t.append((188 + k, self.mac_slot(k), None))
        if p.get("protocol_level") is not None:
            t.append((201, struct.pack("<I", p["protocol_level"] & 0xFFFFFFFF), None))
        self._common_text(t, 552, "cloud_host")
        t.append((561, wire.int_value(int(p.get("myanmar") or 0)), None))
        return t

    def _disk_tags(self, t):
        t += disks.disk_tags(self.p)

    def _port_tags(self, t, lan):
        p1 = self.port(0)
        t += [(5, wire.ip_bytes(p1["address"]), None), (6, wire.ip_bytes(p1["gateway"]), None),
              (7, wire.ip_bytes(p1["mask"]), None), (8, bytes([p1["mode"] & 0xFF]), None)]
        if lan >= 2:
            p2 = self.port(1)
            t += [(23, wire.ip_bytes(p2["address"]), None),
                  (24, wire.ip_bytes(p2["gateway"]), None),
                  (25, wire.ip_bytes(p2["mask"]), None), (26, bytes([p2["mode"] & 0xFF]), None)]
        for i in range(min(lan, 8) - 2):
            pk = self.port(2 + i)
            t += [(150 + i, wire.ip_bytes(pk["address"]), None),
                  (170 + i, wire.ip_bytes(pk["mask"]), None),
                  (160 + i, wire.ip_bytes(pk["gateway"]), None),
                  (180 + i, bytes([pk["mode"] & 0xFF]), None)]
        t.append((71, wire.int_value(int(self.p.get("port_mode") or 0)), None))
        if int(self.p.get("port_mode") or 0) != 0:
            t.append((74, wire.int_value(int(self.p.get("trunking") or 0)), None))

    def _interface_tags(self, t):
        recs = self.p.get("interfaces")
        if not recs:
            return
        t.append((400, wire.int_value(1), True))
        t.append((401, wire.int_value(len(recs)), True))
        for i, r in enumerate(recs):
            t.append((402 + i, interface_record(r), True))

    def details_tags(self):
        p, t = self.p, []
        lan = int(p.get("lan_ports") or 1)
        self._common_text(t, 1, "name")
        vv = self.version_value()
        if vv is not None:
            t.append((2, vv, None))
        self._port_tags(t, lan)
        t.append((12, self.mac_slot(0), None))
        t.append((13, wire.int_value(int(p.get("disk_slots") or 0)), None))
        t.append((17, wire.int_value(0), None))
        if lan >= 2:
            t.append((27, self.mac_slot(1), None))
        t.append((32, bytes([int(p.get("initialized") or 0) & 0xFF]), None))
        self._disk_tags(t)
        self._common_text(t, 40, "model")
        self._common_text(t, 41, "internal_model")
        t.append((70, wire.int_value(lan), None))
        self._common_text(t, 73, "display_model")
        self._common_text(t, 76, "serial")
        t.append((77, wire.int_value(0), None))
        self._interface_tags(t)
        dns_mode = int(p.get("dns_mode") or 0)
        t.append((452, wire.int_value(dns_mode), True))
        dns = (p.get("dns") or []) + ["0.0.0.0", "0.0.0.0"]
        # A details answer moves the DNS servers to 481/482 when the mode is not 0.
        a, b = (481, 482) if dns_mode != 0 else (43, 44)
        t.append((a, wire.ip_bytes(dns[0]), None))
        t.append((b, wire.ip_bytes(dns[1]), None))
        return t

    def config_tags(self):
        p, t = self.p, []
        lan = int(p.get("lan_ports") or 1)
        self._common_text(t, 1, "name")
        self._common_text(t, 3, "date")
        self._common_text(t, 4, "time")
        self._port_tags(t, lan)
        t.append((13, wire.int_value(int(p.get("disk_slots") or 0)), None))
        t.append((32, bytes([int(p.get("initialized") or 0) & 0xFF]), None))
        self._common_text(t, 33, "timezone")
        t.append((35, wire.text_value(str(p.get("code_page", 437))), None))
        self._disk_tags(t)
        self._common_text(t, 41, "internal_model")
        t.append((42, wire.text_value(str(int(p.get("time_server_on") or 0))), None))
        dns = (p.get("dns") or []) + ["0.0.0.0", "0.0.0.0"]
        t.append((43, wire.ip_bytes(dns[0]), None))
        t.append((44, wire.ip_bytes(dns[1]), None))
        self._common_text(t, 49, "time_server")
        t.append((70, wire.int_value(lan), None))
        self._common_text(t, 73, "display_model")
        t.append((75, wire.int_value(int(p.get("gateway_iface") or 0)), None))
        pv = list(p.get("port_values") or []) + [0, 0, 0, 0]
        for i in range(4):
            t.append((220 + i, wire.int_value(int(pv[i])), None))
        self._interface_tags(t)
        t.append((452, wire.int_value(int(p.get("dns_mode") or 0)), True))
        t.append((453, wire.int_value(len([r for r in (p.get("interfaces") or [])
                                           if str(r.get("name", "")).startswith("bond")])), True))
        t.append((561, wire.int_value(int(p.get("myanmar") or 0)), True))
        return t

    def timezone_tags(self):
        zones = self.p.get("timezones") or []
        t = [(566, wire.int_value(len(zones)), True)]
        for z in zones:
            t.append((565, wire.text_value(z), True))
        return t

    def disk_status_tags(self):
        return disks.disk_status_tags(self.p)


def interface_record(r):
    """48-byte interface record from its dict form."""
    name = str(r.get("name", "eth0")).encode("latin-1")[:16].ljust(17, b"\0")
    mac = wire.mac_bytes(r["mac"]) if r.get("mac") else b"\0" * 6
    members = list(r.get("members", [0]))[:8]
    out = (name + mac + bytes([int(r.get("byte23", 0)) & 0xFF, int(r.get("bond_mode", 0)) & 0xFF,
                               len(members) if "member_count" not in r
                               else int(r["member_count"]) & 0xFF])
           + bytes(members).ljust(8, b"\0")
           + bytes([1 if r.get("dhcp") else 0])
           + wire.ip_bytes(r.get("address", "0.0.0.0")) + wire.ip_bytes(r.get("mask", "0.0.0.0"))
           + wire.ip_bytes(r.get("gateway", "0.0.0.0"))
           + bytes([int(r.get("trunk", 0)) & 0xFF]))
    assert len(out) == 48
    return out


def parse_interface_record(b):
    b = bytes(b).ljust(48, b"\0")
    n = b[25]
    return {"name": b[0:17].split(b"\0", 1)[0].decode("latin-1"), "mac": wire.mac_text(b[17:23]),
            "byte23": b[23], "bond_mode": b[24], "members": list(b[26:26 + min(n, 8)]),
            "dhcp": bool(b[34]), "address": wire.ip_text(b[35:39]), "mask": wire.ip_text(b[39:43]),
            "gateway": wire.ip_text(b[43:47]), "trunk": b[47]}


def sha256_hex(data):
    return hashlib.sha256(data).hexdigest()
