#!/usr/bin/env bash
# Start-up of the desktop program over a generated store (100,000 records unless told): from exec
# to the first paint of the main window, beside a program that only opens the store; median of RUNS
# runs each, and the largest peak memory. Runs under a virtual X display (xvfb-run). Figures go into
# docs/PERFORMANCE.md under "Application start".
#
# Usage: bench/app-start-timing.sh [RECORDS] [RUNS]   (builds the optimised flavour, build/app)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ -z "${CHRONELL_BENCH_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" env CHRONELL_BENCH_DISPLAY=xvfb "$0" "$@"
fi
records=${1:-100000}
runs=${2:-7}
build=$root/build/app
"$root/scripts/build" app --target app-first-paint cli-make-store >/dev/null

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config XDG_CACHE_HOME=$home/cache
export XDG_RUNTIME_DIR=$home/runtime
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
export TZ=Europe/Berlin LANG=en_US.UTF-8
unset LC_ALL LC_MESSAGES LC_TIME LC_NUMERIC LC_MONETARY QT_QPA_PLATFORM
folder=$XDG_DATA_HOME/Q2W9RM4XH3.group.com.orlwenapps/Orlwen-Chronell
mkdir -p "$folder"
"$build/bench/cli-make-store" "$folder/db.sqlite" "$records"
program=$build/bench/app-first-paint

# One run: the program's own figures for each point it reports (ms from exec, ms of processor
# time), then its peak resident memory (KiB).
run() {
  CHRONELL_BENCH_EXEC_NS=$(date +%s%N) /usr/bin/time -f "%M" -o "$home/time" "$program" "$@" >"$home/out"
  echo "$(awk '{ for (i = 2; i <= NF; i += 3) printf "%s %s ", $i, $(i + 1) }' "$home/out")$(cat "$home/time")"
}

median() {
  printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

# One table row for each point the program reports; the peak memory is that of the whole run.
measure() {
  local points=$1
  shift
  IFS='|' read -r -a labels <<<"$points"
  local count=${#labels[@]} peak=0
  local -a times cpus
  CHRONELL_BENCH_EXEC_NS=0 "$program" "$@" >/dev/null 2>&1 || true # warm the file cache
  for ((i = 0; i < runs; i++)); do
    local -a figures
    read -r -a figures < <(run "$@")
    for ((p = 0; p < count; p++)); do
      times[p]="${times[p]:-} ${figures[2 * p]}"
      cpus[p]="${cpus[p]:-} ${figures[2 * p + 1]}"
    done
    local rss=${figures[2 * count]}
    ((rss > peak)) && peak=$rss
  done
  for ((p = 0; p < count; p++)); do
    # shellcheck disable=SC2086 # the lists are meant to split
    printf '| %s | %s ms | %s ms | %s MiB |\n' "${labels[p]}" "$(median ${times[p]})" "$(median ${cpus[p]})" "$((peak / 1024))"
  done
}

echo "records: $records, runs: $runs, load: $(cut -d ' ' -f 1-3 /proc/loadavg)"
echo "| from exec to | wall time (median) | processor time (median) | peak memory |"
echo "|---|---|---|---|"
measure "the store opened (no window)" --open-only
measure "the main window painted (Xvfb)|the records' totals shown"
