#!/usr/bin/env bash
# The widget's round trip over a generated store (100,000 records unless told): chronell runs over
# it, and widget-roundtrip clicks the start/stop button of the widget's last row CLICKS times,
# each time until the widget shows the change. The URL goes through the real xdg-open (generic
# desktop: xdg-mime and the desktop entry registered in the temporary home), or straight to
# chronell with OPENER=direct. Runs under a virtual X display. Figures go into docs/PERFORMANCE.md
# under "Widget round trip".
#
# Usage: bench/widget-roundtrip-timing.sh [RECORDS] [CLICKS] [FLAVOUR]   (app: build/app, optimised)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ -z "${CHRONELL_BENCH_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" env CHRONELL_BENCH_DISPLAY=xvfb "$0" "$@"
fi
records=${1:-100000}
clicks=${2:-10}
flavour=${3:-app}
build=$root/build/$flavour
"$root/scripts/build" "$flavour" --target chronell chronell-widget cli-make-store widget-roundtrip >/dev/null

home=$(mktemp -d)
chronell_pid=
cleanup() {
  [ -z "$chronell_pid" ] || { kill -TERM "$chronell_pid" 2>/dev/null; wait "$chronell_pid" 2>/dev/null || true; }
  rm -rf "$home"
}
trap cleanup EXIT
export XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config XDG_CACHE_HOME=$home/cache
export XDG_RUNTIME_DIR=$home/runtime
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME/applications" "$home/bin"
export TZ=Europe/Berlin LANG=en_US.UTF-8 ASAN_OPTIONS=detect_leaks=0
unset LC_ALL LC_MESSAGES LC_TIME LC_NUMERIC LC_MONETARY QT_QPA_PLATFORM XDG_CURRENT_DESKTOP
folder=$XDG_DATA_HOME/Q2W9RM4XH3.group.com.orlwenapps/Orlwen-Chronell
mkdir -p "$folder"
"$build/bench/cli-make-store" "$folder/db.sqlite" "$records"

programs=$build/src/chronell
if [ "${OPENER:-desktop}" = direct ]; then
  printf '#!/bin/sh\nexec %s/chronell "$1"\n' "$programs" >"$home/bin/xdg-open"
  chmod +x "$home/bin/xdg-open"
else
  sed "s|^Exec=chronell|Exec=$programs/chronell|" "$root/resources/desktop/chronell.desktop" \
    >"$XDG_DATA_HOME/applications/chronell.desktop"
  printf '[Default Applications]\nx-scheme-handler/orlwenapps-chronell=chronell.desktop\n' \
    >"$XDG_CONFIG_HOME/mimeapps.list"
fi
export PATH=$home/bin:$PATH

"$programs/chronell" &
chronell_pid=$!
echo "records: $records, clicks: $clicks, opener: ${OPENER:-desktop}, flavour: $flavour, load: $(cut -d ' ' -f 1-3 /proc/loadavg)"
"$build/bench/widget-roundtrip" "$clicks"
