# Helpers for terminal tests: run a program in a detached tmux session of its
# own (private server socket), type keys into it, read its screen.
#
#   term_start DIR CMD...   start CMD in DIR in an 80x25 window, TERM=xterm-256color
#   send KEY...             tmux send-keys names (Enter, Escape, F1, S-F1, C-Left...)
#   send_text TEXT          literal text
#   screen                  the visible screen as text
#   wait_for TEXT [SECS]    wait until TEXT (fixed string) is on screen, else fail
#   wait_gone TEXT [SECS]   wait until TEXT is no longer on screen, else fail
#   wait_exit [SECS]        wait until the program has ended, else fail; sets EXIT_STATUS
#                           (the exit code; 128+N after signal N)
#   program_pid             the program's process id (while it runs)
#   tm ARGS...              any tmux command on the private server
#   fail MESSAGE            print MESSAGE and the screen, exit 1
# The server is killed when the script exits.

set -u

TM_SOCKET="gnxtest-$$-$RANDOM"
TM_SESSION="t"
TM_TMPDIR="$(mktemp -d)"

tm() { tmux -L "$TM_SOCKET" "$@"; }

term_cleanup() {
  tmux -L "$TM_SOCKET" kill-server >/dev/null 2>&1 || true
  rm -rf "$TM_TMPDIR"
}
trap term_cleanup EXIT

term_start() {
  local dir="$1"
  shift
  local conf="$TM_TMPDIR/tmux.conf"
  printf 'set -g remain-on-exit on\nset -g status off\nset -g escape-time 0\n' >"$conf"
  rm -f "$TM_TMPDIR/status"
  # A small shell waits for the program and writes its exit status to a file:
  # tmux itself may be slow to tell it. The shell then stays a while, so the
  # pane is still live (not a dead pane's screen) when the test looks at the
  # terminal the program left; remain-on-exit keeps the last screen anyway.
  local locale=C.UTF-8
  local cmd="exec env TERM=xterm-256color LC_ALL=$locale LANG=$locale bash -c"
  cmd+=" '\"\$@\"; echo \$? >$TM_TMPDIR/status.tmp; mv $TM_TMPDIR/status.tmp $TM_TMPDIR/status; sleep 30' _"
  local a
  for a in "$@"; do cmd+=" $(printf '%q' "$a")"; done
  tm -f "$conf" new-session -d -s "$TM_SESSION" -x 80 -y 25 -c "$dir" "$cmd" ||
    { echo "cannot start tmux" >&2; exit 1; }
}

send() { tm send-keys -t "$TM_SESSION" "$@"; }
send_text() { tm send-keys -t "$TM_SESSION" -l "$1"; }
screen() { tm capture-pane -p -t "$TM_SESSION"; }
program_pid() {
  local shell_pid
  shell_pid="$(tm display-message -p -t "$TM_SESSION" '#{pane_pid}')"
  cat "/proc/$shell_pid/task/$shell_pid/children" | awk '{print $1}'
}

fail() {
  echo "FAIL: $*" >&2
  echo "----- screen -----" >&2
  screen >&2 || true
  echo "------------------" >&2
  exit 1
}

wait_for() {
  local text="$1" secs="${2:-10}"
  local tries=$((secs * 20))
  while ((tries-- > 0)); do
    screen | grep -qF -- "$text" && return 0
    sleep 0.05
  done
  fail "timed out waiting for: $text"
}

wait_gone() {
  local text="$1" secs="${2:-10}"
  local tries=$((secs * 20))
  while ((tries-- > 0)); do
    screen | grep -qF -- "$text" || return 0
    sleep 0.05
  done
  fail "still on screen: $text"
}

EXIT_STATUS=""
wait_exit() {
  local secs="${1:-10}"
  local tries=$((secs * 20))
  while ((tries-- > 0)); do
    if [[ -f "$TM_TMPDIR/status" ]]; then
      EXIT_STATUS="$(cat "$TM_TMPDIR/status")"
      return 0
    fi
    sleep 0.05
  done
  fail "the program did not end"
}
