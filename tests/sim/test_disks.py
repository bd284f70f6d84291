"""Disk slots of simulated devices: the tags of the details answer and the disk-status answer
for one, two, four and more bays, with empty, broken and tag-less slots."""

import json
import os
import struct
import sys
import unittest

SRC = os.environ.get("TAVORI_SOURCE_DIR") or os.path.abspath(
    os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(SRC, "tools", "sim"))
import device  # noqa: E402
import disks  # noqa: E402
import wire  # noqa: E402

HEAD = bytes.fromhex("00089babcdef00000500050000000000")


def profiles():
    with open(os.path.join(SRC, "tools", "sim", "profiles", "disks.json")) as f:
        cfg = json.load(f)
    return {d["name"]: device.Device(device.merge_profile(device.default_profile(i), d))
            for i, d in enumerate(cfg["devices"])}


def datagram(tags):
    return HEAD + b"".join(wire.entry(t, v, ext) for t, v, ext in tags)


class DiskProfileTest(unittest.TestCase):
    def setUp(self):
        self.devices = profiles()

    def slots(self, name, count):
        d = datagram(self.devices[name].details_tags())
        return [(wire.find_text(d, m), wire.find_text(d, c)) for m, c in disks.DISK_TAGS[:count]]

    def status(self, name):
        d = datagram(self.devices[name].disk_status_tags())
        raw = wire.find(d, 37) or b""
        return list(struct.unpack("<%di" % (len(raw) // 4), raw))

    def test_details_per_bay_count(self):
        cases = {
            "one-bay": [("KD-4000", "4000 GB"), (None, None)],
            "one-bay-empty": [("--", "--"), (None, None)],
            "two-bay-half": [("KD-2000", "2000 GB"), ("--", "--"), (None, None)],
            "four-bay-broken": [("KD-8000", "8000 GB")] * 2 + [("--", "--"),
                                                               ("KD-8000", "8000 GB")],
            "eight-bay": [("KD-A1", "1 TB"), ("KD-A2", "2 TB"), (None, None), ("KD-A4", "4 TB"),
                          ("KD-A5", "5 TB"), ("--", "--"), ("KD-A7", "7 TB"), ("KD-A8", "8 TB"),
                          (None, None)],
        }
        for name, want in cases.items():
            with self.subTest(name=name):
                self.assertEqual(self.slots(name, len(want)), want)

    def test_disk_counts_and_reported_slots(self):
        for name, count, slots in (("one-bay", "1", 1), ("one-bay-empty", "0", 1),
                                   ("two-bay-half", "1", 2), ("four-bay-broken", "3", 4),
                                   ("eight-bay", "6", 8), ("many-bay", "4", 40)):
            with self.subTest(name=name):
                d = datagram(self.devices[name].details_tags())
                self.assertEqual(wire.find_text(d, 37), count)
                self.assertEqual(wire.find_int(d, 13), slots)

    def test_more_slots_than_tags(self):
        # 40 reported slots: tags exist for 16; slot 16 is the last one sent.
        got = self.slots("many-bay", 16)
        self.assertEqual(got[0], ("KD-M1", "1 TB"))
        self.assertEqual(got[15], ("KD-M16", "16 TB"))
        self.assertEqual(got[3], ("--", "--"))

    def test_disk_status_answers(self):
        self.assertEqual(self.status("one-bay"), [1])
        self.assertEqual(self.status("one-bay-empty"), [1])
        self.assertEqual(self.status("two-bay-half"), [0, 1])
        self.assertEqual(self.status("four-bay-broken"), [1, 1, 1, 3])
        self.assertEqual(self.status("eight-bay"), [1, 1, 1, 1, 1, 1, 1, 1])
        self.assertEqual(self.status("many-bay"), [1, 1, 1] + [1] * 12 + [0])

    def test_initialising_readies_only_slots_with_disks(self):
        p = self.devices["two-bay-half"].p
        for d in p["disks"]:
            d["status"] = 0  # what command 24 does
        self.assertEqual(self.status("two-bay-half"), [0, 1])


if __name__ == "__main__":
    unittest.main()
