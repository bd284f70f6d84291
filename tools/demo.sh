#!/usr/bin/env bash
# The README's first command: installs what is missing, builds Tavori (build/demo), builds a
# private test network with a few simulated devices and runs Tavori inside it. Nothing leaves
# the test network's namespaces: the discovery broadcasts stay on its bridge.
#
#   bash tools/demo.sh                 as root, or as a user with sudo (asked for where needed)
#                                      with a display: the window stays until you close it
#                                      without one: runs under Xvfb and leaves a screenshot in
#                                      build/demo/screenshot.png
#   LANG=de_DE.UTF-8 bash tools/demo.sh   in German (the locale is built when it is missing)
# TAVORI_DEMO_SECONDS (default 12) is how long the screenshot run waits before the picture;
# TAVORI_BUILD_JOBS (default: every core) how many compilers run at once.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/demo"

if [ "${1:-}" = "--inside" ]; then
  # Runs in Tavori's namespace of the test network (tools/netrun), maybe under Xvfb.
  mode=$2
  work=$(mktemp -d)
  pids=()
  cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
  }
  trap cleanup EXIT
  read -r -a namespaces <<<"$TAVORI_NET_DEVICE_NS"
  # One device file per device namespace, from the quick-start profile.
  python3 - "$root/tools/sim/profiles/quickstart.json" "$work" "${#namespaces[@]}" <<'PY'
import json, sys
groups = json.load(open(sys.argv[1]))["namespaces"]
for i, group in enumerate(groups[:int(sys.argv[3])]):
    json.dump(group, open("%s/devices%d.json" % (sys.argv[2], i), "w"))
PY
  for i in "${!namespaces[@]}"; do
    [ -f "$work/devices$i.json" ] || break
    ip netns exec "${namespaces[$i]}" python3 "$root/tools/sim/simulator.py" \
      --config "$work/devices$i.json" --log "$work/sim$i.log" >/dev/null 2>&1 &
    pids+=($!)
  done
  # The maker's download server, played by a local web server with a firmware list.
  mkdir -p "$work/www/Generic"
  # ... and the update server, with a newer Tavori, so "Check for Updates" has one to show.
  cat >"$work/www/SoftwareRelease.xml" <<'XML'
<docRoot><utility><application>
  <applicationName>Tavori</applicationName><productName>Device Tavori</productName>
  <platform><platformName>Mac</platformName><software><version>9.0.0</version><buildNumber>1</buildNumber>
    <releaseDate>2027-01-15</releaseDate><downloadURL>http://update.ravlo.example/Tavori-9.0.0.dmg</downloadURL></software></platform>
</application></utility></docRoot>
XML
  cat >"$work/www/Generic/FirmwareReleaseG.xml" <<'XML'
<docRoot><storage>
  <model><modelName>HR-210</modelName><firmware><version>3.52</version><buildNumber>20261201</buildNumber><downloadURL>http://download.ravlo.example/Generic/HR-210_3.52.zip</downloadURL></firmware></model>
</storage></docRoot>
XML
  # A firmware image for the two HR-210 servers (a body, then the 74-byte trailer): zipped for
  # the automatic update, and in the stage's Firmware/ folder for the manual one.
  mkdir -p "$build/stage/Firmware"
  python3 - "$work/www/Generic/HR-210_3.52.zip" "$build/stage/Firmware/HR-210_3.52.img" <<'PY'
import os, sys, zipfile
trailer = b"kelvod".ljust(10, b"\0") + b"HR-210".ljust(16, b"\0") + b"3.52".ljust(16, b"\0") + bytes(32)
image = os.urandom(4 << 20) + trailer
with open(sys.argv[2], "wb") as f:
    f.write(image)
with zipfile.ZipFile(sys.argv[1], "w") as z:
    z.writestr("HR-210_3.52.img", image)
PY
  python3 -m http.server 80 --bind "$TAVORI_NET_HOST_IP" --directory "$work/www" >/dev/null 2>&1 &
  pids+=($!)
  sleep 1
  cd "$build/stage"
  app="$build/stage/Tavori/Contents/MacOS/Tavori"
  if [ "$mode" = "display" ]; then
    "$app"
  else
    "$app" &
    app_pid=$!
    sleep "${TAVORI_DEMO_SECONDS:-12}"
    import -window root "$build/screenshot.png"
    kill -TERM "$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true
    echo "demo: screenshot in $build/screenshot.png"
  fi
  exit 0
fi

# Root runs everything itself; a user builds as themselves and asks sudo for the packages and
# the test network (network namespaces need root).
SUDO=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "demo: run as root, or install sudo" >&2; exit 1; }
  SUDO=(sudo --preserve-env=DISPLAY,XAUTHORITY,LANG,LC_ALL,LANGUAGE,LOCPATH,TAVORI_DEMO_SECONDS)
fi
bash "$root/tools/install-deps.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVORI_BENCH=OFF >/dev/null
cmake --build "$build" -j"${TAVORI_BUILD_JOBS:-$(nproc)}" --target Tavori tavori_resources

# The language asked for through LANG needs its locale; a machine without it gets one built
# into the build folder (LOCPATH), the machine's own locales untouched.
lang=${LC_ALL:-${LANG:-}}
case "$lang" in
  "" | C | C.* | POSIX) ;;
  *)
    want=$(printf '%s' "$lang" | sed 's/\.utf-\?8$/.utf8/I')
    if ! locale -a 2>/dev/null | grep -qix "$want"; then
      mkdir -p "$build/locale"
      base=${lang%%.*}
      [ -d "$build/locale/$base.UTF-8" ] ||
        localedef -i "$base" -f UTF-8 "$build/locale/$base.UTF-8" >/dev/null 2>&1 || [ $? -eq 1 ]
      export LOCPATH="$build/locale" LANG="$base.UTF-8"
      unset LC_ALL
    fi
    ;;
esac
# A user's display, for Tavori running as root in the test network.
if [ -z "${XAUTHORITY:-}" ] && [ -f "${HOME:-/nonexistent}/.Xauthority" ]; then
  export XAUTHORITY="$HOME/.Xauthority"
fi

config=$(mktemp)
trap 'rm -f "$config"' EXIT
cat >"$config" <<'CFG'
devices=3
hosts=download.ravlo.example@host
hosts=update.ravlo.example@host
CFG
chmod 644 "$config"
if [ -n "${DISPLAY:-}" ]; then
  "${SUDO[@]}" "$root/tools/netrun" --config "$config" bash "$root/tools/demo.sh" --inside display
else
  "${SUDO[@]}" "$root/tools/netrun" --config "$config" "$root/tools/xrun" bash "$root/tools/demo.sh" --inside xvfb
fi
# What the run wrote as root (the stage's files, the picture) goes back to the user who built.
if [ ${#SUDO[@]} -gt 0 ]; then
  "${SUDO[@]}" chown -R "$(id -u):$(id -g)" "$build/stage" 2>/dev/null || true
  [ -e "$build/screenshot.png" ] && { "${SUDO[@]}" chown "$(id -u):$(id -g)" "$build/screenshot.png" 2>/dev/null || true; }
fi
