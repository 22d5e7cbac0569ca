#!/usr/bin/env bash
# The real program starting beside temporary files left by earlier runs:
# the one of a process that has ended is removed and counted in one line
# under the status line; the one of a process that still runs is left alone.
set -uo pipefail
bin=$1
source "$(dirname "$0")/tmux_lib.sh"

: >"$e2e_work/THERMO.TRD"
sh -c 'exit 0' &
dead=$!
wait "$dead"
sleep 300 &
live=$!
trap 'kill "$live" 2>/dev/null; e2e_cleanup' EXIT
dead_temp="$e2e_work/THERMO.TRD.~$dead.0123456789abcdef"
live_temp="$e2e_work/THERMO.TRD.~$live.fedcba9876543210"
printf 'half a file' >"$dead_temp"
printf 'being written' >"$live_temp"

e2e_start || fail "no shell prompt"
e2e_run_command "'$bin' 2>stderr.txt"
e2e_wait_for "key to select task" 30 || fail "no main menu"
e2e_wait_for "      1 temporary file of an ended program removed" 5 || fail "no count of removed files"
[ -e "$dead_temp" ] && fail "the dead process's temporary file is still there"
[ -e "$live_temp" ] || fail "the live process's temporary file was removed"
e2e_keys X
e2e_wait_exit 0 || fail "X did not end the program"
echo PASS
