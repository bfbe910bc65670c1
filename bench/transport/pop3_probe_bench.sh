#!/usr/bin/env bash
# The POP3 probe against a large server mailbox: starts the Dovecot of
# tests/peers, fills its Maildir with N small messages (70,000 by default,
# more than a 16-bit message number can count), runs `tidewing-cli
# pop3-probe --json` once and checks that it reports every message and every
# identifier, each identifier once. Prints the wall time and peak memory of
# the probe; the first session includes Dovecot indexing the new mailbox.
#
#   pop3_probe_bench.sh [PATH/TO/tidewing-cli] [N]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
[ -d "$root/tests/peers" ] || root="$(cd "$here/../../.." && pwd)"  # run from build/bench/bin
cli="${1:-$here/tidewing-cli}"
count="${2:-70000}"
[ -x "$cli" ] || { echo "pop3_probe_bench: no tidewing-cli at $cli" >&2; exit 2; }

home="$(mktemp -d /tmp/tw-pop3-bench.XXXXXX)"
cleanup() {
  "$root/tests/peers/start-dovecot" stop || true
  rm -rf "$home"
}
trap cleanup EXIT
while IFS= read -r line; do export "$line"; done < <("$root/tests/peers/start-dovecot" start)

echo "filling the Maildir with $count messages"
/usr/bin/python3 - "$TIDEWING_TEST_POP3_MAILDIR/new" "$count" <<'PY'
import os, sys
folder, count = sys.argv[1], int(sys.argv[2])
for n in range(1, count + 1):
    with open(os.path.join(folder, "1700000000.M%dP1.bench" % n), "w", newline="") as f:
        f.write("From: sender%d@example.org\r\nTo: bench@example.org\r\nSubject: message %d\r\n\r\nbody %d\r\n" % (n, n, n))
PY

export XDG_DATA_HOME="$home/data"  # the key that protects the stored password stays here
printf '%s\n' "$TIDEWING_TEST_POP3_PASSWORD" | "$cli" --home "$home" accounts add Bench --email bench@example.org \
  --pop3 "127.0.0.1:$TIDEWING_TEST_POP3_PORT" --user "$TIDEWING_TEST_POP3_USER" --smtp 127.0.0.1:25 \
  --password-stdin >/dev/null

echo "probing"
/usr/bin/time -f "%e %M" -o "$home/time.txt" "$cli" --home "$home" --json pop3-probe Bench >"$home/probe.json"
read -r seconds peak_kb <"$home/time.txt"

/usr/bin/python3 - "$home/probe.json" "$count" "$seconds" "$peak_kb" <<'PY'
import json, sys
path, count, seconds, peak_kb = sys.argv[1], int(sys.argv[2]), float(sys.argv[3]), int(sys.argv[4])
probe = json.load(open(path))
uidls = probe["uidls"]
numbers = [entry["number"] for entry in uidls]
identifiers = [entry["uidl"] for entry in uidls]
problems = []
if probe["count"] != count: problems.append("STAT count %d, expected %d" % (probe["count"], count))
if numbers != list(range(1, count + 1)): problems.append("numbers are not 1..%d (got %d entries)" % (count, len(numbers)))
if any(not i for i in identifiers): problems.append("some messages have no identifier")
if len(set(identifiers)) != len(identifiers): problems.append("identifiers repeat")
print("pop3-probe: %d messages, %d identifiers, %.2f s, peak %d KB" % (probe["count"], len(identifiers), seconds, peak_kb))
if problems:
    print("FAILED: " + "; ".join(problems))
    sys.exit(1)
print("ok: every message and every identifier reported")
PY
