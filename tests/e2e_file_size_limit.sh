#!/usr/bin/env bash
# The real program under a file size limit (ulimit -f) smaller than its data
# file: the sort cannot write the backup, says "File too large" in a window,
# and the menus go on; the data file is as it was, no temporary file is left,
# and X ends the program with exit code 0 and the terminal's modes restored.
set -uo pipefail
bin=$1
source "$(dirname "$0")/tmux_lib.sh"

# The starter data (about 38 KB), rotated by one record so that a sort has
# something to do.
"$bin" db import "$(dirname "$0")/../data/thermo.csv" "$e2e_work/sorted.TRD" >/dev/null ||
  fail "no starter data"
{ tail -c +106 "$e2e_work/sorted.TRD"; head -c 105 "$e2e_work/sorted.TRD"; } >"$e2e_work/THERMO.TRD"
cp "$e2e_work/THERMO.TRD" "$e2e_work/before.TRD"

e2e_start || fail "no shell prompt"
e2e_run_command "(ulimit -f 16; exec '$bin' 2>stderr.txt)"
e2e_wait_for "key to select task" 60 || fail "no main menu"
e2e_keys U
e2e_wait_for "Sort data base" 10 || fail "no utilities menu"
e2e_keys S
e2e_wait_for "Cannot write THERMO.BAK: File too large" 10 || fail "no File too large window"
# Each wait is for a text the window before it hides: keys sent before the
# program has read the last ones arrive together, and an Esc with the next
# key in one read is taken as an Alt key.
e2e_keys Escape
e2e_wait_for "Press a white key to select task or" 10 || fail "not back in the utilities menu"
e2e_keys Escape
e2e_wait_for "Program utilities" 10 || fail "not back in the main menu"
e2e_keys X
e2e_wait_exit 0 || fail "X did not end the program cleanly"

cmp -s "$e2e_work/THERMO.TRD" "$e2e_work/before.TRD" || fail "the data file changed"
leftover=$(find "$e2e_work" -maxdepth 1 -name '*.~*')
[ -z "$leftover" ] || fail "temporary files left: $leftover"
if [ -e "$e2e_work/THERMO.BAK" ]; then
  cmp -s "$e2e_work/THERMO.BAK" "$e2e_work/before.TRD" || fail "THERMO.BAK is not the file as it was"
fi
echo PASS
