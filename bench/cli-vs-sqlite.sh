#!/usr/bin/env bash
# The whole process `chronell-cli list clients` beside `sqlite3` printing every row of every table
# of the same store as text to /dev/null, over a generated store (100,000 records unless told).
# The two run in turn, RUNS times each, so that both meet the same load; each line gives the best
# wall time (exec to exit), the CPU time (user and system) of that run, and the largest peak
# resident memory. Figures go into docs/PERFORMANCE.md under "Opening beside sqlite3". A second
# chronell-cli (one built from an earlier commit, say) runs in the same turns when given.
#
# Usage: bench/cli-vs-sqlite.sh [BUILD_DIR] [RECORDS] [RUNS] [OTHER_CHRONELL_CLI]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/app}
records=${2:-100000}
runs=${3:-9}
other=${4:-}

command -v sqlite3 >/dev/null || { echo "cli-vs-sqlite: sqlite3 is missing (scripts/setup installs it)" >&2; exit 1; }
source "$root/bench/support/cli-store.sh"
cli_store_setup "$build" RelWithDebInfo "$records"

# Every table of the store, each row printed in sqlite3's default text form.
sqlite3 "$store" "SELECT 'SELECT * FROM \"' || name || '\";' FROM sqlite_schema WHERE type = 'table' ORDER BY name" \
  >"$home/dump.sql"

# run LABEL COMMAND...: one timed run; appends "wall_ms cpu_ms peak_kib" to $home/LABEL.
run() {
  local label=$1
  shift
  local begin end rss user system
  begin=$(date +%s%N)
  /usr/bin/time -f "%M %U %S" -o "$home/time" "$@" >/dev/null
  end=$(date +%s%N)
  read -r rss user system <"$home/time"
  awk -v w=$(((end - begin) / 1000000)) -v u="$user" -v s="$system" -v m="$rss" \
    'BEGIN { printf "%d %d %d\n", w, (u + s) * 1000, m }' >>"$home/$label"
}

for ((i = 0; i < runs; i++)); do
  run cli "$cli" list clients
  [ -z "$other" ] || run other "$other" list clients
  run sqlite sh -c 'exec sqlite3 "$1" <"$2"' sh "$store" "$home/dump.sql"
done

# best LABEL: the fastest run's wall and CPU time, and the largest peak memory of all runs.
best() {
  sort -n "$home/$1" | awk -v peak="$(sort -k3 -n "$home/$1" | tail -1 | cut -d ' ' -f 3)" \
    'NR == 1 { printf "%d ms | %d ms | %.1f MiB", $1, $2, peak / 1024 }'
}

echo "records: $records, runs: $runs each, load: $(cut -d ' ' -f 1-3 /proc/loadavg)"
echo "| command | wall (best) | CPU (of that run) | peak memory |"
echo "|---|---|---|---|"
echo "| \`chronell-cli list clients\` | $(best cli) |"
[ -z "$other" ] || echo "| \`$other list clients\` | $(best other) |"
echo "| \`sqlite3 STORE <every table's SELECT *> >/dev/null\` | $(best sqlite) |"
# ratio LABEL: the best wall time of LABEL over that of sqlite3.
ratio() {
  awk -v label="$1" 'NR == FNR { if (!c || $1 < c) c = $1; next } { if (!s || $1 < s) s = $1 }
    END { printf "ratio of the best wall times (%s / sqlite3): %.2f\n", label, c / s }' "$home/$1" "$home/sqlite"
}
ratio cli
[ -z "$other" ] || ratio other
