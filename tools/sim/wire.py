"""The management datagram as the simulated devices see it.

Header (16 bytes, little-endian fields): MAC (6), marker (2), sequence (2), command (2),
status (2), trailer word (2). Payload: plain entries (tag, L, value) for tags 0..255 but
202, extended entries (202, L + 5, tag as 4 bytes, L, value) for any tag.

Written on its own, from the protocol description, so that a mistake in Tavori's codec is
not repeated here. Decoding never reads past the datagram: an entry that runs past the end
stops the walk and is reported as "truncated".

Command line (used by the C++ cross-check test):
    python3 wire.py decode HEX        -> one JSON object: header fields and tags
    python3 wire.py encode JSON       -> hex of the datagram the JSON describes
"""

import json
import struct
import sys

HEADER_LEN = 16
EXT_TAG = 202
TRAILER = 0x0425
CLIENT_MARKER = b"Cl"
MAX_DATAGRAM = 23412
MASKED_TAGS = (10, 51, 52)  # passwords: never logged in clear
MASK = "***"


def mac_bytes(text):
    """'00:11:22:aa:bb:cc' or '00-11-22-AA-BB-CC' or '001122aabbcc' -> 6 bytes."""
    h = text.replace(":", "").replace("-", "").strip()
    b = bytes.fromhex(h)
    if len(b) != 6:
        raise ValueError(f"MAC needs 6 bytes: {text!r}")
    return b


def mac_text(b):
    return "-".join("%02X" % x for x in b[:6])


def ip_bytes(text):
    parts = [int(p) for p in text.split(".")]
    if len(parts) != 4 or any(not 0 <= p <= 255 for p in parts):
        raise ValueError(f"bad IPv4 address {text!r}")
    return bytes(parts)


def ip_text(b):
    return ".".join(str(x) for x in b[:4])


# Header --------------------------------------------------------------------

def build_header(mac, command, sequence=0, status=0, marker=b"\0\0", trailer=TRAILER):
    if isinstance(mac, str):
        mac = mac_bytes(mac)
    return (bytes(mac[:6]).ljust(6, b"\0") + bytes(marker[:2]).ljust(2, b"\0")
            + struct.pack("<HHHH", sequence & 0xFFFF, command & 0xFFFF, status & 0xFFFF,
                          trailer & 0xFFFF))


def parse_header(data):
    if len(data) < HEADER_LEN:
        return None
    seq, cmd, status, trailer = struct.unpack_from("<HHHH", data, 8)
    return {"mac": mac_text(data[0:6]), "marker": data[6:8].hex(),
            "client": data[6:8] == CLIENT_MARKER, "seq": seq, "cmd": cmd,
            "status": status, "status_signed": struct.unpack_from("<h", data, 12)[0],
            "trailer": trailer}


# Entries -------------------------------------------------------------------

def plain(tag, value):
    value = bytes(value)
    if not 0 <= tag <= 255 or tag == EXT_TAG:
        raise ValueError(f"tag {tag} cannot travel as a plain entry")
    if len(value) > 255:
        raise ValueError("plain value over 255 bytes")
    return bytes([tag, len(value)]) + value


def ext(tag, value):
    value = bytes(value)
    if len(value) > 250:
        raise ValueError("extended value over 250 bytes")
    return bytes([EXT_TAG, len(value) + 5]) + struct.pack("<I", tag & 0xFFFFFFFF) + \
        bytes([len(value)]) + value


def entry(tag, value, extended=None):
    """Plain for 0..255 (but 202) unless asked otherwise; extended above 255."""
    if extended is None:
        extended = tag > 255 or tag == EXT_TAG
    return ext(tag, value) if extended else plain(tag, value)


def int_value(v):
    return struct.pack("<i" if v < 0 else "<I", v)


def text_value(s, terminated=True):
    b = s.encode("utf-8") if isinstance(s, str) else bytes(s)
    return b + b"\0" if terminated else b


def walk(data):
    """Yields (offset, tag, extended, value) for each whole entry; stops at a broken one.

    The last item may be (offset, None, None, reason) when the rest is malformed.
    """
    off = HEADER_LEN
    n = len(data)
    while off < n:
        if off + 2 > n:
            yield off, None, None, "entry header past end"
            return
        tag, length = data[off], data[off + 1]
        if off + 2 + length > n:
            yield off, None, None, "value past end"
            return
        if tag == EXT_TAG:
            if length < 5 or off + 7 > n:
                yield off, None, None, "extended header past end"
                return
            number = struct.unpack_from("<I", data, off + 2)[0]
            inner = data[off + 6]
            if inner + 5 > length or off + 7 + inner > n:
                yield off, None, None, "extended value past end"
                return
            yield off, number, True, bytes(data[off + 7:off + 7 + inner])
            off += 2 + length
        else:
            if off + 2 + length > n:
                yield off, None, None, "value past end"
                return
            yield off, tag, False, bytes(data[off + 2:off + 2 + length])
            off += 2 + length


def find(data, tag):
    """First value of a tag (plain or extended, datagram order), or None."""
    for _, t, _, v in walk(data):
        if t == tag:
            return v
    return None


def find_all(data, tag):
    return [v for _, t, _, v in walk(data) if t == tag]


def find_int(data, tag, default=None):
    v = find(data, tag)
    if v is None or not v:
        return default
    return struct.unpack("<i", v[:4].ljust(4, b"\0"))[0]


def find_text(data, tag, default=None):
    v = find(data, tag)
    if v is None:
        return default
    return v.split(b"\0", 1)[0].decode("utf-8", "replace")


def describe_value(tag, value, mask=True):
    """A JSON-friendly view of one value: hex always, text/int where they make sense."""
    if mask and tag in MASKED_TAGS:
        return {"len": len(value), "masked": True, "text": MASK}
    d = {"len": len(value), "hex": value.hex()}
    if len(value) == 4:
        d["int"] = struct.unpack("<i", value)[0]
    if value and value[-1] == 0 and all(32 <= c < 127 or c >= 128 for c in value[:-1]):
        d["text"] = value[:-1].decode("utf-8", "replace")
    return d


def decode(data, mask=True):
    """Header fields and every tag in order; 'error' names a malformed rest."""
    out = {"len": len(data)}
    h = parse_header(data)
    if h is None:
        out["error"] = "shorter than the header"
        return out
    out.update(h)
    tags = []
    for off, tag, extended, value in walk(data):
        if tag is None:
            out["error"] = value
            out["error_offset"] = off
            break
        d = {"tag": tag, "ext": extended}
        d.update(describe_value(tag, value, mask))
        tags.append(d)
    out["tags"] = tags
    return out


def encode(spec):
    """Builds a datagram from {"mac", "marker", "seq", "cmd", "status", "trailer",
    "tags": [{"tag", "ext"?, one of "hex"/"text"/"int"/"uint"/"byte"/"ip"/"mac"}]}."""
    marker = spec.get("marker", "Cl")
    marker = bytes.fromhex(marker[2:]) if marker.startswith("0x") else marker.encode("latin-1")
    out = build_header(spec.get("mac", "00:00:00:00:00:00"), spec.get("cmd", 1),
                       spec.get("seq", 0), spec.get("status", 0), marker,
                       spec.get("trailer", TRAILER))
    for t in spec.get("tags", []):
        out += entry(t["tag"], value_of(t), t.get("ext"))
    return out


def value_of(t):
    if "hex" in t:
        return bytes.fromhex(t["hex"])
    if "text" in t:
        return text_value(t["text"], t.get("terminated", True))
    if "int" in t:
        return struct.pack("<i", t["int"])
    if "uint" in t:
        return struct.pack("<I", t["uint"])
    if "byte" in t:
        return bytes([t["byte"] & 0xFF])
    if "ip" in t:
        return ip_bytes(t["ip"])
    if "mac" in t:
        return mac_bytes(t["mac"])
    return b""


def main(argv):
    if len(argv) == 3 and argv[1] == "decode":
        print(json.dumps(decode(bytes.fromhex(argv[2]), mask=False), sort_keys=True))
        return 0
    if len(argv) == 3 and argv[1] == "encode":
        print(encode(json.loads(argv[2])).hex())
        return 0
    sys.stderr.write(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
