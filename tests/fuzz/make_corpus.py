#!/usr/bin/env python3
"""Writes the seed answers of device_answer_fuzz and find_config_fuzz.

The answers are the simulator's own (details, configuration and zone-list answers of every
device in tools/sim/profiles/), plus a few hostile ones a profile cannot describe. Run from
anywhere; it rewrites the two corpus folders' generated files in place.
"""

import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools", "sim"))

import device as devmod  # noqa: E402
import wire  # noqa: E402


def answer(mac, command, tags, trailer=wire.TRAILER):
    payload = b"".join(wire.entry(t, v, e) for t, v, e in tags)
    return wire.build_header(mac, command, trailer=trailer) + payload


def profile_answers():
    out = {}
    for name in sorted(os.listdir(os.path.join(ROOT, "tools", "sim", "profiles"))):
        with open(os.path.join(ROOT, "tools", "sim", "profiles", name)) as f:
            devices = json.load(f)["devices"]
        for i, p in enumerate(devices):
            d = devmod.Device(devmod.merge_profile(devmod.default_profile(i), p))
            stem = "%s_%s" % (name[:-5], p.get("name", i))
            out[stem + "_details"] = answer(d.mac, 5, d.details_tags())
            out[stem + "_config"] = answer(d.mac, 2, d.config_tags())
            out[stem + "_zones"] = answer(d.mac, 44, d.timezone_tags())
    return out


def hostile_answers():
    mac = wire.mac_bytes("02:54:56:00:00:99")
    rec = devmod.interface_record
    out = {}
    # A huge record count with one real record and tags 402 + i that are other values.
    out["records_huge_count"] = answer(mac, 5, [
        (400, wire.int_value(1), True), (401, wire.int_value(0x7FFFFFFF), True),
        (402, rec({"name": "bond0", "mac": "02:00:00:00:00:01", "bond_mode": 14,
                   "member_count": 255, "members": [0, 1, 9, 200], "trunk": 9}), True),
        (452, wire.int_value(1), True), (481, b"\x0a\x00\x00\x01", True)])
    # Record names of seventeen bytes, records shorter than 48 bytes.
    out["records_unterminated"] = answer(mac, 2, [
        (70, wire.int_value(8), None), (400, wire.int_value(1), True),
        (401, wire.int_value(3), True), (402, b"e" * 48, True), (403, b"eth1", True),
        (404, rec({"name": "eth" + "9" * 20, "members": [7], "dhcp": 1}), True)])
    # Texts without terminators at the plain entry's limit, in ISO-8859-1.
    latin = bytes(range(0xA0, 0x100)) * 2
    out["texts_latin1_long"] = answer(mac, 5, [
        (1, latin[:255], None), (2, b"\x35\xfe3.9x\x00\xff", None), (45, latin[:200], None),
        (38, latin[:255], None), (39, latin[:255], None), (76, b"\xff" * 255, None),
        (33, latin[:255], None), (49, latin[:255], None), (3, b"02292024", None),
        (4, b"235959", None), (32, b"\x01", None)], trailer=1)
    # UTF-8 cut inside a character at every field width, and a surrogate encoded as UTF-8.
    euro = "\u20ac".encode() * 90
    out["texts_utf8_cut"] = answer(mac, 2, [
        (1, euro[:16], None), (33, euro[:70], None), (49, euro[:40], None),
        (38, euro[:130], None), (39, euro[:70], None), (41, b"\xed\xa0\x80abc", None),
        (73, euro[:40], None), (565, b"\xed\xa0\x80", True), (566, wire.int_value(-5), True),
        (565, euro[:250], True)])
    # The older layout with every count at its extreme.
    out["older_layout_extremes"] = answer(mac, 5, [
        (17, b"", None), (70, wire.int_value(0x7FFFFFFF), None),
        (71, wire.int_value(-7), None), (74, wire.int_value(3), None),
        (77, wire.int_value(0x7FFFFFFF), None), (8, b"\x03", None), (27, b"\x00" * 6, None),
        (5, b"\x00\x00\x00\x00", None), (7, b"\xff\xff\xff", None), (13, wire.int_value(-1), None)])
    # Entries that end the walk: a length past the end, an extended header too short.
    out["malformed_tail"] = answer(mac, 5, [(1, b"name\0", None)]) + bytes([202, 3, 1, 2, 3])
    out["header_only"] = wire.build_header(mac, 5)
    out["short"] = wire.build_header(mac, 5)[:9]
    # Find-config boxes: bad dates and the texts the fuzzer types into the boxes (tags 100..).
    out["findconfig_bad_date"] = answer(mac, 2, [
        (1, b"box-1\0", None), (3, b"02302036", None), (4, b"246060", None),
        (8, b"\x00", None), (5, b"\xc0\xa8\x01\x02", None), (7, b"\xff\xff\xff\x00", None),
        (6, b"\x00\x00\x00\x00", None), (100, b"1970", None), (101, b"13", None),
        (102, b"31", None), (110, b"0.0.0.0", None), (111, b"255.255.255.255", None)])
    return out


def write(folder, answers, prefix=b""):
    os.makedirs(folder, exist_ok=True)
    for name, data in answers.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(prefix + data)


def main():
    answers = profile_answers()
    answers.update(hostile_answers())
    write(os.path.join(HERE, "corpus", "device_answer_fuzz"), answers)
    # find_config_fuzz: one byte of flags (DHCP, name box, typed boxes) before the answer.
    picked = {k: v for k, v in answers.items() if k.endswith("_config") or "findconfig" in k}
    write(os.path.join(HERE, "corpus", "find_config_fuzz"), picked, prefix=b"\x06")
    return 0


if __name__ == "__main__":
    sys.exit(main())
