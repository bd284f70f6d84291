"""Private test networks made of network namespaces.

A network is: a bridge namespace holding a Linux bridge, Tavori's namespace (one or two
veths to the bridge, an address, a default route so that 255.255.255.255 can be sent)
and N device namespaces (one veth each, an address in the same subnet, a default route).
Nothing is created in the machine's own namespace: every veth is made inside the bridge
namespace and its peer moved straight into its target namespace.

Names are unique per network ("tv" + 6 hex digits + a suffix), so many networks can
exist at once. A record under /run/tavori-netrun/ names the owning process; a network
whose owner died without cleaning up (SIGKILL) is removed by the next one that starts.

    with TestNetwork(devices=2) as net:
        net.run_in(net.host_ns, ["ping", "-c1", net.device_ips[0]])
"""

import os
import random
import signal
import subprocess
import time

STATE_DIR = "/run/tavori-netrun"
NETNS_DIR = "/run/netns"
NAME_PREFIX = "tv"
SUBNET = "10.99.0"          # first three octets of the default /24
HOST_OCTET = 1              # Tavori's side: 10.99.0.1
DEVICE_FIRST_OCTET = 11     # device k (from 1): 10.99.0.(10 + k)
SECOND_SUBNET = "10.98.0"   # Tavori's second interface, when asked for
MAX_DEVICES = 200


class NetError(RuntimeError):
    pass


def _ns_id(path):
    st = os.stat(path)
    return (st.st_dev, st.st_ino)


def in_test_netns():
    """True only when this process is in one of the test networks' namespaces.

    A positive check: the namespace must be one that a test network created (a
    /run/netns/tv* entry), and never the one of PID 1 (the machine's own), when that
    one can be read at all (some containers hide it).
    """
    try:
        me = _ns_id("/proc/thread-self/ns/net")
    except OSError:
        return False
    try:
        if me == _ns_id("/proc/1/ns/net"):
            return False
    except OSError:
        pass
    try:
        names = os.listdir(NETNS_DIR)
    except OSError:
        return False
    for n in names:
        if n.startswith(NAME_PREFIX):
            try:
                if _ns_id(os.path.join(NETNS_DIR, n)) == me:
                    return True
            except OSError:
                continue
    return False


def in_root_netns():
    return not in_test_netns()


def refuse_root_netns(what="this program"):
    if in_root_netns():
        raise NetError(f"{what} sends broadcasts and refuses to run in the machine's own "
                       "network namespace; run it under tools/netrun")


def _ip(*args, check=True):
    r = subprocess.run(["ip", *args], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                       text=True, timeout=30)
    if check and r.returncode != 0:
        raise NetError(f"ip {' '.join(args)}: {r.stderr.strip()}")
    return r


def _netns_exists(name):
    return os.path.exists(os.path.join(NETNS_DIR, name))


def _pid_alive(pid):
    try:
        os.kill(pid, 0)
        return True
    except ProcessLookupError:
        return False
    except PermissionError:
        return True


def _ns_of(net_id):
    """Every namespace name of a network id that exists now."""
    try:
        names = os.listdir(NETNS_DIR)
    except FileNotFoundError:
        return []
    pre = NAME_PREFIX + net_id
    return [n for n in names if n.startswith(pre) and len(n) > len(pre)]


def kill_ns_processes(ns, grace=1.0):
    """Ends every process left in a namespace: SIGTERM, then SIGKILL after the grace time."""
    def pids():
        r = _ip("netns", "pids", ns, check=False)
        return [int(p) for p in r.stdout.split() if p.isdigit() and int(p) != os.getpid()]
    left = pids()
    for p in left:
        try:
            os.kill(p, signal.SIGTERM)
        except ProcessLookupError:
            pass
    deadline = time.monotonic() + grace
    while left and time.monotonic() < deadline:
        time.sleep(0.05)
        left = [p for p in left if _pid_alive(p)]
    for p in pids():
        try:
            os.kill(p, signal.SIGKILL)
        except ProcessLookupError:
            pass


def remove_network(net_id):
    for ns in _ns_of(net_id):
        kill_ns_processes(ns)
    for ns in _ns_of(net_id):
        _ip("netns", "del", ns, check=False)
        etc = os.path.join("/etc/netns", ns)
        if os.path.isdir(etc):
            for f in os.listdir(etc):
                try:
                    os.unlink(os.path.join(etc, f))
                except OSError:
                    pass
            try:
                os.rmdir(etc)
            except OSError:
                pass
    try:
        os.unlink(os.path.join(STATE_DIR, net_id))
    except FileNotFoundError:
        pass


def reap_stale_networks():
    """Removes networks whose owning process no longer exists."""
    try:
        ids = os.listdir(STATE_DIR)
    except FileNotFoundError:
        return
    for net_id in ids:
        try:
            with open(os.path.join(STATE_DIR, net_id)) as f:
                pid = int(f.read().split()[0])
        except (OSError, ValueError, IndexError):
            continue
        if not _pid_alive(pid):
            remove_network(net_id)


def parse_config(text):
    """Reads the network shape file: one key=value a line, '#' starts a comment.

    Keys: devices=N, host_ifaces=1|2, no_default_route=1, prefixlen=N (24 or 16),
    hosts=NAME@devK or hosts=NAME@host or hosts=NAME@A.B.C.D (repeatable).
    """
    cfg = {"devices": 3, "host_ifaces": 1, "no_default_route": False, "prefixlen": 24,
           "hosts": []}
    for n, raw in enumerate(text.splitlines(), 1):
        line = raw.split("#", 1)[0].strip()
        if not line:
            continue
        if "=" not in line:
            raise NetError(f"line {n}: expected key=value: {raw!r}")
        key, value = (s.strip() for s in line.split("=", 1))
        try:
            _set_key(cfg, key, value, n)
        except ValueError:
            raise NetError(f"line {n}: {key} needs a number: {raw!r}") from None
    if not 0 <= cfg["devices"] <= MAX_DEVICES:
        raise NetError(f"devices must be 0 to {MAX_DEVICES}")
    if cfg["host_ifaces"] not in (1, 2):
        raise NetError("host_ifaces must be 1 or 2")
    if cfg["prefixlen"] not in (16, 24):
        raise NetError("prefixlen must be 16 or 24")
    return cfg


def _set_key(cfg, key, value, n):
    if key == "devices":
        cfg["devices"] = int(value)
    elif key == "host_ifaces":
        cfg["host_ifaces"] = int(value)
    elif key == "no_default_route":
        cfg["no_default_route"] = value not in ("0", "", "false", "no")
    elif key == "prefixlen":
        cfg["prefixlen"] = int(value)
    elif key == "hosts":
        if "@" not in value:
            raise NetError(f"line {n}: hosts=NAME@devK|host|ADDRESS")
        name, where = value.split("@", 1)
        cfg["hosts"].append((name.strip(), where.strip()))
    else:
        raise NetError(f"line {n}: unknown key {key!r}")


class TestNetwork:
    """One private network; a context manager that removes everything on exit."""

    def __init__(self, devices=3, host_ifaces=1, no_default_route=False, prefixlen=24,
                 hosts=()):
        self.n_devices = devices
        self.host_ifaces = host_ifaces
        self.no_default_route = no_default_route
        self.prefixlen = prefixlen
        self.hosts = list(hosts)
        self.net_id = None
        self.created = False

    @classmethod
    def from_config(cls, cfg):
        return cls(devices=cfg["devices"], host_ifaces=cfg["host_ifaces"],
                   no_default_route=cfg["no_default_route"], prefixlen=cfg["prefixlen"],
                   hosts=cfg["hosts"])

    # Names ---------------------------------------------------------------
    @property
    def bridge_ns(self):
        return f"{NAME_PREFIX}{self.net_id}b"

    @property
    def host_ns(self):
        return f"{NAME_PREFIX}{self.net_id}h"

    @property
    def device_ns(self):
        return [f"{NAME_PREFIX}{self.net_id}d{k}" for k in range(1, self.n_devices + 1)]

    @property
    def host_ip(self):
        return f"{SUBNET}.{HOST_OCTET}"

    @property
    def host_ip2(self):
        return f"{SECOND_SUBNET}.{HOST_OCTET}"

    @property
    def device_ips(self):
        return [f"{SUBNET}.{DEVICE_FIRST_OCTET - 1 + k}" for k in range(1, self.n_devices + 1)]

    host_iface = "eth0"

    def env(self):
        """The variables a command run inside the network receives."""
        e = {
            "TAVORI_NET_ID": self.net_id,
            "TAVORI_NET_HOST_NS": self.host_ns,
            "TAVORI_NET_HOST_IP": self.host_ip,
            "TAVORI_NET_HOST_IFACE": self.host_iface,
            "TAVORI_NET_DEVICE_NS": " ".join(self.device_ns),
            "TAVORI_NET_DEVICE_IPS": " ".join(self.device_ips),
            "TAVORI_NET_PREFIXLEN": str(self.prefixlen),
            "TAVORI_NET_BRIDGE_NS": self.bridge_ns,
        }
        if self.host_ifaces == 2:
            e["TAVORI_NET_HOST_IP2"] = self.host_ip2
            e["TAVORI_NET_HOST_IFACE2"] = "eth1"
        return e

    # Life cycle ------------------------------------------------------------
    def __enter__(self):
        self.create()
        return self

    def __exit__(self, *exc):
        self.destroy()
        return False

    def _claim_id(self):
        os.makedirs(STATE_DIR, exist_ok=True)
        for _ in range(100):
            net_id = "%06x" % random.SystemRandom().getrandbits(24)
            path = os.path.join(STATE_DIR, net_id)
            try:
                fd = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o644)
            except FileExistsError:
                continue
            if _ns_of(net_id):  # leftovers of a run without a record: not ours
                os.close(fd)
                os.unlink(path)
                continue
            os.write(fd, f"{os.getpid()}\n".encode())
            os.close(fd)
            return net_id
        raise NetError("no free network id")

    def create(self):
        reap_stale_networks()
        self.net_id = self._claim_id()
        self.created = True
        try:
            self._build()
        except BaseException:
            self.destroy()
            raise

    def _new_ns(self, name):
        _ip("netns", "add", name)
        _ip("-n", name, "link", "set", "lo", "up")
        # No IPv6 chatter (router solicitations, DAD) on the test links.
        _sysctl(name, "net.ipv6.conf.all.disable_ipv6", "1")
        _sysctl(name, "net.ipv6.conf.default.disable_ipv6", "1")

    def _veth(self, port, peer_ns, peer_name):
        """A veth from the bridge (port name local to the bridge namespace) into peer_ns."""
        b = self.bridge_ns
        _ip("-n", b, "link", "add", port, "type", "veth", "peer", "name", peer_name,
            "netns", peer_ns)
        _ip("-n", b, "link", "set", port, "master", "br0")
        _ip("-n", b, "link", "set", port, "up")

    def _build(self):
        b = self.bridge_ns
        self._new_ns(b)
        _ip("-n", b, "link", "add", "br0", "type", "bridge", "stp_state", "0",
            "forward_delay", "0")
        _ip("-n", b, "link", "set", "br0", "up")

        h = self.host_ns
        self._new_ns(h)
        self._veth("ph0", h, "eth0")
        _ip("-n", h, "addr", "add", f"{self.host_ip}/{self.prefixlen}",
            "brd", "+", "dev", "eth0")
        _ip("-n", h, "link", "set", "eth0", "up")
        if not self.no_default_route:
            _ip("-n", h, "route", "add", "default", "dev", "eth0")
        if self.host_ifaces == 2:
            self._veth("ph1", h, "eth1")
            _ip("-n", h, "addr", "add", f"{self.host_ip2}/24", "brd", "+", "dev", "eth1")
            _ip("-n", h, "link", "set", "eth1", "up")

        for k, (ns, ip) in enumerate(zip(self.device_ns, self.device_ips), 1):
            self._new_ns(ns)
            self._veth(f"pd{k}", ns, "eth0")
            _ip("-n", ns, "addr", "add", f"{ip}/{self.prefixlen}", "brd", "+", "dev", "eth0")
            _ip("-n", ns, "link", "set", "eth0", "up")
            _ip("-n", ns, "route", "add", "default", "dev", "eth0")

        self._write_hosts()

    def _resolve_where(self, where):
        if where == "host":
            return self.host_ip
        if where.startswith("dev") and where[3:].isdigit():
            k = int(where[3:])
            if not 1 <= k <= self.n_devices:
                raise NetError(f"hosts: no device namespace {where}")
            return self.device_ips[k - 1]
        parts = where.split(".")
        if len(parts) == 4 and all(p.isdigit() and int(p) < 256 for p in parts):
            return where
        raise NetError(f"hosts: cannot place {where!r}")

    def _write_hosts(self):
        # ip netns exec bind-mounts /etc/netns/<ns>/hosts over /etc/hosts: write it first.
        lines = ["127.0.0.1\tlocalhost", "::1\tlocalhost ip6-localhost ip6-loopback"]
        for name, where in self.hosts:
            if not name or any(c.isspace() for c in name):
                raise NetError(f"hosts: bad name {name!r}")
            lines.append(f"{self._resolve_where(where)}\t{name}")
        for ns in [self.host_ns] + self.device_ns:
            d = os.path.join("/etc/netns", ns)
            os.makedirs(d, exist_ok=True)
            with open(os.path.join(d, "hosts"), "w") as f:
                f.write("\n".join(lines) + "\n")
            # Name look-ups must never leave the test network: the machine's own resolver
            # address is not ours, so point the namespaces at loopback (refused at once).
            with open(os.path.join(d, "resolv.conf"), "w") as f:
                f.write("nameserver 127.0.0.1\noptions timeout:1 attempts:1\n")

    def destroy(self):
        if self.created and self.net_id:
            remove_network(self.net_id)
            self.created = False

    # Helpers ---------------------------------------------------------------
    def run_in(self, ns, argv, **kw):
        kw.setdefault("timeout", 60)
        return subprocess.run(["ip", "netns", "exec", ns, *argv], **kw)

    def popen_in(self, ns, argv, **kw):
        return subprocess.Popen(["ip", "netns", "exec", ns, *argv], **kw)


def _sysctl(ns, key, value):
    # Run inside the namespace: these keys are per namespace.
    subprocess.run(["ip", "netns", "exec", ns, "sysctl", "-qw", f"{key}={value}"],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=30)
