"""A setup run's device side: the disk initialisation behind commands 24 and 18 (scripted
progress, a stall, the volume ready some polls after 100) and the share check of command 200
that fails until the share exists."""

import os
import sys
import unittest

SRC = os.environ.get("TAVORI_SOURCE_DIR") or os.path.abspath(
    os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(SRC, "tools", "sim"))
import json  # noqa: E402

import configrun  # noqa: E402
import device  # noqa: E402


def make(**fields):
    p = device.merge_profile(device.default_profile(0), fields)
    return device.Device(p)


class ConfigRunTest(unittest.TestCase):
    def test_scripted_progress_then_ready_volume(self):
        d = make(disk_init={"progress": [0, 40, 100], "ready_after": 2})
        configrun.start_disk_init(d, 2)
        self.assertFalse(configrun.volume_ready(d))
        self.assertEqual(configrun.shell_result(d, configrun.SHARE_CHECK), -1)
        seen = []
        for _ in range(6):
            seen.append((configrun.disk_status_result(d), configrun.volume_ready(d)))
        self.assertEqual(seen, [(0, False), (40, False), (100, False), (100, False),
                                (100, True), (100, True)])
        self.assertEqual(d.p["disk_init_mode"], 2)

    def test_stall_never_readies(self):
        d = make(disk_init={"progress": [10, 40, 90, 100], "stall_at": 40})
        configrun.start_disk_init(d, 1)
        values = [configrun.disk_status_result(d) for _ in range(10)]
        self.assertEqual(values[:3], [10, 40, 40])
        self.assertEqual(max(values), 40)
        self.assertFalse(configrun.volume_ready(d))

    def test_without_script_disks_ready_at_once(self):
        d = make()
        self.assertIsNone(configrun.disk_status_result(d))  # no initialisation asked for
        configrun.start_disk_init(d, 1)
        self.assertEqual(configrun.disk_status_result(d), 100)
        self.assertTrue(configrun.volume_ready(d))
        self.assertEqual(configrun.shell_result(d, configrun.SHARE_CHECK), 0)

    def test_share_check_fails_given_times_after_ready(self):
        d = make(share_ready_after=2)
        results = [configrun.shell_result(d, configrun.SHARE_CHECK) for _ in range(4)]
        self.assertEqual(results, [-1, -1, 0, 0])

    def test_marker_texts(self):
        d = make()
        configrun.shell_result(d, configrun.MARKER_OFF)
        self.assertFalse(d.std_marker)
        configrun.shell_result(d, configrun.MARKER_ON)
        self.assertTrue(d.std_marker)
        self.assertEqual(configrun.shell_result(d, "/bin/kill -9 `pidof burning`"), 0)


if __name__ == "__main__":
    unittest.main()


class QuickStartProfileTest(unittest.TestCase):
    """The demo's not-set-up servers: a setup run's disk step shows progress and ends in
    seconds (the client polls once a second)."""

    def test_not_set_up_servers_initialise_in_seconds(self):
        with open(os.path.join(SRC, "tools", "sim", "profiles", "quickstart.json")) as f:
            groups = json.load(f)["namespaces"]
        fresh = [device.Device(device.merge_profile(device.default_profile(i), p))
                 for g in groups for i, p in enumerate(g["devices"]) if p.get("initialized") == 0]
        self.assertTrue(fresh)
        for d in fresh:
            configrun.start_disk_init(d, 1)
            values = []
            while not configrun.volume_ready(d) and len(values) < 30:
                values.append(configrun.disk_status_result(d))
            self.assertTrue(configrun.volume_ready(d), values)
            self.assertLess(len(values), 15)
            self.assertGreater(len(set(values)), 3, "a gauge that moves")
            self.assertEqual(values, sorted(values))
            self.assertEqual(configrun.shell_result(d, configrun.SHARE_CHECK), -1)
            self.assertEqual(configrun.shell_result(d, configrun.SHARE_CHECK), 0)
