"""tools/netrun: the network it builds, its exit codes, and that nothing stays behind."""

import os
import signal
import subprocess
import sys
import tempfile
import time
import unittest

SRC = os.environ.get("TAVORI_SOURCE_DIR") or os.path.abspath(
    os.path.join(os.path.dirname(__file__), "..", ".."))
NETRUN = os.path.join(SRC, "tools", "netrun")
sys.path.insert(0, os.path.join(SRC, "tools"))
import testnet  # noqa: E402


def netns_names():
    try:
        return set(os.listdir("/run/netns"))
    except FileNotFoundError:
        return set()


def run(args, **kw):
    kw.setdefault("timeout", 60)
    return subprocess.run([NETRUN, *args], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          text=True, **kw)


def read(path):
    try:
        with open(path) as f:
            return f.read().strip()
    except FileNotFoundError:
        return ""


def env_of(output):
    return dict(line.split("=", 1) for line in output.splitlines() if line.startswith("TAVORI_NET_"))


class NetrunTest(unittest.TestCase):
    def test_builds_the_network_and_removes_it_afterwards(self):
        r = run(["sh", "-c", "env; echo ADDR; ip -4 -o addr; ip route; "
                 "for ip in $TAVORI_NET_DEVICE_IPS; do ping -c1 -W2 $ip >/dev/null || exit 9; done"])
        self.assertEqual(r.returncode, 0, r.stderr + r.stdout)
        e = env_of(r.stdout)
        net_id = e["TAVORI_NET_ID"]
        self.assertEqual(e["TAVORI_NET_HOST_NS"], "tv%sh" % net_id)
        self.assertEqual(e["TAVORI_NET_HOST_IP"], "10.99.0.1")
        self.assertEqual(e["TAVORI_NET_HOST_IFACE"], "eth0")
        self.assertEqual(e["TAVORI_NET_DEVICE_NS"].split(),
                         ["tv%sd%d" % (net_id, k) for k in (1, 2, 3)])
        self.assertEqual(e["TAVORI_NET_DEVICE_IPS"].split(),
                         ["10.99.0.11", "10.99.0.12", "10.99.0.13"])
        self.assertIn("default dev eth0", r.stdout)
        # Gone: every namespace of this id, and the owner record.
        left = [n for n in netns_names() if n.startswith("tv" + net_id)]
        self.assertEqual(left, [])
        self.assertFalse(os.path.exists(os.path.join(testnet.STATE_DIR, net_id)))

    def test_exit_code_is_the_commands(self):
        self.assertEqual(run(["sh", "-c", "exit 7"]).returncode, 7)
        self.assertEqual(run(["false"]).returncode, 1)

    def test_listing_runs_without_a_network(self):
        r = run(["--devices", "5", "sh", "-c", "echo ${TAVORI_NET_ID:-none}", "--gtest_list_tests"])
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stdout.strip(), "none")

    def test_config_shapes_the_network(self):
        with tempfile.NamedTemporaryFile("w", suffix=".netrun", delete=False) as f:
            f.write("# two devices, two host interfaces\n"
                    "devices=2\nhost_ifaces=2\nno_default_route=1\n"
                    "hosts=fw.example.invalid@dev2\nhosts=me.invalid@host\n")
            path = f.name
        try:
            r = run(["--config", path, "sh", "-c",
                     "env; ip -4 -o addr; echo ROUTES; ip route; echo HOSTS; cat /etc/hosts"])
        finally:
            os.unlink(path)
        self.assertEqual(r.returncode, 0, r.stderr)
        e = env_of(r.stdout)
        self.assertEqual(len(e["TAVORI_NET_DEVICE_NS"].split()), 2)
        self.assertEqual(e["TAVORI_NET_HOST_IP2"], "10.98.0.1")
        self.assertIn("eth1", r.stdout)
        routes = r.stdout.split("ROUTES")[1].split("HOSTS")[0]
        self.assertNotIn("default", routes)
        hosts = r.stdout.split("HOSTS")[1]
        self.assertIn("10.99.0.12\tfw.example.invalid", hosts)
        self.assertIn("10.99.0.1\tme.invalid", hosts)
        self.assertIn("localhost", hosts)
        self.assertFalse(os.path.exists("/etc/netns/%s" % e["TAVORI_NET_HOST_NS"]))

    def test_bad_config_is_refused_before_anything_is_built(self):
        with tempfile.NamedTemporaryFile("w", suffix=".netrun", delete=False) as f:
            f.write("devices=two\n")
            path = f.name
        try:
            r = run(["--config", path, "sh", "-c", "echo ran"])
        finally:
            os.unlink(path)
        self.assertEqual(r.returncode, 2)
        self.assertIn("devices needs a number", r.stderr)
        self.assertNotIn("ran", r.stdout)

    def test_sigterm_ends_the_command_and_cleans_up(self):
        with tempfile.TemporaryDirectory() as tmp:
            marker = os.path.join(tmp, "id")
            p = subprocess.Popen([NETRUN, "sh", "-c",
                                  'echo $TAVORI_NET_ID > %s; '
                                  'ip netns exec ${TAVORI_NET_DEVICE_NS%%%% *} sleep 300 & '
                                  'sleep 300' % marker])
            deadline = time.monotonic() + 20
            while not read(marker):
                self.assertLess(time.monotonic(), deadline)
                time.sleep(0.05)
            time.sleep(0.3)
            net_id = read(marker)
            p.send_signal(signal.SIGTERM)
            rc = p.wait(timeout=30)
        self.assertNotEqual(rc, 0)
        self.assertEqual([n for n in netns_names() if n.startswith("tv" + net_id)], [])

    def test_network_of_a_killed_owner_is_reaped_by_the_next_run(self):
        with tempfile.TemporaryDirectory() as tmp:
            marker = os.path.join(tmp, "id")
            p = subprocess.Popen([NETRUN, "sh", "-c",
                                  "echo $TAVORI_NET_ID > %s; sleep 300" % marker])
            deadline = time.monotonic() + 20
            while not read(marker):
                self.assertLess(time.monotonic(), deadline)
                time.sleep(0.05)
            net_id = read(marker)
            p.kill()  # no chance to clean up
            p.wait(timeout=10)
        self.assertEqual(run(["true"]).returncode, 0)
        self.assertEqual([n for n in netns_names() if n.startswith("tv" + net_id)], [])

    def test_parallel_networks_do_not_collide(self):
        procs = [subprocess.Popen([NETRUN, "--devices", "2", "sh", "-c",
                                   "ping -c1 -W2 10.99.0.12 >/dev/null && echo $TAVORI_NET_ID"],
                                  stdout=subprocess.PIPE, text=True) for _ in range(8)]
        ids = []
        for p in procs:
            out, _ = p.communicate(timeout=120)
            self.assertEqual(p.returncode, 0)
            ids.append(out.strip())
        self.assertEqual(len(set(ids)), 8)


class RootNamespaceRefusalTest(unittest.TestCase):
    def test_simulator_refuses_the_machines_own_namespace(self):
        if testnet.in_test_netns():
            self.skipTest("already inside a test network")
        r = subprocess.run([sys.executable, os.path.join(SRC, "tools", "sim", "simulator.py"),
                            "--config", "-"], input="{}", stdout=subprocess.PIPE,
                           stderr=subprocess.PIPE, text=True, timeout=30)
        self.assertEqual(r.returncode, 3)
        self.assertIn("refuses", r.stderr)


if __name__ == "__main__":
    unittest.main()
