#!/usr/bin/env bash
# The README's first command: installs what is missing, builds Tavori (build/demo), builds a
# private test network with a few simulated devices and runs Tavori inside it. Nothing leaves
# the test network's namespaces: the discovery broadcasts stay on its bridge.
#
#   sudo bash tools/demo.sh            with a display: the window stays until you close it
#                                      without one: runs under Xvfb and leaves a screenshot in
#                                      build/demo/screenshot.png
# TAVORI_DEMO_SECONDS (default 12) is how long the screenshot run waits before the picture.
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
  configs=(
    '{"devices":[{"mac":"00:08:9B:5A:00:01","name":"office-nas","web_port":8080},
                 {"mac":"00:08:9B:5A:00:04","name":"backup-nas","version":{"major":3,"minor":4,"sub":9}},
                 {"mac":"00:08:9B:5A:00:05","name":"new-nas","initialized":0}]}'
    '{"devices":[{"mac":"00:08:9B:5A:00:02","name":"camera-recorder","model":"PD-400","display_model":"PD-400"}]}'
    '{"devices":[{"mac":"00:08:9B:5A:00:03","name":"media-box","model":"KLQ-100","display_model":"KLQ-100"}]}'
  )
  for i in "${!configs[@]}"; do
    [ "$i" -lt "${#namespaces[@]}" ] || break
    printf '%s\n' "${configs[$i]}" >"$work/devices$i.json"
    ip netns exec "${namespaces[$i]}" python3 "$root/tools/sim/simulator.py" \
      --config "$work/devices$i.json" --log "$work/sim$i.log" >/dev/null 2>&1 &
    pids+=($!)
  done
  # The maker's download server, played by a local web server with a firmware list.
  mkdir -p "$work/www/Generic"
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

if [ "$(id -u)" -ne 0 ]; then
  echo "demo: needs root (network namespaces); run: sudo bash tools/demo.sh" >&2
  exit 1
fi
bash "$root/tools/install-deps.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVORI_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target Tavori tavori_resources

config=$(mktemp)
trap 'rm -f "$config"' EXIT
cat >"$config" <<'CFG'
devices=3
hosts=download.ravlo.example@host
hosts=update.ravlo.example@host
CFG
if [ -n "${DISPLAY:-}" ]; then
  "$root/tools/netrun" --config "$config" bash "$root/tools/demo.sh" --inside display
else
  "$root/tools/netrun" --config "$config" "$root/tools/xrun" bash "$root/tools/demo.sh" --inside xvfb
fi
