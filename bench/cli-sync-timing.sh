#!/usr/bin/env bash
# Whole-process timing of `chronell-cli sync` over a folder, on a generated store (100,000 records
# unless told), beside the open of the same store: a sync with nothing new, and a sync that takes in
# about 1,000 changes that another computer wrote. Median wall and CPU time of RUNS runs, and the
# largest peak memory. Figures go into docs/PERFORMANCE.md under "Synchronisation".
#
# Usage: bench/cli-sync-timing.sh [BUILD_DIR] [RECORDS] [RUNS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-cli-bench}
records=${2:-100000}
runs=${3:-5}

source "$root/bench/support/cli-store.sh"
cli_store_setup "$build" Release "$records"
source "$root/bench/support/measure.sh"
place=$home/place
mkdir -p "$place"

# Another computer, with a home of its own, that books records and syncs into the same folder.
other=$home/other
other_cli() {
  XDG_DATA_HOME=$other/data XDG_CONFIG_HOME=$other/config XDG_CACHE_HOME=$other/cache "$cli" "$@"
}
# Writes about `changes` changes on the other computer (records with start, stop and note, booked on
# its own job) and sends them.
other_writes() {
  local changes=$1 i
  for ((i = 0; i < changes / 6; i++)); do
    other_cli record add --job "Elsewhere/Work" --start "2025-01-01 09:00" --stop "2025-01-01 10:00" \
      --note "from the other computer $i" >/dev/null
  done
  other_cli sync >/dev/null
}

echo "records: $records, runs: $runs, load: $(cut -d ' ' -f 1-3 /proc/loadavg)"
"$cli" sync --folder "$place" >/dev/null # the first attach: the whole store goes out (not timed)
mkdir -p "$other"
other_cli client add Elsewhere >/dev/null
other_cli job add Work --client Elsewhere >/dev/null
other_cli sync --folder "$place" >/dev/null # takes in the whole store once (not timed)
"$cli" sync >/dev/null

echo "| command | wall (median) | CPU (median) | peak memory |"
echo "|---|---|---|---|"
measure "list clients (the open)" list clients
measure "sync, nothing new" sync
take_in_1000() { other_writes 1000; }
prepare_hook=take_in_1000
measure "sync, about 1,000 changes in" sync
