#!/bin/sh
# Body search for a rare word over 10,000 stored messages (about 200 MB) from
# the mail root, against grep -rl over the same messages written as files;
# both with a warm cache, in the same run. Target: at most 2 times grep.
#
#   bench/search/bench.sh [BUILD_DIR] [DATA_DIR] [MESSAGES]
set -eu
src=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$src/build/bench}
data=${2:-${TMPDIR:-/tmp}/tidewing-search-bench}
messages=${3:-10000}
word=zyxquokkaword

cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTIDEWING_BUILD_UI=OFF \
  -DTIDEWING_BUILD_TESTS=OFF -DTIDEWING_BUILD_BENCH=ON >/dev/null
cmake --build "$build" --target tidewing-cli search_data_maker -j2 >/dev/null

if [ ! -f "$data/built-$messages" ]; then
  rm -rf "$data"
  "$build/bin/search_data_maker" "$data/home" "$data/files" "$messages"
  touch "$data/built-$messages"
fi
echo "stored: $(du -sh "$data/home/Mail" | cut -f1), files: $(du -sh "$data/files" | cut -f1)"

now() { date +%s.%N; }
best() { # best of three runs of "$@", in seconds
  b=""
  for _ in 1 2 3; do
    s=$(now); "$@" >/dev/null; e=$(now)
    t=$(echo "$e - $s" | bc)
    if [ -z "$b" ] || [ "$(echo "$t < $b" | bc)" = 1 ]; then b=$t; fi
  done
  echo "$b"
}
# Warm the cache for both.
cat "$data/files"/* >/dev/null
find "$data/home/Mail" -name '*.twm' -exec cat {} + >/dev/null

found=$("$build/bin/tidewing-cli" --home "$data/home" find "$word" --body | wc -l)
grepped=$(grep -rl "$word" "$data/files" | wc -l)
echo "found by tidewing-cli: $found, by grep: $grepped"
cli=$(best "$build/bin/tidewing-cli" --home "$data/home" find "$word" --body)
cli_exact=$(best "$build/bin/tidewing-cli" --home "$data/home" find "$word" --body --case-sensitive)
grep_time=$(best grep -rl "$word" "$data/files")
echo "tidewing-cli find --body: ${cli}s"
echo "  with --case-sensitive:   ${cli_exact}s"
echo "grep -rl:                 ${grep_time}s"
echo "ratio: $(echo "scale=2; $cli / $grep_time" | bc) (case-sensitive: $(echo "scale=2; $cli_exact / $grep_time" | bc))"
