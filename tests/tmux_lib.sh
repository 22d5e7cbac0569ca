# Helpers for the end-to-end tests: one private tmux server per test, an
# 80x25 pane running an interactive shell with a known prompt, keys typed
# into it and the pane read back.  Source it; it sets a trap that kills the
# server and removes the temporary folder on every way out.

if ! command -v tmux >/dev/null 2>&1; then
  echo "tmux not installed: test skipped"
  exit 77
fi

e2e_work=$(mktemp -d "${TMPDIR:-/tmp}/pyroma-e2e.XXXXXX")
e2e_socket="pyroma-e2e-$$"
e2e_prompt='e2e$'  # as the pane shows it: tmux drops trailing blanks

e2e_tmux() {
  TMUX_TMPDIR="$e2e_work" tmux -L "$e2e_socket" "$@"
}

e2e_cleanup() {
  e2e_tmux kill-server >/dev/null 2>&1 || true
  rm -rf "$e2e_work" 2>/dev/null || { sleep 0.5; rm -rf "$e2e_work"; }
}
trap e2e_cleanup EXIT

# The test's verdict: the line and exit code 1 (a test may define its own).
fail() {
  echo "FAIL: $*"
  exit 1
}

# Starts the server with a clean environment (sanitizer options kept).
e2e_start() {
  local env=(PATH="$PATH" HOME="$e2e_work" TERM=xterm-256color LANG=C.UTF-8)
  local v
  for v in ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS; do
    [ -n "${!v:-}" ] && env+=("$v=${!v}")
  done
  env -i "${env[@]}" TMUX_TMPDIR="$e2e_work" tmux -L "$e2e_socket" -f /dev/null \
    new-session -d -x 80 -y 25 -s e2e "bash --norc --noprofile -i"
  e2e_tmux set-option -g escape-time 0 >/dev/null
  e2e_tmux set-option -g status off >/dev/null
  # Quoted apart so that the typed line itself does not read as the prompt.
  e2e_type "PS1='e2e''\$ '"
  e2e_wait_for "$e2e_prompt" 10
}

e2e_screen() {
  e2e_tmux capture-pane -p -t e2e
}

e2e_dump() {
  echo "---- pane ----"
  e2e_screen
  echo "--------------"
}

# e2e_wait_for TEXT [SECONDS]: polls the pane until it shows TEXT.
e2e_wait_for() {
  local text=$1 limit=${2:-20}
  local deadline=$((SECONDS + limit))
  while ((SECONDS < deadline)); do
    if e2e_screen | grep -qF -- "$text"; then return 0; fi
    sleep 0.1
  done
  echo "timed out after ${limit}s waiting for: '$text'"
  e2e_dump
  return 1
}

# e2e_type TEXT: types TEXT literally, then Enter.
e2e_type() {
  e2e_tmux send-keys -t e2e -l -- "$1"
  e2e_tmux send-keys -t e2e Enter
}

e2e_keys() {
  e2e_tmux send-keys -t e2e "$@"
}

# e2e_run_command CMD: runs CMD in the pane's shell with the terminal modes
# saved before and after, and its exit code shown as "__rcK=N" (K counts the
# runs, so that an earlier run's line is never taken for this one's).
e2e_run=0
e2e_run_command() {
  e2e_run=$((e2e_run + 1))
  e2e_type "clear; cd '$e2e_work' && stty -g > stty.before; $1; echo \"__rc$e2e_run=\$?\"; stty -g > stty.after"
}

# e2e_wait_exit EXPECTED_RC: waits for the command to end and checks its exit
# code, the modes, and that the shell is back in the foreground.
e2e_wait_exit() {
  local expected=$1
  e2e_wait_for "__rc$e2e_run=" 30 || return 1
  local rc
  rc=$(e2e_screen | sed -n "s/^__rc$e2e_run=\([0-9]*\).*/\1/p" | tail -1)
  if [ "$rc" != "$expected" ]; then
    echo "exit code $rc, expected $expected"
    e2e_dump
    [ -s "$e2e_work/stderr.txt" ] && cat "$e2e_work/stderr.txt"
    return 1
  fi
  e2e_wait_for "$e2e_prompt" 10 || return 1
  local deadline=$((SECONDS + 10)) cmd
  while ((SECONDS < deadline)); do
    cmd=$(e2e_tmux display-message -p -t e2e '#{pane_current_command}')
    [ "$cmd" = bash ] && break
    sleep 0.1
  done
  if [ "$cmd" != bash ]; then
    echo "the pane still runs '$cmd'"
    return 1
  fi
  if ! cmp -s "$e2e_work/stty.before" "$e2e_work/stty.after"; then
    echo "terminal modes changed: $(cat "$e2e_work/stty.before") -> $(cat "$e2e_work/stty.after")"
    return 1
  fi
}
