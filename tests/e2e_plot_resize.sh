#!/usr/bin/env bash
# A plot in character cells while the terminal changes its size: the plot is
# drawn again at the new size with its texts, the program does not spin,
# the keys still work, and Esc leaves the plot.
#   e2e_plot_resize.sh PYROMA STARTER_CSV
set -uo pipefail
bin=$1
csv=$2
source "$(dirname "$0")/tmux_lib.sh"

# CPU ticks the process has used so far.
cpu_ticks() {
  awk '{ print $14 + $15 }' "/proc/$1/stat"
}

"$bin" db import "$csv" "$e2e_work/THERMO.TRD" >/dev/null || fail "starter data not imported"
e2e_start || fail "no shell prompt"
e2e_run_command "PYROMA_GRAPHICS=cells '$bin' 2>stderr.txt"
e2e_wait_for "key to select task" 30 || fail "no main menu"
e2e_keys C
e2e_wait_for "Enter the reaction equation" 10 || fail "no equation prompt"
e2e_tmux send-keys -t e2e -l "1 ZrB2 + 2 Al + 1 WO3 + 1 C = 1 ZrB2 + 1 Al2O3 + 1 WC"
e2e_keys Enter
e2e_wait_for "ok (Y/N)" 10 || fail "equation not taken"
e2e_keys Y
e2e_wait_for "Initial temperature" 10 || fail "no initial temperature"
e2e_keys Enter
e2e_wait_for "Temperature vs. heat of reaction plot" 10 || fail "no options"
e2e_keys T
e2e_wait_for "T(ad)=  3058 K" 30 || fail "plot texts not shown"
e2e_screen | grep -qF "(G) grid on/off" || fail "no key line"

shell=$(e2e_tmux display-message -p -t e2e '#{pane_pid}')
pid=$(pgrep -P "$shell" -x pyroma) || fail "program not found"
e2e_tmux resize-window -t e2e -x 200 -y 60
# The key line moves to the new last line.
deadline=$((SECONDS + 10))
while ((SECONDS < deadline)); do
  [ "$(e2e_screen | sed -n 60p | grep -c '<esc> to exit')" = 1 ] && break
  sleep 0.1
done
e2e_screen | sed -n 60p | grep -qF "<esc> to exit" || { e2e_dump; fail "not drawn again at 200x60"; }
before=$(cpu_ticks "$pid")
sleep 1
after=$(cpu_ticks "$pid")
# Waiting for a key costs nothing; a spinning loop would use the whole second.
((after - before < 30)) || fail "the program spins after the resize ($((after - before)) ticks in 1 s)"

e2e_keys G  # grid off: drawn again, still at the new size
e2e_wait_for "T(ad)=  3058 K" 10 || fail "G after the resize"
e2e_tmux resize-window -t e2e -x 80 -y 25
e2e_wait_for "Molten  47.3 %" 10 || fail "not drawn again at 80x25"
e2e_keys Escape
e2e_wait_for "key to select task" 10 || fail "Esc did not leave the plot"
e2e_keys X
e2e_wait_exit 0 || fail "X did not end the program cleanly"
echo PASS
