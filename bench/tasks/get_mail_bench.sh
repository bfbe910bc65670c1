#!/usr/bin/env bash
# Fetching 10,000 generated messages (about 200 MB: plain, alternative and
# with base64 attachments) from the Dovecot of tests/peers with
# `tidewing-cli get-mail` on a fresh home (one account that deletes on the
# server, rules that file some messages elsewhere, attachments saved), against
# mpop delivering the same server mailbox into a Maildir in the same run. The
# mailbox is put back between the two. Installs mpop with apt-get when it is
# missing (the tests never need it). Prints both times, messages per second,
# the ratio (target: at most 0.7) and the tool's peak memory (target: under
# 150 MB). With MODE "tls", the same fetch follows over POP3S (implicit TLS
# on the server's POP3S port, the test CA trusted through SSL_CERT_FILE), and
# its time against the clear-text fetch is printed too (target: at most
# 1.25).
#
#   get_mail_bench.sh [BUILD_DIR] [COUNT] [MODE]
# BUILD_DIR is a Release build configured with -DTIDEWING_BUILD_BENCH=ON.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${1:-$root/build/release}"
count="${2:-10000}"
mode="${3:-clear}"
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

# One timed fetch by the tool into a fresh home: run_tidewing NAME [SECURITY PORT]
# sets NAME_seconds and NAME_peak_kb.
run_tidewing() {
  local name=$1 security=${2:-} port=${3:-$TIDEWING_TEST_POP3_PORT}
  local home="$work/home-$name"
  reload_server_mailbox
  "$prepare" home "$home" "$port" "$TIDEWING_TEST_POP3_USER" "$TIDEWING_TEST_POP3_PASSWORD" $security
  local start
  start="$(now)"
  /usr/bin/time -v -o "$work/time-$name" "$cli" --home "$home" get-mail >"$work/cli-$name.out" 2>"$work/cli-$name.err" || {
    echo "get_mail_bench: tidewing-cli get-mail ($name) failed:" >&2
    tail -5 "$work/cli-$name.err" >&2
    exit 1
  }
  printf -v "${name}_seconds" '%s' "$(echo "$(now) - $start" | bc -l)"
  printf -v "${name}_peak_kb" '%s' "$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time-$name")"
  echo "  $(cat "$work/cli-$name.out"), left on the server $(on_server)"
  for mailbox in Inbox Lists Work; do
    echo "  $mailbox.twm $(du -h "$home/Mail/$mailbox.twm" 2>/dev/null | cut -f1)"
  done
  echo "  attachments saved: $(find "$home/Attachments" -type f | wc -l)"
}

echo "tidewing-cli get-mail: fetching, filing, saving attachments"
run_tidewing clear
tidewing_seconds=$clear_seconds
peak_kb=$clear_peak_kb
if [ "$mode" = tls ]; then
  echo "tidewing-cli get-mail over POP3S"
  SSL_CERT_FILE="$TIDEWING_TEST_POP3_CA_FILE" run_tidewing tls tls "$TIDEWING_TEST_POP3S_PORT"
fi

printf '\nmpop          %8.3f s  %8.1f messages/s\n' "$mpop_seconds" "$(echo "$count / $mpop_seconds" | bc -l)"
printf 'tidewing-cli  %8.3f s  %8.1f messages/s  peak memory %.1f MB (target: under 150)\n' \
  "$tidewing_seconds" "$(echo "$count / $tidewing_seconds" | bc -l)" "$(echo "$peak_kb / 1024" | bc -l)"
printf 'ratio         %8.2f  (target: at most 0.7)\n' "$(echo "$tidewing_seconds / $mpop_seconds" | bc -l)"
if [ "$mode" = tls ]; then
  printf 'POP3S         %8.3f s  %8.1f messages/s  peak memory %.1f MB\n' \
    "$tls_seconds" "$(echo "$count / $tls_seconds" | bc -l)" "$(echo "$tls_peak_kb / 1024" | bc -l)"
  printf 'POP3S/clear   %8.2f  (target: at most 1.25)\n' "$(echo "$tls_seconds / $tidewing_seconds" | bc -l)"
fi
