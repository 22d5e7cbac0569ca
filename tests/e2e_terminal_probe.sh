#!/usr/bin/env bash
# The terminal back end in a real terminal, through the probe program: keys
# arrive as PC codes, the frame shows as Unicode, a small terminal gets the
# notice, and every way out (q, Ctrl+C, SIGTERM, abort, the fatal path) gives
# the terminal back with its modes.
set -uo pipefail
probe=$1
source "$(dirname "$0")/tmux_lib.sh"
log="$e2e_work/keys.log"

start_probe() {
  rm -f "$log"
  e2e_run_command "'$probe' '$log'"
  e2e_wait_for "keys:" 30 || fail "probe did not start"
}

e2e_start || fail "no shell prompt"

# Keys, as tmux sends them, and the PC codes the program must read.
start_probe
e2e_screen | grep -qF "╔═══" || fail "frame not drawn as Unicode"
e2e_screen | grep -qF "é°ß keys:" || fail "CP437 letters not drawn"
e2e_keys a Z 1 Escape Enter BSpace Tab C-s \
  Up Down Left Right Home End PPage NPage IC DC \
  C-Left C-Right C-Home C-End C-PPage C-NPage F1 F5 F10
e2e_tmux send-keys -t e2e -l "é"
# A terminal's answers (kitty graphics, a DCS string) among the keys are no keys.
e2e_tmux send-keys -t e2e -H 1b 5f 47 69 3d 33 31 3b 4f 4b 1b 5c 1b 50 3e 7c 74 1b 5c
e2e_keys q
e2e_wait_exit 0 || fail "q did not end the probe cleanly"
expected="97 90 49 27 13 8 9 19 0 72 0 80 0 75 0 77 0 71 0 79 0 73 0 81 0 82 0 83
0 115 0 116 0 119 0 117 0 132 0 118 0 59 0 63 0 68 130"
got=$(tr '\n' ' ' < "$log" | sed 's/ $//')
want=$(echo $expected)
[ "$got" = "$want" ] || fail "key codes: got '$got', want '$want'"
e2e_screen | grep -qF "terminal probe" && fail "probe screen left behind"

# A terminal below 80x25 shows the notice; back at 80x25 the screen returns.
start_probe
e2e_tmux resize-window -t e2e -x 60 -y 20
e2e_wait_for "PYROMA needs 80x25." 10 || fail "no small-terminal notice"
# Too narrow for a sentence: it wraps instead of losing the size at the edge.
e2e_tmux resize-window -t e2e -x 20 -y 5
e2e_wait_for "20x5." 10 || fail "notice cut at 20 columns: $(e2e_screen)"
e2e_screen | grep -qx "This terminal is *" || fail "notice not wrapped at 20 columns"
e2e_tmux resize-window -t e2e -x 80 -y 25
e2e_wait_for "terminal probe" 10 || fail "screen not redrawn after resize"
e2e_keys q
e2e_wait_exit 0 || fail "q after resize"

# Ctrl+C is the break: the handler runs, exit code 128 + SIGINT.
start_probe
e2e_keys C-c
e2e_wait_exit 130 || fail "Ctrl+C"
grep -qx break "$log" || fail "break handler did not run"

# SIGTERM ends it the same way.
start_probe
pid=$(pgrep -n -f -- "$probe $log" || pgrep -n -f -- "$probe")
[ -n "$pid" ] || fail "probe process not found"
kill -TERM "$pid"
e2e_wait_exit 143 || fail "SIGTERM"

# A crash still gives the terminal back.
start_probe
e2e_keys '!'
e2e_wait_exit 134 || fail "abort"
e2e_screen | grep -qF "terminal probe" && fail "screen left behind after abort"

# The fatal path: terminal restored first, then the message, exit code 2.
start_probe
e2e_keys f
e2e_wait_exit 2 || fail "fatal path"
e2e_screen | grep -qF "I/O error 28 (No space left on device): writing PROBE.TRD" ||
  fail "fatal message not shown after the restore"

# A terminal larger than 1000x1000 is used as if it were that size.
e2e_run_command "stty rows 5000 cols 1200 && '$probe' '$log'; r=\$?; stty rows 25 cols 80; (exit \$r)"
e2e_wait_for "keys:" 30 || fail "probe did not start in a huge terminal"
e2e_screen | grep -qF "size 1000x1000 " || fail "huge terminal not capped: $(e2e_screen | grep size)"
e2e_keys q
e2e_wait_exit 0 || fail "q in a huge terminal"

# Not a terminal: a clean refusal.
e2e_run_command "'$probe' '$log' < /dev/null"
e2e_wait_exit 1 || fail "input not a terminal"
e2e_screen | grep -qF "needs a terminal" || fail "no refusal message"
echo PASS
