"""What each management command does to a simulated device, and what it answers.

Mixed into the Simulator; every method runs on the simulator's loop with its lock held.
"""

import os
import subprocess

import configrun
import device as devmod
import network
import wire


def run_ip(args):
    r = subprocess.run(["ip", *args], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                       timeout=30)
    return r.returncode, r.stderr.strip()


class CommandsMixin:
    def _auth_enabled(self, d, k):
        default = self.check_auth if d["check_auth"] is None else bool(d["check_auth"])
        return bool(k.get("check_auth", default))

    def _auth(self, d, data, k):
        return not self._auth_enabled(d, k) or d.account_ok(data)

    def _handle(self, d, cmd, data, k):
        """State change and answer content: (tags, status, result or None, after)."""
        after = None
        fail = ([], int(k.get("auth_fail_status", 1)), -2, None)
        if cmd in devmod.ACCOUNT_COMMANDS and cmd != 3 and not self._auth(d, data, k):
            return fail
        if cmd == 1:
            return d.discovery_tags(), 0, 0, None
        if cmd == 2:
            return d.config_tags(), 0, 0, None
        if cmd == 3:
            ok = self._auth(d, data, k)
            return [], 0 if ok else int(k.get("auth_fail_status", 1)), None, None
        if cmd == 5:
            return d.details_tags(), 0, 0, None
        if cmd == 17:
            d.host_name = wire.find_text(data, 5)
            return [], 0, 0, None
        if cmd == 18:
            flag = wire.find_int(data, 32)
            if flag is not None:
                d.p["initialized"] = flag & 0xFF
                return d.disk_status_tags(), 0, 0, None
            progress = configrun.disk_status_result(d)
            return d.disk_status_tags(), 0, 0 if progress is None else progress, None
        if cmd == 19:
            name = wire.find_text(data, 1)
            if name is not None:
                d.p["name"] = name
            return [], 0, 0, None
        if cmd == 20:
            a = d.p.get("admin") or {}
            if self._auth_enabled(d, k) and not (
                    wire.find_text(data, 51, "") == a.get("name", "")
                    and wire.find_text(data, 52, "") == a.get("password", "")):
                return fail
            d.p["admin"] = {"name": wire.find_text(data, 11, ""),
                            "password": wire.find_text(data, 10, "")}
            return [], 0, 0, None
        if cmd == 21:
            zone = wire.find_int(data, 33)
            if zone is not None:
                d.p["timezone_index"] = zone
            for tag, key in ((3, "date"), (4, "time"), (49, "time_server")):
                v = wire.find_text(data, tag)
                if v is not None:
                    d.p[key] = v
            on = wire.find_text(data, 42)
            if on is not None:
                d.p["time_server_on"] = 1 if on == "TRUE" else 0
            return [], 0, 0, None
        if cmd == 22:
            cp = wire.find_text(data, 35)
            try:
                d.p["code_page"] = int(cp)
            except (TypeError, ValueError):
                pass
            return [], 0, 0, None
        if cmd == 23:
            self._apply_network(d, data)
            return [], 0, 0, None
        if cmd == 24:
            configrun.start_disk_init(d, wire.find_int(data, 34))
            return [], 0, 0, None
        if cmd == 25:
            if wire.find_int(data, 50) == 1:
                after = lambda: self._power_off(d)  # noqa: E731
            else:
                if wire.find_int(data, 32) == 1:
                    d.p["initialized"] = 1
                after = lambda: self.restart(d)  # noqa: E731
            return [], 0, 0, after
        if cmd == 27:
            port_text = wire.find_text(data, 53, "")
            try:
                port = int(port_text)
            except ValueError:
                return [], 0, -1, None
            if port == 0:
                self.close_receiver(d, 8099)
                d.receiver_open = False
            else:
                ok = self.open_receiver(d, port)
                d.receiver_open = ok
                if not ok:
                    return [], 0, -1, None
            return [], 0, 0, None
        if cmd == 33:
            return [], 0, 0 if self._temp_address(d, wire.find_text(data, 5, ""), k) else -1, None
        if cmd == 34:
            return [], 0, self._progress(d), None
        if cmd == 35:
            return [(5, wire.ip_bytes(d.port(0)["address"]), None)], 0, 0, None
        if cmd == 41:
            port = wire.find_int(data, 53)
            if not port or not self.open_receiver(d, port):
                return [], 0, -1, None
            d.upload_receiver = port
            return [], 0, 0, None
        if cmd == 44:
            return d.timezone_tags(), 0, 0, None
        if cmd == 200:
            line = wire.find_text(data, 200)
            d.shell_log.append(line)
            # Never run: the fixed texts of a setup run are modelled.
            return [], 0, configrun.shell_result(d, line), None
        return [], 0, 0, None

    def _apply_network(self, d, data):
        network.apply(self, d, data)

    def _progress(self, d):
        seq = d.p.get("progress")
        if not seq:
            return 100
        v = seq[min(d.progress_index, len(seq) - 1)]
        d.progress_index += 1
        return int(v)

    def _temp_address(self, d, text, k):
        try:
            wire.ip_bytes(text)
        except ValueError:
            return False
        if k.get("refuse"):
            return False
        plen = int(k.get("prefixlen", os.environ.get("TAVORI_NET_PREFIXLEN", 24)))
        if (text, plen) in d.temp_addresses:
            return True
        rc, err = run_ip(["addr", "add", "%s/%d" % (text, plen), "dev", self.iface])
        self.log.write("addr", op="add", device=d["mac"], address=text, prefixlen=plen, rc=rc,
                       error=err)
        if rc == 0:
            d.temp_addresses.append((text, plen))
            self.own_ips.add(text)
        return rc == 0

    def _power_off(self, d):
        d.p["asleep"] = True
        self.log.write("state", device=d["mac"], asleep=True, why="shutdown")
