"""Command 23 in its three forms, and what each does to a simulated device.

- single port: tag 8 (mode), 5/7/6 when fixed, 452 DNS mode, 43/44 when the mode is 0;
- several ports, older layout: 71 port mode, [74 trunk layout], 75 gateway interface, then per
  port 8/5/7/6, 26/23/25/24, 180+k/150+k/170+k/160+k for port k + 3, 43/44;
- interface records: 75, 452, [43/44], 400 = 1, 401 = count, 453 = bonds, 402 + i records.

`describe` names the form and decodes its values; `apply` changes the device's profile so the
next configuration answer reports what was sent. The simulator logs every request with its tags
(the "rx" record); `apply` adds one "network" record with the decoded form.
"""

import device as devmod
import wire

# (mode, address, mask, gateway) tags of port i (from 0).
def port_tags(i):
    if i == 0:
        return 8, 5, 7, 6
    if i == 1:
        return 26, 23, 25, 24
    k = i - 2
    return 180 + k, 150 + k, 170 + k, 160 + k


def _ip(data, tag):
    v = wire.find(data, tag)
    return wire.ip_text(v) if v is not None and len(v) == 4 else None


def _port(data, i):
    mode_tag, ip_tag, mask_tag, gw_tag = port_tags(i)
    mode = wire.find(data, mode_tag)
    if not mode:
        return None
    p = {"mode": mode[0]}
    for tag, key in ((ip_tag, "address"), (mask_tag, "mask"), (gw_tag, "gateway")):
        v = _ip(data, tag)
        if v is not None:
            p[key] = v
    return p


def form_of(data):
    if wire.find(data, 400) is not None:
        return "records"
    if wire.find(data, 71) is not None:
        return "multi"
    return "single"


def describe(data):
    """The request's form and values as plain data (for the log and the tests)."""
    form = form_of(data)
    out = {"form": form}
    dns = [_ip(data, 43), _ip(data, 44)]
    if any(v is not None for v in dns):
        out["dns"] = dns
    if form in ("single", "records"):
        out["dns_mode"] = wire.find_int(data, 452)
    if form in ("multi", "records"):
        out["gateway_iface"] = wire.find_int(data, 75)
    if form == "single":
        out["ports"] = [_port(data, 0)]
    elif form == "multi":
        out["port_mode"] = wire.find_int(data, 71)
        out["trunking"] = wire.find_int(data, 74)
        ports = []
        for i in range(8):
            p = _port(data, i)
            if p is None:
                break
            ports.append(p)
        out["ports"] = ports
    else:
        count = wire.find_int(data, 401) or 0
        out["bond_count"] = wire.find_int(data, 453)
        out["interfaces"] = []
        for i in range(max(0, min(count, 48))):
            v = wire.find(data, 402 + i)
            if v is not None:
                out["interfaces"].append(devmod.parse_interface_record(v))
    return out


def apply(sim, d, data):
    """Changes the device as the request says; logs the decoded form."""
    desc = describe(data)
    sim.log.write("network", device=d["mac"], **desc)
    p = d.p
    ports = p.setdefault("ports", [])
    for i, port in enumerate(desc.get("ports") or []):
        if port is None:
            continue
        while len(ports) <= i:
            ports.append({})
        ports[i].update(port)
    if desc.get("dns_mode") is not None:
        p["dns_mode"] = desc["dns_mode"]
    if "dns" in desc:
        p["dns"] = [v or "0.0.0.0" for v in desc["dns"]]
    if desc.get("gateway_iface") is not None:
        p["gateway_iface"] = desc["gateway_iface"]
    if desc["form"] == "multi":
        p["port_mode"] = desc.get("port_mode") or 0
        if desc.get("trunking") is not None:
            p["trunking"] = desc["trunking"]
    if desc.get("interfaces"):
        p["interfaces"] = desc["interfaces"]
    return desc
