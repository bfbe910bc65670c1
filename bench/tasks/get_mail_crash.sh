#!/usr/bin/env bash
# The long crash test of tidewing-cli get-mail: starts the Dovecot of
# tests/peers, puts N messages (500 by default) on it and kills the tool with
# SIGKILL at K random instants (300 by default), a complete run after every
# second kill; then checks that every message is in the local mailbox by its
# Message-ID, that every mailbox passes `tidewing-cli qdb check`, and prints
# the number of duplicates. It runs the suite's crash test program with the
# long figures.
#
#   get_mail_crash.sh [BUILD_DIR] [N] [K]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${1:-$root/build/test}"
test_program="$build/bin/tasks_get_mail_crash_test"
[ -x "$test_program" ] || {
  echo "get_mail_crash: build $test_program first (cmake --build $build --target tasks_get_mail_crash_test)" >&2
  exit 2
}

cleanup() { "$root/tests/peers/start-dovecot" stop || true; }
trap cleanup EXIT
while IFS= read -r line; do export "$line"; done < <("$root/tests/peers/start-dovecot" start)

export TIDEWING_CRASH_MESSAGES="${2:-500}"
export TIDEWING_CRASH_KILLS="${3:-300}"
export CI=true  # a missing server fails the run instead of skipping it
"$test_program" --gtest_brief=1
