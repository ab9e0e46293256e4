#!/usr/bin/env bash
# Whole-process timing of chronell-cli over a generated store (100,000 records unless told): the
# wall time of each command from exec to exit, median of RUNS runs, and the largest peak memory.
# Figures go into docs/PERFORMANCE.md under "Command line".
#
# Usage: bench/cli-timing.sh [BUILD_DIR] [RECORDS] [RUNS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-cli-bench}
records=${2:-100000}
runs=${3:-5}

source "$root/bench/support/cli-store.sh"
cli_store_setup "$build" Release "$records"
source "$root/bench/support/measure.sh"

job="Client 01/Job 1.1"
echo "records: $records, runs: $runs, load: $(cut -d ' ' -f 1-3 /proc/loadavg)"
echo "| command | wall (median) | CPU (median) | peak memory |"
echo "|---|---|---|---|"
measure "start --job \"$job\"" start --job "$job"
prepare=(start --job "$job")
measure "stop" stop
prepare=()
measure "totals" totals
measure "totals --month --shift -1" totals --month --shift -1
if "$cli" export csv --help >/dev/null 2>&1; then
  measure "export csv" export csv
  measure "export csv --year --shift -1" export csv --year --shift -1
fi
measure "list records --month --shift -1" list records --month --shift -1
measure "show \"$job\" --json" show "$job" --json
measure "list clients" list clients
