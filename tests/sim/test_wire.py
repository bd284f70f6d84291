"""The simulator's own codec and answer building, without any network."""

import os
import struct
import sys
import unittest

SRC = os.environ.get("TAVORI_SOURCE_DIR") or os.path.abspath(
    os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(SRC, "tools", "sim"))
sys.path.insert(0, os.path.join(SRC, "tools"))
import device  # noqa: E402
import models  # noqa: E402
import simulator  # noqa: E402
import wire  # noqa: E402

HEAD = bytes.fromhex("00089babcdef00000300050000000000")


class WireTest(unittest.TestCase):
    def test_discovery_request_bytes(self):
        d = wire.build_header("00:00:00:00:00:00", 1, 0, 0, b"Cl")
        self.assertEqual(d.hex(), "000000000000436c0000010000002504")
        h = wire.parse_header(d)
        self.assertEqual((h["client"], h["cmd"], h["seq"], h["trailer"]), (True, 1, 0, 0x0425))

    def test_entry_forms(self):
        self.assertEqual(wire.entry(1, b"ab\0"), bytes([1, 3]) + b"ab\0")
        self.assertEqual(wire.entry(452, wire.int_value(1)),
                         bytes([202, 9]) + struct.pack("<I", 452) + bytes([4, 1, 0, 0, 0]))
        # 202 itself can only travel extended; a small tag may be sent extended on request.
        self.assertEqual(wire.entry(202, b"x")[:2], bytes([202, 6]))
        self.assertEqual(wire.entry(255, b"\0\0\0\0", True)[:6],
                         bytes([202, 9]) + struct.pack("<I", 255))

    def test_first_match_wins_in_datagram_order(self):
        d = HEAD + wire.ext(255, wire.int_value(-2)) + wire.plain(255, wire.int_value(0))
        self.assertEqual(wire.find_int(d, 255), -2)
        self.assertEqual(len(wire.find_all(d, 255)), 2)

    def test_malformed_entries_end_the_walk(self):
        good = wire.plain(1, b"ok\0")
        for kind, tail in simulator.MALFORMED.items():
            with self.subTest(kind=kind):
                d = HEAD + good + tail + wire.plain(40, b"HR\0")
                dec = wire.decode(d)
                self.assertIn("error", dec)
                self.assertEqual([t["tag"] for t in dec["tags"]], [1])
                self.assertIsNone(wire.find(d, 40))

    def test_short_datagrams(self):
        self.assertIn("error", wire.decode(b"\0" * 15))
        self.assertEqual(wire.decode(HEAD)["tags"], [])
        self.assertIsNone(wire.find(HEAD, 1))

    def test_empty_value_reads_as_empty_not_past(self):
        d = HEAD + wire.plain(1, b"") + wire.plain(2, b"\x35\x02")
        self.assertEqual(wire.find(d, 1), b"")
        self.assertEqual(wire.find(d, 2), b"\x35\x02")

    def test_masked_tags(self):
        d = HEAD + wire.plain(11, b"admin\0") + wire.plain(10, b"s3cret\0") + \
            wire.plain(51, b"old\0") + wire.plain(52, b"old-s3cret\0")
        dec = wire.decode(d)
        self.assertNotIn("s3cret", str(dec))
        self.assertEqual([t.get("masked", False) for t in dec["tags"]], [False, True, True, True])
        self.assertIn("s3cret", str(wire.decode(d, mask=False)))

    def test_encode_decode_round_trip(self):
        spec = {"mac": "00-08-9B-AB-CD-EF", "cmd": 23, "seq": 9999, "status": 65535,
                "tags": [{"tag": 5, "ip": "10.99.0.9"}, {"tag": 8, "byte": 2},
                         {"tag": 402, "hex": "00" * 48}, {"tag": 1, "text": "é",
                                                          "terminated": False}]}
        dec = wire.decode(wire.encode(spec))
        self.assertEqual((dec["seq"], dec["status"], dec["status_signed"]), (9999, 65535, -1))
        self.assertEqual([(t["tag"], t["ext"], t["len"]) for t in dec["tags"]],
                         [(5, False, 4), (8, False, 1), (402, True, 48), (1, False, 2)])


class DeviceTest(unittest.TestCase):
    def test_interface_record_layout(self):
        r = {"name": "bond0", "mac": "00:08:9b:00:00:01", "byte23": 7, "bond_mode": 14,
             "members": [0, 1], "dhcp": False, "address": "10.99.0.5",
             "mask": "255.255.255.0", "gateway": "10.99.0.1", "trunk": 1}
        b = device.interface_record(r)
        self.assertEqual(len(b), 48)
        self.assertEqual(b[17:23], bytes.fromhex("00089b000001"))
        self.assertEqual((b[23], b[24], b[25], b[26], b[27], b[34]), (7, 14, 2, 0, 1, 0))
        self.assertEqual(b[35:39], bytes([10, 99, 0, 5]))
        self.assertEqual(b[47], 1)
        back = device.parse_interface_record(b)
        self.assertEqual(back["members"], [0, 1])
        self.assertEqual(back["name"], "bond0")

    def test_version_forms(self):
        d = device.Device(device.default_profile())
        self.assertEqual(d.version_value(), bytes([0x35, 2]))
        d.set_fields({"version": {"major": 3, "minor": 5, "sub": 254, "text": "abc"}})
        self.assertEqual(d.version_value(), bytes([0x35, 254]) + b"abc\0\0\0")
        d.set_fields({"version": "35fe"})
        self.assertEqual(d.version_value(), bytes([0x35, 254]))

    def test_mac_slots_follow_the_port_count(self):
        d = device.Device(device.merge_profile(device.default_profile(), {"lan_ports": 12}))
        tags = [t for t, _, _ in d.discovery_tags()]
        self.assertEqual([t for t in tags if 190 <= t <= 199], [190, 191, 192, 193, 194, 195])
        self.assertIn(27, tags)

    def test_disk_tags(self):
        d = device.Device(device.merge_profile(device.default_profile(), {
            "disk_slots": 3, "disks": [{"model": "KD-1", "capacity": "1 TB", "status": 0},
                                       {}, {"model": "KD-2", "status": 5}]}))
        t = {tag: v for tag, v, _ in d.details_tags()}
        self.assertEqual(t[37], b"2\0")
        self.assertEqual((t[38], t[46], t[58]), (b"KD-1\0", b"--\0", b"KD-2\0"))
        status = d.disk_status_tags()[0][1]
        self.assertEqual(struct.unpack("<3i", status), (0, 1, 5))

    def test_model_names_come_from_the_shared_table(self):
        self.assertIn(models.DEFAULT_MODEL, models.GROUPS.get("TwoBayFirmwareModels",
                                                              [models.DEFAULT_MODEL]))
        self.assertIn(models.MEDIA_PLAYER_MODEL,
                      models.GROUPS.get("MediaPlayerModels", [models.MEDIA_PLAYER_MODEL]))
        self.assertFalse(models.DEFAULT_MODEL.endswith("*"))

    def test_magic_packet(self):
        mac = wire.mac_bytes("00:08:9b:ab:cd:ef")
        good = b"\xff" * 6 + mac * 16 + b"\0" * 6
        self.assertEqual(simulator.magic_packet_mac(good), mac)
        self.assertIsNone(simulator.magic_packet_mac(good[:101]))
        self.assertIsNone(simulator.magic_packet_mac(b"\xfe" + good[1:]))
        broken = bytearray(good)
        broken[50] ^= 1
        self.assertIsNone(simulator.magic_packet_mac(bytes(broken)))

    def test_duplicate_macs_are_refused(self):
        with self.assertRaises(ValueError):
            simulator.Simulator({"devices": [{"mac": "02:00:00:00:00:01"},
                                             {"mac": "02-00-00-00-00-01"}]})


if __name__ == "__main__":
    unittest.main()
