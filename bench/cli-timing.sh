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
output=$home/output

# One line per command: median wall time and median CPU time (user and system) in ms, and the
# largest peak resident memory in MiB. On a machine shared with other work the CPU time is the
# steadier figure; the wall time adds the waits for the processor and the disk.
# A command in `prepare` runs untimed before each run (stop needs a running record).
prepare=()
measure() {
  local label=$1
  shift
  local walls=() cpus=() peak=0
  for ((i = 0; i < runs; i++)); do
    [ ${#prepare[@]} -eq 0 ] || "$cli" "${prepare[@]}" >/dev/null
    local begin end rss user system
    begin=$(date +%s%N)
    /usr/bin/time -f "%M %U %S" -o "$home/time" "$cli" "$@" >"$output"
    end=$(date +%s%N)
    walls+=($(((end - begin) / 1000000)))
    read -r rss user system <"$home/time"
    cpus+=("$(awk -v u="$user" -v s="$system" 'BEGIN { printf "%d", (u + s) * 1000 }')")
    ((rss > peak)) && peak=$rss
  done
  median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
  printf '| `%s` | %s ms | %s ms | %s MiB |\n' "$label" "$(median "${walls[@]}")" "$(median "${cpus[@]}")" "$((peak / 1024))"
}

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
