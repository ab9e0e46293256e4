# Sourced by the whole-process benchmarks of chronell-cli after cli_store_setup. `measure LABEL
# ARGUMENTS...` runs the program RUNS times and prints one table line: the median wall time and
# median CPU time (user and system) in ms, and the largest peak resident memory in MiB. On a machine
# shared with other work the CPU time is the steadier figure; the wall time adds the waits for the
# processor and the disk.
# Before each run, untimed: the program with the arguments in the array `prepare` (stop needs a
# running record), and the shell function named by `prepare_hook`; either may be empty.
prepare=()
prepare_hook=
output=$home/output
measure() {
  local label=$1
  shift
  local walls=() cpus=() peak=0
  for ((i = 0; i < runs; i++)); do
    [ ${#prepare[@]} -eq 0 ] || "$cli" "${prepare[@]}" >/dev/null
    [ -z "$prepare_hook" ] || "$prepare_hook"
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
