# A stop in a real terminal. Under a shell with job control (kill -TSTP, then
# fg) the shell gets the terminal back while the program is stopped (its
# screen, the cursor shown, its line mode), and the program takes it again
# when continued: raw mode (Ctrl-C a key), its screen drawn whole. Where no
# shell controls the program's process group the kernel drops the stop, and
# the program keeps the terminal.
# Usage: bash stop.sh BINDIR
source "$(dirname "$0")/lib.sh"
BIN="$(cd "$1" && pwd)"

state() { awk '{print $3}' "/proc/$1/stat"; }
modes() { tm display-message -p -t "$TM_SESSION" '#{alternate_on} #{cursor_flag}'; }
tty_modes() { stty -a -F "$(tm display-message -p -t "$TM_SESSION" '#{pane_tty}')"; }

term_start "$TM_TMPDIR" env PS1='SHELL> ' bash --norc --noprofile -i
wait_for "SHELL>"
send_text "$BIN/keyecho"
send Enter
wait_for "Keys: 0"
shell="$(program_pid)"
pid="$(awk '{print $1}' "/proc/$shell/task/$shell/children")"
[[ -n "$pid" ]] || fail "no program"
kill -TSTP "$pid"
wait_for "Stopped"
[[ "$(state "$pid")" == T ]] || fail "not stopped"
wait_for "SHELL>"
[[ "$(modes)" == "0 1" ]] || fail "the shell's screen or the cursor not back while stopped: $(modes)"
tty_modes | grep -qw icanon || fail "the line mode not back while stopped"
send_text "fg"
send Enter
wait_for "KEYECHO"
[[ "$(modes)" == "1 0" ]] || fail "not back on its screen: $(modes)"
tty_modes | grep -qw -- -icanon || fail "raw mode not back"
screen | grep -qF "^Fn = Fn" || fail "row 25 not drawn again"
send C-c
wait_for "KEY 3"
send q
wait_for "SHELL>"

tm kill-session -t "$TM_SESSION"
term_start "$TM_TMPDIR" "$BIN/keyecho"
wait_for "Keys: 0"
kill -TSTP "$(program_pid)"
sleep 0.3
[[ "$(modes)" == "1 0" ]] || fail "the orphaned program left its screen: $(modes)"
tty_modes | grep -qw -- -icanon || fail "the orphaned program's raw mode lost"
send C-c
wait_for "KEY 3"
screen | grep -qF "^Fn = Fn" || fail "row 25 lost"
send q
wait_exit
[[ "$EXIT_STATUS" == 0 ]] || fail "exit status $EXIT_STATUS"
echo "stop: ok"
