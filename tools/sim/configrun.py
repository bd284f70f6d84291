"""What a device does during a first-time setup run, beyond the single commands.

Profile fields (all optional):

    "disk_init": {                 command 24 starts it; command 18 reports it in tag 255
        "progress": [0, 0, 40, 100],   value per status poll in turn, the last repeats
        "ready_after": 2,              polls after the progress reached 100 until a volume
                                       is ready (status 0); null: never ready
        "stall_at": 40                 the progress stops at this value (for ever)
    }
    "share_ready_after": 3         share checks of command 200 that fail after the volume
                                   became ready (they always fail before)

Without `disk_init`, command 24 makes every disk ready at once (and the share with it), and
command 18 reports the initialisation as done (100) from then on.
Command 200 knows its fixed shell texts: the edition marker (touch/rm), the share check, the
burner kill and the init.d scripts; every text is logged, nothing is run.
"""

SHARE_CHECK = "ls `/sbin/getcfg Public path -f /etc/smb.conf -d ...`"
MARKER_ON = "/bin/touch /mnt/HDA_ROOT/.std"
MARKER_OFF = "/bin/rm /mnt/HDA_ROOT/.std"


def _disks(d):
    return d.p.get("disks") or []


def _set_ready(d, ready):
    for disk in _disks(d):
        disk["status"] = 0 if ready else 1


def volume_ready(d):
    return any(int(x.get("status", 0)) == 0 and x.get("model") not in (None, "", "--")
               for x in _disks(d))


def start_disk_init(d, mode):
    """Command 24."""
    d.p["disk_init_mode"] = mode
    script = d.p.get("disk_init")
    if not script:
        _set_ready(d, True)
        d.disk_run = None
        d.disk_init_done = True
        return
    _set_ready(d, False)
    d.disk_run = {"poll": 0, "since_full": 0, "value": 0}


def disk_status_result(d):
    """Command 18's tag 255 while an initialisation runs (None: the ordinary 0)."""
    run = getattr(d, "disk_run", None)
    if run is None:
        # A finished initialisation says so; a client waiting for progress must not see 0.
        return 100 if getattr(d, "disk_init_done", False) else None
    script = d.p.get("disk_init") or {}
    seq = script.get("progress") or [100]
    value = int(seq[min(run["poll"], len(seq) - 1)])
    stall = script.get("stall_at")
    if stall is not None:
        value = min(value, int(stall))
    run["poll"] += 1
    run["value"] = value
    if value >= 100:
        ready_after = script.get("ready_after", 0)
        if ready_after is not None and run["since_full"] >= int(ready_after):
            _set_ready(d, True)
        run["since_full"] += 1
    return value


def shell_result(d, line):
    """Command 200's tag 255 for a shell text (0 success, -1 failure)."""
    if line == MARKER_ON:
        d.std_marker = True
    elif line == MARKER_OFF:
        d.std_marker = False
    elif line == SHARE_CHECK:
        if not volume_ready(d):
            return -1
        left = int(d.p.get("share_ready_after") or 0) - getattr(d, "share_checks_ready", 0)
        d.share_checks_ready = getattr(d, "share_checks_ready", 0) + 1
        return -1 if left > 0 else 0
    return 0
