"""Disk slots of a simulated device: the details/configuration tags and the disk-status answer.

Profile fields: `disk_slots` (the count reported in tag 13; tags exist for 16 slots at most)
and `disks`, one dict per slot from slot 1:

    {"model": "KD-4000", "capacity": "4000 GB", "status": 0}   a disk (status 0: ready volume)
    {} or {"model": ""} or {"model": "--"}                       an empty slot ("--", status 1)
    {"model": "KD-1", "status": 3}                               a broken disk (any status)
    {"missing": true}                                            a slot whose tags are left out

`disk_status_entries` (optional) sets how many 32-bit entries command 18 sends in tag 37
(default: one per reported slot; slots without a disk send 1).
"""

import wire

# Disk slots 1..16: the (model, capacity) tag pairs.
DISK_TAGS = [(38, 39), (46, 47), (58, 59), (60, 61), (62, 63), (64, 65), (66, 67),
             (68, 69)] + [(230 + 2 * i, 231 + 2 * i) for i in range(8)]


def _slot(p, i):
    disks = p.get("disks") or []
    return disks[i] if i < len(disks) else {}


def has_disk(d):
    model = d.get("model")
    return bool(model) and model != "--" and not d.get("missing")


def slot_count(p):
    return int(p.get("disk_slots") or 0)


def disk_tags(p):
    """Tag 37 (the number of disks as text) and the model/capacity pairs of each slot."""
    n = slot_count(p)
    t = [(37, wire.text_value(str(sum(1 for i in range(n) if has_disk(_slot(p, i))))), None)]
    for i, (mt, ct) in enumerate(DISK_TAGS[:n]):
        d = _slot(p, i)
        if d.get("missing"):
            continue
        t.append((mt, wire.text_value(d.get("model") or "--"), None))
        t.append((ct, wire.text_value(d.get("capacity") or "--"), None))
    return t


def disk_status_tags(p):
    """Command 18: tag 37 with one 32-bit status per slot (0 ready, 1 empty or new)."""
    count = p.get("disk_status_entries")
    count = slot_count(p) if count is None else int(count)
    vals = b""
    for i in range(count):
        d = _slot(p, i)
        vals += wire.int_value(int(d.get("status", 0)) if has_disk(d) else 1)
    return [(37, vals, None)] if vals else []
