#!/bin/sh
# Builds (once) a generated catalog of many files over 5 volumes and a plocate
# database of the same paths under $VELMOR_BENCH_DATA (default
# ${XDG_CACHE_HOME:-~/.cache}/velmor-bench), then measures the search
# queries and plocate in one run.
#   bench/run_search_bench.sh [BUILD_DIR] [FILES]     (FILES: 10,000,000 unless given)
set -eu
BUILD=${1:-build}
FILES=${2:-10000000}
DATA=${VELMOR_BENCH_DATA:-${XDG_CACHE_HOME:-$HOME/.cache}/velmor-bench}
NAME="search-${FILES}"
mkdir -p "$DATA"
# A catalog whose summaries disagree with its rows (built by an older
# benchmark) is built again: the timeline would time an empty answer.
if [ ! -f "$DATA/$NAME.sqlite3" ] || [ ! -f "$DATA/$NAME.done" ] ||
   ! "$BUILD/bench/search_bench" check "$DATA/$NAME.sqlite3"; then
  "$BUILD/bench/search_bench" build "$DATA/$NAME.sqlite3" "$DATA/$NAME-paths.txt" \
    --files "$FILES" --volumes 5
  touch "$DATA/$NAME.done"
fi
if [ ! -f "$DATA/$NAME.plocate.db" ]; then
  command -v plocate-build >/dev/null || { echo "plocate is missing: apt-get install plocate"; exit 1; }
  # The paths are generated, not on this disk: report them without checking access.
  plocate-build --plaintext --require-visibility no "$DATA/$NAME-paths.txt" "$DATA/$NAME.plocate.db"
fi
"$BUILD/bench/search_bench" run "$DATA/$NAME.sqlite3" --plocate-db "$DATA/$NAME.plocate.db"
