#!/usr/bin/env bash
# Fetching 10,000 generated messages (about 200 MB: plain, alternative and
# with base64 attachments) from the Dovecot of tests/peers with
# `tidewing-cli get-mail` on a fresh home (one account that deletes on the
# server, rules that file some messages elsewhere, attachments saved), against
# mpop delivering the same server mailbox into a Maildir in the same run. The
# mailbox is put back between the two. Installs mpop with apt-get when it is
# missing (the tests never need it). Prints both times, messages per second,
# the ratio (target: at most 0.7) and the tool's peak memory (target: under
# 150 MB).
#
#   get_mail_bench.sh [BUILD_DIR] [COUNT]
# BUILD_DIR is a Release build configured with -DTIDEWING_BUILD_BENCH=ON.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${1:-$root/build/release}"
count="${2:-10000}"
cli="$build/bin/tidewing-cli"
prepare="$build/bin/get_mail_bench"
for program in "$cli" "$prepare"; do
  [ -x "$program" ] || { echo "get_mail_bench: build $program first" >&2; exit 2; }
done
[ -x /usr/bin/time ] || { echo "get_mail_bench: /usr/bin/time is missing (package time)" >&2; exit 2; }
if ! command -v mpop >/dev/null; then
  echo "installing mpop"
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q mpop >/dev/null
fi

work="$(mktemp -d /tmp/tw-getmail-bench.XXXXXX)"
# The server's state file goes into this run's folder, so that a test run of
# the suite at the same time keeps its own server.
export TMPDIR="$work"
cleanup() {
  "$root/tests/peers/start-dovecot" stop >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
while IFS= read -r line; do export "$line"; done < <("$root/tests/peers/start-dovecot" start)
maildir="$TIDEWING_TEST_POP3_MAILDIR"

echo "generating $count messages"
"$prepare" maildir "$work/source" "$count" >"$work/generated"
. "$work/generated"
printf '%d messages, %.1f MB\n' "$MESSAGES" "$(echo "$BYTES / 1000000" | bc -l)"

# The server mailbox as generated, without Dovecot's index of the last run.
reload_server_mailbox() {
  rm -rf "$maildir/new" "$maildir/cur" "$maildir/tmp" "$maildir"/dovecot*
  mkdir -p "$maildir/cur" "$maildir/tmp"
  cp -r "$work/source/new" "$maildir/new"
  chmod -R a+rwX "$maildir"
  sync
}
on_server() { find "$maildir/new" "$maildir/cur" -type f | wc -l; }
now() { date +%s.%N; }

echo "mpop: delivering into a Maildir"
reload_server_mailbox
mkdir -p "$work/mpop/Maildir/new" "$work/mpop/Maildir/cur" "$work/mpop/Maildir/tmp"
printf '%s\n' "$TIDEWING_TEST_POP3_PASSWORD" >"$work/mpop/password"
start="$(now)"
mpop --host=127.0.0.1 --port="$TIDEWING_TEST_POP3_PORT" --tls=off --auth=user \
  --user="$TIDEWING_TEST_POP3_USER" --passwordeval="cat $work/mpop/password" \
  --keep=off --only-new=off --uidls-file="$work/mpop/uidls" --received-header=off -q \
  --delivery=maildir,"$work/mpop/Maildir"
mpop_seconds="$(echo "$(now) - $start" | bc -l)"
mpop_delivered="$(find "$work/mpop/Maildir/new" -type f | wc -l)"
echo "  delivered $mpop_delivered, left on the server $(on_server)"

echo "tidewing-cli get-mail: fetching, filing, saving attachments"
reload_server_mailbox
"$prepare" home "$work/home" "$TIDEWING_TEST_POP3_PORT" "$TIDEWING_TEST_POP3_USER" "$TIDEWING_TEST_POP3_PASSWORD"
start="$(now)"
/usr/bin/time -v -o "$work/time" "$cli" --home "$work/home" get-mail >"$work/cli.out" 2>"$work/cli.err" || {
  echo "get_mail_bench: tidewing-cli get-mail failed:" >&2
  tail -5 "$work/cli.err" >&2
  exit 1
}
tidewing_seconds="$(echo "$(now) - $start" | bc -l)"
peak_kb="$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time")"
echo "  $(cat "$work/cli.out"), left on the server $(on_server)"
for mailbox in Inbox Lists Work; do
  echo "  $mailbox.twm $(du -h "$work/home/Mail/$mailbox.twm" 2>/dev/null | cut -f1)"
done
echo "  attachments saved: $(find "$work/home/Attachments" -type f | wc -l)"

printf '\nmpop          %8.3f s  %8.1f messages/s\n' "$mpop_seconds" "$(echo "$count / $mpop_seconds" | bc -l)"
printf 'tidewing-cli  %8.3f s  %8.1f messages/s  peak memory %.1f MB (target: under 150)\n' \
  "$tidewing_seconds" "$(echo "$count / $tidewing_seconds" | bc -l)" "$(echo "$peak_kb / 1024" | bc -l)"
printf 'ratio         %8.2f  (target: at most 0.7)\n' "$(echo "$tidewing_seconds / $mpop_seconds" | bc -l)"
