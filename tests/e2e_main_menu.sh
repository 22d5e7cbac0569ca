#!/usr/bin/env bash
# The real program in an 80x25 terminal: the main window appears, X (and
# Esc) end the program with exit code 0, Ctrl+C breaks it, and each time the
# shell comes back with its terminal modes; TERM=dumb is refused.
set -uo pipefail
bin=$1
source "$(dirname "$0")/tmux_lib.sh"

# run_until_key KEY EXPECTED_RC: starts the program, waits for the main
# menu's prompt, presses KEY and checks how the program ended.
run_until_key() {
  e2e_run_command "'$bin' 2>stderr.txt"
  e2e_wait_for " PYROMA - adiabatic temperature calculation V 5.1 " 30 || fail "no main window"
  e2e_wait_for "key to select task" 30 || fail "no key prompt"
  e2e_keys "$1"
  e2e_wait_exit "$2" || fail "$1 did not end the program cleanly"
  if e2e_screen | grep -qF "PYROMA - adiabatic"; then
    e2e_dump
    fail "the main window is still on the screen after $1"
  fi
}

e2e_start || fail "no shell prompt"
run_until_key X 0
run_until_key Escape 0
run_until_key C-c 130

# A terminal that cannot place the cursor: one line that points to the
# command line, exit code 1, nothing drawn.
e2e_run_command "TERM=dumb '$bin' 2>stderr.txt"
e2e_wait_exit 1 || fail "TERM=dumb was not refused"
{ [ "$(wc -l <"$e2e_work/stderr.txt")" = 1 ] &&
  grep -qxF "pyroma: TERM=dumb cannot place the cursor; use the command line: pyroma --help" \
    "$e2e_work/stderr.txt"; } || { cat "$e2e_work/stderr.txt"; fail "no one-line refusal for TERM=dumb"; }
e2e_screen | grep -qF "PYROMA - adiabatic" && fail "the main window was drawn on a dumb terminal"
echo PASS
