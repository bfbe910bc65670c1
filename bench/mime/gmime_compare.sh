#!/bin/sh
# The message reader beside GMime 3 on the same generated message files read
# from disk: both parse every file, decode every text part to UTF-8 and every
# attachment. Prints each side's throughput and the ratio.
#   bench/mime/gmime_compare.sh            10,000 messages, 3 passes, best of 3 runs each
#   COUNT=2000 ROUNDS=1 RUNS=1 bench/mime/gmime_compare.sh
# Installs libgmime-3.0-dev with apt-get when it is missing (the benchmark is
# the only part of Tidewing that needs it). BUILD_DIR defaults to build/bench.
set -eu

root=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD_DIR:-$root/build/bench}
count=${COUNT:-10000}
rounds=${ROUNDS:-3}
runs=${RUNS:-3}

if ! pkg-config --exists gmime-3.0; then
  sudo_prefix=""
  [ "$(id -u)" -eq 0 ] || sudo_prefix="sudo"
  $sudo_prefix apt-get install -y libgmime-3.0-dev
fi

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTIDEWING_BUILD_BENCH=ON \
  -DTIDEWING_BUILD_TESTS=OFF -DTIDEWING_BUILD_UI=OFF >/dev/null
cmake --build "$build" --target mime_files_bench >/dev/null
# shellcheck disable=SC2046  # pkg-config prints several flags
cc -O2 -o "$build/gmime_parse" "$root/bench/mime/gmime_parse.c" $(pkg-config --cflags --libs gmime-3.0)

corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
"$build/bin/mime_files_bench" write "$corpus" "$count"

# Runs alternate, so a busy moment of the machine falls on both sides alike;
# the best run of each side counts, by CPU time (both are single-threaded,
# and on a shared machine the clock also counts other programs' turns).
best_tidewing=0
best_gmime=0
i=0
while [ "$i" -lt "$runs" ]; do
  line=$("$build/bin/mime_files_bench" parse "$corpus" "$rounds")
  echo "$line"
  speed=$(echo "$line" | sed 's/.*cpu [0-9.]* s, \([0-9.]*\) MB\/s.*/\1/')
  best_tidewing=$(echo "$speed $best_tidewing" | awk '{print ($1 > $2) ? $1 : $2}')
  line=$("$build/gmime_parse" "$corpus" "$rounds")
  echo "$line"
  speed=$(echo "$line" | sed 's/.*cpu [0-9.]* s, \([0-9.]*\) MB\/s.*/\1/')
  best_gmime=$(echo "$speed $best_gmime" | awk '{print ($1 > $2) ? $1 : $2}')
  i=$((i + 1))
done
echo "$best_tidewing $best_gmime" |
  awk '{printf "best by CPU time: tidewing %.1f MB/s, gmime %.1f MB/s, ratio %.2f\n", $1, $2, $1 / $2}'
