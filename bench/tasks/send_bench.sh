#!/usr/bin/env bash
# Sending 1,000 messages of about 20 KB over one connection to Postfix's
# smtp-sink on 127.0.0.1, against smtp-source sending the same count and size
# over one connection to the same sink in the same run. Installs postfix with
# apt-get when smtp-sink is missing (the tests never need it). Runs both in
# turn ROUNDS times (each after a sync, so that neither pays for the other's
# writes) and prints each round's times, messages per second, the ratio
# (target: at most 1.5) and the time per message spent filing after sending,
# then the median ratio.
#
#   send_bench.sh [PATH/TO/send_bench] [COUNT] [SIZE] [ROUNDS]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
bench="${1:-$here/send_bench}"
count="${2:-1000}"
size="${3:-20480}"
rounds="${4:-3}"
[ -x "$bench" ] || { echo "send_bench.sh: no send_bench at $bench" >&2; exit 2; }

if ! command -v smtp-sink >/dev/null || ! command -v smtp-source >/dev/null; then
  PATH="$PATH:/usr/sbin"
fi
if ! command -v smtp-sink >/dev/null; then
  echo "installing postfix (for smtp-sink and smtp-source)"
  export DEBIAN_FRONTEND=noninteractive
  echo "postfix postfix/main_mailer_type select No configuration" | debconf-set-selections 2>/dev/null || true
  apt-get install -y -q postfix >/dev/null
  PATH="$PATH:/usr/sbin"
fi

work="$(mktemp -d /tmp/tw-send-bench.XXXXXX)"
sink_pid=""
cleanup() {
  if [ -n "$sink_pid" ]; then kill "$sink_pid" 2>/dev/null || true; wait "$sink_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

port="$(/usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1]); s.close()')"
chmod 755 "$work"
smtp-sink -u nobody -c "127.0.0.1:$port" 256 >"$work/sink.log" 2>&1 &
sink_pid=$!
for _ in $(seq 50); do (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break; sleep 0.1; done

now() { date +%s.%N; }
ratios=()
for round in $(seq "$rounds"); do
  echo "round $round: smtp-source, $count messages of $size bytes over one connection"
  sync
  start="$(now)"
  smtp-source -d -s 1 -m "$count" -l "$size" -f bench@example.org -t sink@example.org "127.0.0.1:$port"
  source_seconds="$(echo "$(now) - $start" | bc -l)"

  echo "round $round: the same through the send task"
  rm -rf "$work/home"
  sync
  "$bench" "$work/home" "$port" "$count" "$size" >"$work/result"
  . "$work/result"

  ratio="$(echo "$TOTAL_SECONDS / $source_seconds" | bc -l)"
  ratios+=("$ratio")
  printf 'smtp-source  %8.3f s  %8.1f messages/s\n' "$source_seconds" "$(echo "$count / $source_seconds" | bc -l)"
  printf 'send task    %8.3f s  %8.1f messages/s  (filing %.3f ms per message; sending alone %.3f s)\n' \
    "$TOTAL_SECONDS" "$PER_SECOND" "$FILING_MS_PER_MESSAGE" "$SENDING_SECONDS"
  printf 'ratio        %8.2f  whole run, %.2f sending alone (target: at most 1.5)\n\n' \
    "$ratio" "$(echo "$SENDING_SECONDS / $source_seconds" | bc -l)"
done
median="$(printf '%s\n' "${ratios[@]}" | sort -g | awk '{ r[NR] = $1 } END { print r[int((NR + 1) / 2)] }')"
printf 'median ratio %8.2f  over %d rounds (target: at most 1.5)\n' "$median" "$rounds"
