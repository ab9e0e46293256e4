# Sourced by the whole-process benchmarks of chronell-cli. cli_store_setup BUILD_DIR BUILD_TYPE
# RECORDS builds the program and cli-make-store without sanitizers, makes a temporary home (XDG
# folders, Berlin time, English) removed at exit, and writes the generated store of RECORDS records
# where the program looks for it. Sets home, store (the store file) and cli (the program).
cli_store_setup() {
  local build=$1 build_type=$2 records=$3 root
  root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="$build_type" -DCHRONELL_SANITIZE=OFF \
    -DCHRONELL_TESTS=OFF -DCHRONELL_BENCH=ON >/dev/null
  cmake --build "$build" --target chronell-cli cli-make-store -j 2 >/dev/null

  home=$(mktemp -d)
  trap 'rm -rf "$home"' EXIT
  export XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config XDG_CACHE_HOME=$home/cache
  export TZ=Europe/Berlin LANG=en_US.UTF-8
  unset LC_ALL LC_MESSAGES LC_TIME LC_NUMERIC LC_MONETARY CHRONELL_FIXED_NOW
  local folder=$XDG_DATA_HOME/Q2W9RM4XH3.group.com.orlwenapps/Orlwen-Chronell
  mkdir -p "$folder"
  store=$folder/db.sqlite
  "$build/bench/cli-make-store" "$store" "$records"
  cli=$build/src/cli/chronell-cli
}
