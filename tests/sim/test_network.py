"""Command 23 in its three forms: what the simulator decodes and what it changes."""

import json
import os
import sys
import unittest

SRC = os.environ.get("TAVORI_SOURCE_DIR") or os.path.abspath(
    os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(SRC, "tools", "sim"))
sys.path.insert(0, os.path.join(SRC, "tools"))
import device  # noqa: E402
import network  # noqa: E402
import wire  # noqa: E402


class Log:
    def __init__(self):
        self.records = []

    def write(self, event, **fields):
        self.records.append(dict(fields, event=event))


class Sim:
    def __init__(self):
        self.log = Log()


def request(*entries):
    data = wire.build_header("00:08:9b:ab:ce:01", 23, 1, 0, b"Cl")
    for tag, value in entries:
        data += wire.entry(tag, value)
    return data


def ip(text):
    return wire.ip_bytes(text)


def profile(name):
    with open(os.path.join(SRC, "tools", "sim", "profiles", "network.json")) as f:
        devices = json.load(f)["devices"]
    p = next(d for d in devices if d["name"] == name)
    return device.Device(device.merge_profile(device.default_profile(), p), "10.99.0.10")


class NetworkFormsTest(unittest.TestCase):
    def test_single_port(self):
        d = profile("one-port")
        data = request((8, b"\x02"), (5, ip("10.99.0.20")), (7, ip("255.255.0.0")),
                       (6, ip("10.99.0.1")), (452, wire.int_value(0)), (43, ip("10.99.0.2")),
                       (44, ip("0.0.0.0")))
        sim = Sim()
        desc = network.apply(sim, d, data)
        self.assertEqual(desc["form"], "single")
        self.assertEqual(sim.log.records[0]["event"], "network")
        self.assertEqual(d.port(0)["address"], "10.99.0.20")
        self.assertEqual(d.port(0)["mask"], "255.255.0.0")
        self.assertEqual(d["dns"], ["10.99.0.2", "0.0.0.0"])
        self.assertEqual(d["dns_mode"], 0)
        cfg = {t: v for t, v, _ in d.config_tags()}
        self.assertEqual(cfg[5], ip("10.99.0.20"))
        self.assertEqual(cfg[43], ip("10.99.0.2"))

    def test_several_ports_older_layout(self):
        d = profile("four-port-old")
        data = request((71, wire.int_value(16)), (74, wire.int_value(1)), (75, wire.int_value(0)),
                       (8, b"\x01"), (26, b"\x01"),
                       (180, b"\x02"), (150, ip("192.168.3.11")), (170, ip("255.255.255.0")),
                       (160, ip("192.168.3.1")), (181, b"\x01"),
                       (43, ip("10.99.0.1")), (44, ip("10.99.0.9")))
        desc = network.apply(Sim(), d, data)
        self.assertEqual(desc["form"], "multi")
        self.assertEqual([p["mode"] for p in desc["ports"]], [1, 1, 2, 1])
        self.assertEqual((d["port_mode"], d["trunking"], d["gateway_iface"]), (16, 1, 0))
        self.assertEqual(d.port(2)["address"], "192.168.3.11")
        self.assertEqual(d.port(3)["mode"], 1)
        cfg = {t: v for t, v, _ in d.config_tags()}
        self.assertEqual(cfg[71], wire.int_value(16))
        self.assertEqual(cfg[74], wire.int_value(1))
        self.assertEqual(cfg[150], ip("192.168.3.11"))

    def test_interface_records(self):
        d = profile("four-port-records")
        recs = [{"name": "bond0", "bond_mode": 16, "members": [0, 1, 2, 3], "trunk": 1,
                 "address": "10.99.0.30", "mask": "255.255.255.0", "gateway": "10.99.0.1"}]
        data = request((75, wire.int_value(10)), (452, wire.int_value(1)),
                       (400, wire.int_value(1)), (401, wire.int_value(1)),
                       (453, wire.int_value(1)), (402, device.interface_record(recs[0])))
        desc = network.apply(Sim(), d, data)
        self.assertEqual(desc["form"], "records")
        self.assertEqual(desc["bond_count"], 1)
        self.assertNotIn("dns", desc)
        self.assertEqual(d["dns"], ["10.99.0.1", "10.99.0.3"])  # automatic: servers kept
        self.assertEqual(d["interfaces"][0]["members"], [0, 1, 2, 3])
        self.assertEqual(d["interfaces"][0]["bond_mode"], 16)
        cfg = [(t, v) for t, v, _ in d.config_tags()]
        self.assertIn((401, wire.int_value(1)), cfg)
        self.assertIn((453, wire.int_value(1)), cfg)

    def test_hostile_counts_are_bounded(self):
        d = profile("four-port-records")
        data = request((400, wire.int_value(1)), (401, wire.int_value(10 ** 9)),
                       (402, b"\x01\x02"))
        desc = network.apply(Sim(), d, data)
        self.assertEqual(desc["form"], "records")
        self.assertEqual(len(desc["interfaces"]), 1)


if __name__ == "__main__":
    unittest.main()
