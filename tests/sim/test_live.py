"""The simulator on the wire, in a test network. Outside one, this module runs itself under
tools/netrun and reports that run's result."""

import hashlib
import os
import socket
import struct
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from simclient import (NETRUN, Client, Sim, account, device_ip, device_ns,  # noqa: E402
                       magic_packet, request, testnet, wire)

MAC = "00:08:9B:AB:CD:EF"
MAC2 = "00:08:9B:AB:CD:F0"
DISCOVERY = bytes.fromhex("000000000000436c0000010000002504")


if not testnet.in_test_netns():
    class UnderNetrun(unittest.TestCase):
        def test_live_scenarios_in_a_test_network(self):
            r = subprocess.run([NETRUN, "--devices", "2", sys.executable, "-m", "unittest", "-v",
                                "test_live"], cwd=os.path.dirname(os.path.abspath(__file__)),
                               timeout=500)
            self.assertEqual(r.returncode, 0)

else:
    class LiveBase(unittest.TestCase):
        config = {"devices": [{"mac": MAC, "name": "alpha"}]}

        def setUp(self):
            self.sim = Sim(self.config)
            self.client = Client()

        def tearDown(self):
            self.client.close()
            self.sim.stop()

        def ask(self, cmd, tags=(), seq=1, timeout=1.0, mac=MAC):
            self.client.send(request(mac, cmd, seq, tags))
            return self.client.answers(timeout, count=1)

    class Discovery(LiveBase):
        config = {"devices": [{"mac": MAC, "name": "alpha", "lan_ports": 4},
                              {"mac": MAC2, "name": "beta", "protocol_level": None}]}

        def test_every_device_answers_with_the_discovery_row(self):
            self.client.send(DISCOVERY)
            got = self.client.answers(1.0)
            self.assertEqual(len(got), 2)
            by_mac = {wire.mac_text(d[:6]): d for d, _ in got}
            a = by_mac["00-08-9B-AB-CD-EF"]
            h = wire.parse_header(a)
            self.assertEqual((h["cmd"], h["seq"], h["client"]), (1, 1, False))
            tags = [t["tag"] for t in wire.decode(a)["tags"]]
            for t in (1, 2, 9, 11, 12, 13, 27, 32, 40, 41, 45, 53, 70, 72, 73, 190, 191, 201,
                      255, 552, 561):
                self.assertIn(t, tags)
            self.assertNotIn(192, tags)  # four ports: slots 3 and 4 only
            self.assertEqual(wire.find_text(a, 1), "alpha")
            self.assertIsNone(wire.find(by_mac["00-08-9B-AB-CD-F0"], 201))
            for _, sender in got:
                self.assertEqual(sender, (device_ip(), 8097))

        def test_request_is_logged_with_sender_and_actions(self):
            self.client.send(DISCOVERY)
            self.client.answers(0.5)
            rx = self.sim.wait_events("rx", 1)
            self.assertEqual(rx[0]["from"], os.environ["TAVORI_NET_HOST_IP"] + ":8097")
            self.assertEqual(rx[0]["actions"], ["answer", "answer"])
            self.assertEqual(len(self.sim.wait_events("tx", 2)), 2)

        def test_unsolicited_announcement(self):
            self.sim.control(op="announce", mac=MAC2)
            got = self.client.answers(1.0, count=1)
            self.assertEqual(len(got), 1)
            self.assertEqual(wire.mac_text(got[0][0][:6]), "00-08-9B-AB-CD-F0")
            self.assertEqual(wire.parse_header(got[0][0])["cmd"], 1)

        def test_sleeping_device_wakes_on_its_magic_packet(self):
            self.sim.control(op="sleep", mac=MAC)
            self.client.send(DISCOVERY)
            self.assertEqual(len(self.client.answers(0.5)), 1)
            w = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
            w.setsockopt(socket.SOL_SOCKET, socket.SO_BROADCAST, 1)
            w.sendto(magic_packet(MAC2), ("255.255.255.255", 40000))  # another MAC: no effect
            w.sendto(magic_packet(MAC), ("255.255.255.255", 40000))
            w.close()
            woke = self.client.answers(1.0, count=1)  # the woken device announces itself
            self.assertEqual(len(woke), 1)
            self.assertEqual(wire.mac_text(woke[0][0][:6]), "00-08-9B-AB-CD-EF")
            wol = self.sim.wait_events("wol", 2)
            self.assertEqual([r["woke"] for r in wol], [False, True])
            self.client.send(DISCOVERY)
            self.assertEqual(len(self.client.answers(0.5)), 2)

    class Knobs(LiveBase):
        def knob(self, cmd, **k):
            self.assertTrue(self.sim.control(op="behaviour", mac=MAC, command=str(cmd),
                                             knobs=k)["ok"])

        def test_header_knobs(self):
            cases = [
                ({}, dict(seq=8, cmd=5, status=0, mac="00-08-9B-AB-CD-EF", client=False)),
                ({"status": 7}, dict(status=7)),
                ({"wrong_seq": True}, dict(seq=15)),
                ({"wrong_cmd": 2}, dict(cmd=2)),
                ({"wrong_mac": "02:00:00:00:00:09"}, dict(mac="02-00-00-00-00-09")),
                ({"marker": "Cl"}, dict(client=True)),
                ({"trailer": 1}, dict(trailer=1)),
            ]
            for knobs, want in cases:
                with self.subTest(knobs=knobs):
                    self.sim.control(op="behaviour", mac=MAC, command="5", knobs=None)
                    if knobs:
                        self.knob(5, **knobs)
                    self.client.send(request(MAC, 5, seq=7))
                    got = []
                    deadline = time.monotonic() + 1
                    while not got and time.monotonic() < deadline:
                        self.client.s.settimeout(0.2)
                        try:
                            d, _ = self.client.s.recvfrom(65535)
                        except socket.timeout:
                            continue
                        if d[6:8] == wire.CLIENT_MARKER and d[10] == 5 and d[8] == 7:
                            continue  # our own request echoed back
                        got.append(d)
                    self.assertEqual(len(got), 1)
                    h = wire.parse_header(got[0])
                    for key, value in want.items():
                        self.assertEqual(h[key], value, key)

        def test_result_tag_value_or_absent(self):
            self.knob(19, result=-2, status=1)
            d, _ = self.ask(19, account() + [{"tag": 1, "text": "x"}])[0]
            self.assertEqual(wire.find_int(d, 255), -2)
            self.knob(19, result=None)
            d, _ = self.ask(19, account() + [{"tag": 1, "text": "x"}])[0]
            self.assertIsNone(wire.find(d, 255))
            self.assertEqual(wire.parse_header(d)["status"], 1)

        def test_drop_first_then_answer(self):
            self.knob(2, drop_first=2)
            self.assertEqual(self.ask(2, account(), timeout=0.3), [])
            self.assertEqual(self.ask(2, account(), timeout=0.3), [])
            self.assertEqual(len(self.ask(2, account())), 1)
            acts = [r["actions"][0] for r in self.sim.events("rx")]
            self.assertEqual(acts, ["drop_first", "drop_first", "answer"])

        def test_silent_and_delay(self):
            self.knob(5, silent=True)
            self.assertEqual(self.ask(5, timeout=0.4), [])
            self.knob(5, silent=False, delay_ms=400)
            t0 = time.monotonic()
            got = self.ask(5, timeout=2)
            self.assertEqual(len(got), 1)
            self.assertGreaterEqual(time.monotonic() - t0, 0.38)

        def test_duplicate_and_truncate(self):
            self.knob(1, duplicate=3)
            self.client.send(DISCOVERY)
            self.assertEqual(len(self.client.answers(0.5)), 3)
            self.knob(1, duplicate=1, truncate=10)
            self.client.send(DISCOVERY)
            got = self.client.answers(0.5)
            self.assertEqual([len(d) for d, _ in got], [10])

        def test_discovery_shapes(self):
            self.knob(1, omit=[40, 2], unterminated=[1], oversize={"41": 200},
                      malformed="ext_value_past_end", zero_mac=True)
            self.client.send(DISCOVERY)
            d, _ = self.client.answers(0.5)[0]
            dec = wire.decode(d)
            self.assertEqual(dec["mac"], "00-00-00-00-00-00")
            tags = [t["tag"] for t in dec["tags"]]
            self.assertNotIn(40, tags)
            self.assertNotIn(2, tags)
            self.assertEqual(wire.find(d, 1), b"alpha")
            self.assertEqual(len(wire.find(d, 41)), 201)
            self.assertEqual(dec["error"], "extended value past end")

        def test_account_checked_and_passwords_masked(self):
            d, _ = self.ask(3, account("admin", "wrong-secret"))[0]
            self.assertNotEqual(wire.parse_header(d)["status"], 0)
            d, _ = self.ask(3, account())[0]
            self.assertEqual(wire.parse_header(d)["status"], 0)
            d, _ = self.ask(20, [{"tag": 11, "text": "boss"}, {"tag": 10, "text": "n3w-secret"},
                                 {"tag": 51, "text": "admin"}, {"tag": 52, "text": "admin"}])[0]
            self.assertEqual(wire.find_int(d, 255), 0)
            self.assertTrue(self.sim.control(op="check_account", mac=MAC, name="boss",
                                             password="n3w-secret")["match"])
            d, _ = self.ask(2, account())[0]  # the old account no longer works
            self.assertEqual(wire.find_int(d, 255), -2)
            text = open(self.sim.log_path).read()
            self.assertNotIn("secret", text)
            rx = self.sim.events("rx")
            self.assertTrue(all(t["masked"] for r in rx for t in r["tags"]
                                if t["tag"] in (10, 51, 52)))
            self.assertNotIn("n3w", str(self.sim.control(op="state", mac=MAC)))

        def test_settings_change_state_and_read_back(self):
            self.ask(19, account() + [{"tag": 1, "text": "renamed"}])
            self.ask(22, account() + [{"tag": 35, "text": "950"}])
            d, _ = self.ask(2, account())[0]
            self.assertEqual(wire.find_text(d, 1), "renamed")
            self.assertEqual(wire.find_text(d, 35), "950")
            d, _ = self.ask(44, account())[0]
            zones = [v.rstrip(b"\0").decode() for v in wire.find_all(d, 565)]
            self.assertEqual(wire.find_int(d, 566), len(zones))
            self.assertGreater(len(zones), 1)

        def test_restart_goes_quiet_then_announces(self):
            self.sim.control(op="set", mac=MAC, fields={"restart_quiet_s": 1.0})
            d, _ = self.ask(25, account())[0]
            self.assertEqual(wire.find_int(d, 255), 0)
            t0 = time.monotonic()
            self.client.send(DISCOVERY)
            back = self.client.answers(3.0, count=1)  # only the announcement
            self.assertEqual(len(back), 1)
            self.assertGreaterEqual(time.monotonic() - t0, 0.9)
            self.assertEqual(self.sim.events("rx")[-1]["actions"], ["quiet"])

        def test_shutdown_sleeps_until_woken(self):
            self.ask(25, account() + [{"tag": 50, "int": 1}])
            self.client.send(DISCOVERY)
            self.assertEqual(self.client.answers(0.5), [])
            self.sim.control(op="wake", mac=MAC)
            self.assertEqual(len(self.client.answers(1.0, count=1)), 1)

        def test_temporary_address_is_taken_in_the_namespace(self):
            d, _ = self.ask(33, account() + [{"tag": 5, "text": "10.99.0.77"}])[0]
            self.assertEqual(wire.find_int(d, 255), 0)
            r = subprocess.run(["ip", "-n", device_ns(), "-4", "-o", "addr"],
                               stdout=subprocess.PIPE, text=True, timeout=30)
            self.assertIn("10.99.0.77/", r.stdout)
            self.assertEqual(subprocess.run(["ping", "-c1", "-W2", "10.99.0.77"],
                                            stdout=subprocess.DEVNULL, timeout=30).returncode, 0)
            d, _ = self.ask(33, account() + [{"tag": 5, "text": "not an address"}])[0]
            self.assertEqual(wire.find_int(d, 255), -1)
            d, _ = self.ask(35)[0]
            self.assertEqual(wire.find(d, 5), wire.ip_bytes(device_ip()))
            self.sim.stop()
            r = subprocess.run(["ip", "-n", device_ns(), "-4", "-o", "addr"],
                               stdout=subprocess.PIPE, text=True, timeout=30)
            self.assertNotIn("10.99.0.77/", r.stdout)

        def test_odd_requests_and_control_lines_leave_it_running(self):
            odd = [request(MAC, 23, tags=account() + [{"tag": 401, "ext": True, "int": 1 << 30},
                                                       {"tag": 8, "hex": ""}]),
                   request(MAC, 27, tags=account() + [{"tag": 53, "hex": "ff00"}]),
                   request(MAC, 22, tags=account() + [{"tag": 35, "text": "x" * 100}])]
            for spec in odd:
                self.client.send(spec)
            self.client.send(wire.encode(request(MAC, 5)) + bytes([202, 200, 1]))  # broken tail
            self.assertEqual(self.sim.control(op="no-such-op")["ok"], False)
            self.assertEqual(self.sim.control(op="set", mac="02:00:00:00:00:99")["ok"], False)
            self.client.send(request(MAC, 5, seq=41))
            deadline = time.monotonic() + 2
            while time.monotonic() < deadline and not any(
                    t["cmd"] == 5 and t["seq"] == 42 for t in self.sim.events("tx")):
                time.sleep(0.02)
            self.assertTrue(any(t["cmd"] == 5 and t["seq"] == 42 for t in self.sim.events("tx")))
            self.assertEqual(self.sim.events("error"), [])

        def test_shell_commands_are_recorded_never_run(self):
            self.ask(200, account() + [{"tag": 200, "text": "/bin/rm /mnt/HDA_ROOT/.std"}])
            st = self.sim.control(op="state", mac=MAC)["devices"][0]
            self.assertEqual(st["shell"], ["/bin/rm /mnt/HDA_ROOT/.std"])
            self.assertFalse(st["std_marker"])

    class Firmware(LiveBase):
        def open_receiver(self, **knobs):
            self.sim.control(op="set", mac=MAC, fields={"firmware": knobs})
            d, _ = self.ask(27, account() + [{"tag": 53, "text": "8099"}])[0]
            self.assertEqual(wire.find_int(d, 255), 0)

        def upload(self, data, announced=None, read_reply=True):
            c = socket.create_connection((device_ip(), 8099), timeout=10)
            try:
                c.sendall(struct.pack(">I", len(data) if announced is None else announced))
                c.sendall(data)
                if not read_reply:
                    return None
                return c.recv(1)
            except OSError:
                return b"error"
            finally:
                c.close()

        def test_stream_arrives_whole_and_gets_its_reply(self):
            self.open_receiver()
            data = os.urandom(10000)
            self.assertEqual(self.upload(data), b"1")
            rec = self.sim.wait_events("upload", 1)[0]
            self.assertEqual(rec["announced"], 10000)
            self.assertEqual(rec["received"], 10000)
            self.assertTrue(rec["complete"])
            self.assertEqual(rec["sha256"], hashlib.sha256(data).hexdigest())

        def test_reply_table(self):
            for reply, want in (("2", b"2"), ("0", b"0"), (None, b"")):
                with self.subTest(reply=reply):
                    self.open_receiver(reply=reply)
                    self.assertEqual(self.upload(b"x" * 100), want)

        def test_close_mid_stream(self):
            self.open_receiver(close_after=4096)
            got = self.upload(os.urandom(100000))
            self.assertIn(got, (b"", b"error"))
            rec = self.sim.wait_events("upload", 1)[0]
            self.assertEqual(rec["received"], 4096)
            self.assertFalse(rec["complete"])

        def test_stall_holds_then_closes(self):
            self.open_receiver(stall_after=1000, stall_s=0.5)
            t0 = time.monotonic()
            self.assertIn(self.upload(b"z" * 20000), (b"", b"error"))
            self.assertGreaterEqual(time.monotonic() - t0, 0.45)
            rec = self.sim.wait_events("upload", 1)[0]
            self.assertEqual((rec["received"], rec["error"]), (1000, "stalled"))

        def test_throttled_connections_run_side_by_side(self):
            import threading
            self.open_receiver(throttle_bps=100000)
            results = []
            t0 = time.monotonic()
            threads = [threading.Thread(target=lambda: results.append(
                self.upload(b"y" * 50000))) for _ in range(3)]
            for t in threads:
                t.start()
            for t in threads:
                t.join(30)
            took = time.monotonic() - t0
            self.assertEqual(results, [b"1"] * 3)
            self.assertGreater(took, 0.4)   # throttled: 0.5 s each
            self.assertLess(took, 1.4)      # but not one after another

        def test_close_command_closes_the_receiver(self):
            self.open_receiver()
            self.ask(27, account() + [{"tag": 53, "text": "0"}])
            with self.assertRaises(OSError):
                socket.create_connection((device_ip(), 8099), timeout=2).close()

    class Many(LiveBase):
        config = {"many": {"count": 1000, "source_ips": {"base": "10.99.0.100", "count": 50}}}

        def test_one_burst_of_distinct_devices(self):
            self.client.send(DISCOVERY)
            got = self.client.answers(5.0, count=1000)
            macs = {d[:6] for d, _ in got}
            senders = {a[0] for _, a in got}
            self.assertEqual(len(got), 1000)
            self.assertEqual(len(macs), 1000)
            self.assertEqual(len(senders), 50)
            burst = self.sim.wait_events("tx_burst", 1)
            self.assertEqual(burst[0]["count"], 1000)

        def test_flood_of_announcements(self):
            self.assertEqual(self.sim.control(op="flood", rounds=3, interval_ms=20)["rounds"], 3)
            self.assertEqual(len(self.client.answers(5.0, count=3000)), 3000)

    class Unicast(LiveBase):
        config = {"reply": "unicast", "devices": [{"mac": MAC}]}

        def test_answers_go_to_the_requester(self):
            self.client.send(DISCOVERY)
            self.client.answers(0.5)
            self.assertEqual(self.sim.wait_events("tx", 1)[0]["to"],
                             os.environ["TAVORI_NET_HOST_IP"] + ":8097")


if __name__ == "__main__":
    unittest.main()
