#!/usr/bin/env bash
# Peak memory (max RSS) of db list, db export and db import on a data file of
# many records, against the interactive program started on the same file
# (which holds the index of formulas).  The commands stream record by record,
# so each must stay within LIMIT times the interactive program's peak
# (2 unless given).  Also the interactive program in a terminal far beyond
# 1000x1000, which must not need more than at 1000x1000.  Exits 1 when a limit
# is passed.
#   scripts/bench-memory.sh [PYROMA] [RECORDS] [LIMIT]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
pyroma=$(realpath "${1:-$root/build/app/pyroma}")
records=${2:-1000000}
limit=${3:-2}
[ -x "$pyroma" ] || { echo "no program at $pyroma (build first: scripts/setup.sh build)" >&2; exit 2; }
command -v tmux >/dev/null || { echo "tmux is needed for the interactive program" >&2; exit 2; }
work=$(mktemp -d "${TMPDIR:-/tmp}/pyroma-memory.XXXXXX")
socket="pyroma-memory-$$"
trap 'tmux -L "$socket" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
cd "$work"

# Distinct formulas of three one-letter elements with counts 1 to 9 (1.5
# million of them), in reverse order.
awk -v n="$records" 'BEGIN {
  split("H B C N O F P S K V Y I W U", e, " ")
  for (x = 1; x <= 14; x++) for (y = 1; y <= 14; y++) for (z = 1; z <= 14; z++)
    if (x != y && y != z && x != z) t[++triples] = e[x] " " e[y] " " e[z]
  print "formula,minus_dHf_kcal,a,b,c,d,tm_K,dHm_kcal,cpm,comment"
  for (i = n - 1; i >= 0; i--) {
    split(t[int(i / 729) + 1], s, " ")
    printf "%s%d%s%d%s%d,%d.25,6.5,1.25,-0.5,0,%d,4.5,9,record %d of the benchmark\n",
           s[1], i % 9 + 1, s[2], int(i / 9) % 9 + 1, s[3], int(i / 81) % 9 + 1,
           i % 97, 300 + i % 3000, i
  }
}' > big.csv

# Max RSS in kB of one command, its output to /dev/null.
maxrss() {
  python3 -c '
import resource, subprocess, sys
r = subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL)
if r.returncode != 0:
    sys.exit("failed with status %d: %s" % (r.returncode, " ".join(sys.argv[1:])))
print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)' "$@"
}

# Peak RSS in kB of the interactive program on THERMO.TRD of this folder, in
# a terminal of COLS x ROWS, once the main menu shows.
interactive() {
  local cols=$1 rows=$2 pid='' i
  tmux -L "$socket" kill-server 2>/dev/null || true
  tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 -s m \
    "stty rows $rows cols $cols; exec env TERM=xterm-256color LANG=C.UTF-8 '$pyroma'"
  for ((i = 0; i < 600; i++)); do
    if tmux -L "$socket" capture-pane -p -t m 2>/dev/null | grep -q "Press a highlighted key"; then
      pid=$(tmux -L "$socket" display-message -p -t m '#{pane_pid}')
      break
    fi
    sleep 0.1
  done
  [ -n "$pid" ] || { echo "the interactive program did not show its menu" >&2; exit 2; }
  awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status"
  tmux -L "$socket" kill-server 2>/dev/null || true
}

import=$(maxrss "$pyroma" db import big.csv THERMO.TRD)
size=$(stat -c %s THERMO.TRD)
((size == records * 105)) || { echo "import wrote $size bytes, not $((records * 105))" >&2; exit 2; }
list=$(maxrss "$pyroma" db list)
export_stdout=$(maxrss "$pyroma" db export)
export_file=$(maxrss "$pyroma" db export --csv out.csv)
cmp -s <(tail -n +2 out.csv | sort) <(tail -n +2 big.csv | sort) ||
  { echo "export does not give back the imported records" >&2; exit 2; }
program=$(interactive 80 25)
small=$(interactive 1000 1000)
huge=$(interactive 10000 10000)

status=0
report() {
  local name=$1 kb=$2 base=$3 factor=$4
  local verdict=ok
  awk -v k="$kb" -v b="$base" -v f="$factor" 'BEGIN { exit !(k <= b * f) }' || { verdict=OVER; status=1; }
  printf '%-34s %8.1f MB  (%.2f x, limit %s x)  %s\n' "$name" "$(awk -v k="$kb" 'BEGIN { print k / 1024 }')" \
    "$(awk -v k="$kb" -v b="$base" 'BEGIN { print k / b }')" "$factor" "$verdict"
}
echo "$records records, $((size / 1024 / 1024)) MB data file"
printf '%-34s %8.1f MB\n' "interactive program (80x25)" "$(awk -v k="$program" 'BEGIN { print k / 1024 }')"
report "db import (unsorted CSV)" "$import" "$program" "$limit"
report "db list" "$list" "$program" "$limit"
report "db export (standard output)" "$export_stdout" "$program" "$limit"
report "db export --csv FILE" "$export_file" "$program" "$limit"
printf '%-34s %8.1f MB\n' "interactive program (1000x1000)" "$(awk -v k="$small" 'BEGIN { print k / 1024 }')"
report "interactive program (10000x10000)" "$huge" "$small" 1.1
exit $status
