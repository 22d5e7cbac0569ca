#!/usr/bin/env bash
# The real program in an 80x25 terminal: the main window appears, X ends the
# program with exit code 0, and the shell comes back with its terminal modes.
set -uo pipefail
bin=$1
source "$(dirname "$0")/tmux_lib.sh"

fail() {
  echo "FAIL: $*"
  exit 1
}

e2e_start || fail "no shell prompt"
e2e_run_command "'$bin' 2>stderr.txt"
e2e_wait_for " PYROMA - adiabatic temperature calculation V 5.1 " 30 || fail "no main window"
e2e_wait_for "key to select task" 30 || fail "no key prompt"
e2e_keys X
e2e_wait_exit 0 || fail "X did not end the program cleanly"
if e2e_screen | grep -qF "PYROMA - adiabatic"; then
  e2e_dump
  fail "the main window is still on the screen"
fi
echo PASS
