#!/usr/bin/env bash
# The real program in tmux under random key storms, a resize to 40x10 and
# back with a dialog open, and a hangup in the middle of an edit.
#
#   tests/key_storm.sh PYROMA [KEYS] [SEED]
#
# KEYS (default 3000) random keys from the full key set are typed in runs
# that each start in another menu; a run ends when its keys take the program
# out (X or Esc at the main menu), or after 500 keys (STORM_KEYS_PER_RUN)
# with Ctrl+C, once the program has gone idle.  After
# every run the program must be gone with exit code 0 (or 130 after Ctrl+C),
# with no sanitizer report, the terminal modes as before and the normal
# screen back; it must never hang (Ctrl+C ends it within 10 s) and the data
# file must still be a valid .TRD.  SEED makes a storm repeatable; the seed
# of every storm is printed.
#
# No "/" is ever typed, so that a name typed into the data-file change cannot
# leave the storm's folder; printing goes to a stand-in for lp.
set -uo pipefail
bin=$(realpath "$1")
keys_total=${2:-3000}
keys_per_run=${STORM_KEYS_PER_RUN:-500}
seed=${3:-$(( $(date +%s) % 100000 ))}
here="$(cd "$(dirname "$0")" && pwd)"
fixture="$here/../fuzz/corpus/thermo_record/starter.TRD"
source "$here/tmux_lib.sh"
RANDOM=$seed

fail() {
  echo "FAIL: $*"
  echo "(seed $seed)"
  storm_dump
  exit 1
}

run_dir="$e2e_work/run"
mkdir -p "$run_dir" "$e2e_work/bin"
cp "$fixture" "$run_dir/THERMO.TRD"
cat >"$e2e_work/bin/lp" <<'LP'
#!/bin/sh
cat >> "$(dirname "$0")/../printed"
LP
chmod +x "$e2e_work/bin/lp"

# One run of the program: its pid, exit code and the terminal modes before
# and after go to files; then the pane idles, reading nothing, so that keys
# typed after the end can reach nothing.
cat >"$e2e_work/run.sh" <<RUN
#!/bin/bash
# Keys that arrive after the program has ended (the closing Ctrl+C, or a
# Ctrl+\\ of the storm sent before rc was written) must not end the pane and
# the tmux server with it.  A trap with a command is reset in the programs
# started, so the program itself still gets the default actions.
trap ':' INT QUIT
cd '$run_dir' || exit 1
rm -f pid rc stty.before stty.after
stty -g > stty.before
sh -c 'echo \$\$ > pid; exec "\$0" 2> stderr.txt' '$bin'
echo \$? > rc
(trap '' INT QUIT; exec stty -g) > stty.after
trap '' INT QUIT
exec sleep 100000
RUN

storm_session=0
storm_start() {
  storm_session=$((storm_session + 1))
  local env=(PATH="$e2e_work/bin:/usr/bin:/bin" HOME="$e2e_work" TERM=xterm-256color LANG=C.UTF-8)
  local v
  for v in ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS; do
    [ -n "${!v:-}" ] && env+=("$v=${!v}")
  done
  rm -f "$run_dir/pid" "$run_dir/rc"
  if e2e_tmux has-session -t storm 2>/dev/null; then
    e2e_tmux respawn-pane -k -t storm "bash '$e2e_work/run.sh'"
  else
    env -i "${env[@]}" TMUX_TMPDIR="$e2e_work" tmux -L "$e2e_socket" -f /dev/null \
      new-session -d -x 80 -y 25 -s storm "bash '$e2e_work/run.sh'"
    e2e_tmux set-option -g escape-time 0 >/dev/null
    e2e_tmux set-option -g status off >/dev/null
  fi
  local deadline=$((SECONDS + 10))
  until [ -s "$run_dir/pid" ]; do
    ((SECONDS < deadline)) || fail "the program did not start"
    sleep 0.05
  done
  pid=$(cat "$run_dir/pid")
}

storm_screen() { e2e_tmux capture-pane -p -t storm 2>/dev/null; }
storm_dump() {
  echo "---- pane ----"
  storm_screen
  echo "--------------"
  [ -s "$run_dir/stderr.txt" ] && { echo "---- stderr ----"; head -40 "$run_dir/stderr.txt"; }
}
storm_wait_for() {
  local text=$1 limit=${2:-20}
  local deadline=$((SECONDS + limit))
  while ((SECONDS < deadline)); do
    storm_screen | grep -qF -- "$text" && return 0
    alive || return 1
    sleep 0.05
  done
  return 1
}
storm_wait_gone() {
  local text=$1 limit=${2:-20}
  local deadline=$((SECONDS + limit))
  while ((SECONDS < deadline)); do
    storm_screen | grep -qF -- "$text" || return 0
    alive || return 1
    sleep 0.05
  done
  return 1
}
alive() { [ ! -s "$run_dir/rc" ]; }

# Waiting for keys, the program uses no processor time: within 20 s (the
# keys already typed may take a sanitizer build a while) there must be a
# second in which it used less than a tenth of it.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat" 2>/dev/null || echo 0; }
storm_idle() {
  local deadline=$((SECONDS + 20)) a b
  while ((SECONDS < deadline)); do
    alive || return 0
    a=$(cpu_ticks)
    sleep 1
    b=$(cpu_ticks)
    (((b - a) * 10 < $(getconf CLK_TCK))) && return 0
  done
  return 1
}

# A .TRD: whole 105-byte records, each formula 1 to 10 letters and digits,
# each comment within its 45 characters.
trd_valid() {
  local f=$1 size
  size=$(stat -c %s "$f") || return 1
  ((size % 105 == 0)) || { echo "$f: $size bytes, not whole records"; return 1; }
  od -An -v -tu1 -w105 "$f" | awk '
    { n = $1
      if (n < 1 || n > 10 || $60 > 45) { print "record " NR ": bad length byte"; bad = 1 }
      for (i = 2; i <= n + 1; i++)
        if (!(($i >= 48 && $i <= 57) || ($i >= 65 && $i <= 90) || ($i >= 97 && $i <= 122))) {
          print "record " NR ": formula byte " $i; bad = 1 }
    }
    END { exit bad }'
}

# Waits for the run to end and checks how: exit code one of the allowed,
# no sanitizer report, modes and screen given back, a valid data file.
storm_end() {
  local allowed=$1 what=$2
  local deadline=$((SECONDS + 10))
  while alive; do
    if ((SECONDS >= deadline)); then
      echo "---- hung: $(ps -o stat=,wchan:32= -p "$pid" 2>/dev/null) ----"
      grep -E "^Sig(Pnd|Blk|Cgt)|^ShdPnd|^State" "/proc/$pid/status" 2>/dev/null
      storm_dump
      ps -o pid,ppid,stat,wchan:20,cmd --ppid "$pid" 2>/dev/null
      kill -9 "$pid" 2>/dev/null
      fail "$what: the program hangs"
    fi
    sleep 0.05
  done
  local rc
  rc=$(cat "$run_dir/rc")
  [[ " $allowed " == *" $rc "* ]] || fail "$what: exit code $rc (expected $allowed)"
  if grep -qE "Sanitizer|runtime error|PYROMA: I/O error" "$run_dir/stderr.txt" 2>/dev/null; then
    fail "$what: error report on stderr"
  fi
  local deadline2=$((SECONDS + 5))
  until [ -s "$run_dir/stty.after" ]; do
    ((SECONDS < deadline2)) || fail "$what: no terminal modes after the end"
    sleep 0.05
  done
  cmp -s "$run_dir/stty.before" "$run_dir/stty.after" ||
    fail "$what: terminal modes changed: $(cat "$run_dir/stty.before") -> $(cat "$run_dir/stty.after")"
  [ "$(e2e_tmux display-message -p -t storm '#{alternate_on}')" = 0 ] ||
    fail "$what: the terminal was left on the alternate screen"
  for f in "$run_dir"/*.TRD "$run_dir"/*.BAK; do
    [ -e "$f" ] || continue
    trd_valid "$f" || fail "$what: $(basename "$f") is not a valid data file"
  done
  last_rc=$rc
}

# --- The key set ---------------------------------------------------------
named=(Enter Enter Enter Escape Tab BTab BSpace BSpace Up Down Left Right Home End PPage NPage IC DC
       F1 F2 F3 F4 F5 F6 F7 F8 F9 F10 F11 F12 S-F1 C-F2 M-F3 C-Up C-Down C-Left C-Right S-Up M-Left
       C-Home C-End C-PPage C-NPage M-IC M-DC
       C-a C-b C-d C-e C-f C-g C-h C-j C-k C-l C-n C-o C-p C-q C-r C-s C-t C-u C-v C-w C-x C-y C-z
       C-\\ C-] C-^ C-_ M-a M-x M-1 M-0 M-Enter M-Escape)
chars='abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 .,-+=;:*?!"#$%&()[]{}<>@^_|~'"'"'\`'
hot='SUDCHXIEYLFPSD1234YNQ'
# Whole UTF-8 characters and bytes no terminal should send.
raw=("c3 a9" "c3 bc" "e2 94 80" "e2 96 91" "c2 bd" "ff" "80" "1b 5b 31 3b" "1b 4f" "1b 5b 5b 41" "00")

# Appends one random key to the tmux argument list in `cmd`.
add_key() {
  local r=$((RANDOM % 100)) k hex
  if ((r < 30)); then
    k=${named[RANDOM % ${#named[@]}]}
    cmd+=(send-keys -t storm "$k" ";")
  elif ((r < 50)); then
    k=${hot:RANDOM % ${#hot}:1}
    printf -v hex '%02x' "'$k"
    cmd+=(send-keys -t storm -H "$hex" ";")
  elif ((r < 97)); then
    k=${chars:RANDOM % ${#chars}:1}
    printf -v hex '%02x' "'$k"
    cmd+=(send-keys -t storm -H "$hex" ";")
  else
    # shellcheck disable=SC2206
    local bytes=(${raw[RANDOM % ${#raw[@]}]})
    cmd+=(send-keys -t storm -H "${bytes[@]}" ";")
  fi
}

# Where each run starts: items between "|" are typed one after another, a
# tmux key name as that key, anything else as text.
prefixes=("" S U D C H "U|F" "U|P" "U|S" "U|H" "D|I" "D|E" "D|Y" "D|L" "D|D" "D|C" "D|H" "H|1"
          "C|2 Al + 1 Fe2O3 = 1 Al2O3 + 2 Fe|Enter"
          "C|1 ZrB2 + 2 Al + 1 WO3 + 1 C = 1 ZrB2 + 1 Al2O3 + 1 WC|Enter|Y")

# --- The storm -----------------------------------------------------------
echo "key storm: $keys_total keys, seed $seed"
sent=0 runs=0 last_rc=0
while ((sent < keys_total)); do
  runs=$((runs + 1))
  storm_start
  storm_wait_for "key to select task" 30 || fail "run $runs: no main menu"
  prefix=${prefixes[(runs - 1) % ${#prefixes[@]}]}
  IFS='|' read -r -a items <<<"$prefix"
  for k in "${items[@]}"; do
    case "$k" in
      Enter | Escape) e2e_tmux send-keys -t storm "$k" ;;
      *) e2e_tmux send-keys -t storm -l "$k" ;;
    esac
    sleep 0.2
  done
  run_end=$((sent + keys_per_run))
  while ((sent < keys_total && sent < run_end)) && alive; do
    cmd=()
    for _ in $(seq 1 20); do add_key; done
    sent=$((sent + 20))
    e2e_tmux "${cmd[@]}" 2>/dev/null
    [ -n "${STORM_TRACE:-}" ] && printf '%q ' "${cmd[@]}" >>"$STORM_TRACE.$runs" && echo >>"$STORM_TRACE.$runs"
    sleep 0.03
  done
  if alive; then
    storm_idle || fail "run $runs: the program keeps the processor busy after the keys"
    [ -n "${STORM_VERBOSE:-}" ] && storm_dump
    e2e_tmux send-keys -t storm C-c
    storm_end "0 130" "run $runs (Ctrl+C at the end)"
  else
    storm_end "0" "run $runs (left by its keys)"
  fi
  echo "run $runs: from menu '${prefix:-main}', ended with exit code $last_rc after $sent keys"
done
echo "key storm: $runs runs, $sent keys"

# --- Resize to 40x10 and back with a dialog open -------------------------
cp "$fixture" "$run_dir/THERMO.TRD"
storm_start
storm_wait_for "key to select task" 30 || fail "resize: no main menu"
e2e_tmux send-keys -t storm D
storm_wait_for "Input of a thermodynamic data record" 10 || fail "resize: no database menu"
e2e_tmux send-keys -t storm I
storm_wait_for " New thermo data input " 10 || fail "resize: no record mask"
e2e_tmux send-keys -t storm Enter
e2e_tmux send-keys -t storm -l "TiAl3"
storm_wait_for "TiAl3" 10 || fail "resize: the typed formula is not shown"
e2e_tmux resize-window -t storm -x 40 -y 10
storm_wait_for "PYROMA needs 80x25." 10 || fail "resize: no notice at 40x10"
e2e_tmux resize-window -t storm -x 80 -y 25
storm_wait_for " New thermo data input " 10 || fail "resize: the mask did not come back"
storm_wait_for "TiAl3" 10 || fail "resize: the mask lost the typed formula"
# Erasing the formula and leaving the mask cancels: nothing is written.
e2e_tmux send-keys -t storm Escape
sleep 0.3
for _ in $(seq 1 10); do e2e_tmux send-keys -t storm Enter; sleep 0.02; done
storm_wait_gone " New thermo data input " 10 || fail "resize: the mask did not close"
e2e_tmux send-keys -t storm Escape
storm_wait_gone " Database menu " 10 || fail "resize: not back in the main menu"
e2e_tmux send-keys -t storm X
storm_end "0" "resize"
cmp -s "$fixture" "$run_dir/THERMO.TRD" || fail "resize: the data file changed"
echo "resize to 40x10 and back with the record mask open: data file intact"

# --- A hangup in the middle of an edit -----------------------------------
edit_until_mask() {
  storm_wait_for "key to select task" 30 || fail "$1: no main menu"
  e2e_tmux send-keys -t storm D
  storm_wait_for "Edit or view a thermodynamic data record" 10 || fail "$1: no database menu"
  e2e_tmux send-keys -t storm E
  storm_wait_for " Data record to search for " 10 || fail "$1: no search prompt"
  e2e_tmux send-keys -t storm -l "Al2O3"
  e2e_tmux send-keys -t storm Enter
  storm_wait_for " View or edit data for Al2O3 " 10 || fail "$1: no record mask"
  e2e_tmux send-keys -t storm Enter
  e2e_tmux send-keys -t storm Enter Escape
  # An Esc with a character right behind it is Alt and that character.
  sleep 0.3
  e2e_tmux send-keys -t storm -l "123.5"
  storm_wait_for "123.5" 10 || fail "$1: the typed value is not shown"
}
storm_start
edit_until_mask "hangup"
kill -HUP "$pid"
storm_end "129" "hangup"
cmp -s "$fixture" "$run_dir/THERMO.TRD" || fail "hangup: the data file changed"
echo "SIGHUP in the middle of an edit: terminal given back, data file intact"

# The terminal itself closed: the program must go, without a trace in the file.
storm_start
edit_until_mask "closed terminal"
e2e_tmux kill-session -t storm
deadline=$((SECONDS + 10))
while kill -0 "$pid" 2>/dev/null; do
  ((SECONDS < deadline)) || { kill -9 "$pid"; fail "closed terminal: the program is still running"; }
  sleep 0.05
done
cmp -s "$fixture" "$run_dir/THERMO.TRD" || fail "closed terminal: the data file changed"
echo "terminal closed in the middle of an edit: program gone, data file intact"
echo PASS
