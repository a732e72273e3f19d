# The test module GNXTESTM in a real terminal: banner, a menu and its prompt,
# a beep on a wrong key, the entry routine, and the exit prompt starting
# another program by its code or the modules menu on Enter.
# Usage: bash framework.sh BINDIR
source "$(dirname "$0")/lib.sh"
BIN="$(cd "$1" && pwd)"
WORK="$TM_TMPDIR/work"
"$BIN/gnxinit" "$WORK" >/dev/null || fail "gnxinit"
# CF's program, found ignoring case in the working folder.
printf '#!/bin/sh\necho "GNXDATEF STARTED IN $(pwd)"\nread answer\n' >"$WORK/gnxdatef"
chmod +x "$WORK/gnxdatef"

term_start "$WORK" "$BIN/GNXTESTM"
wait_for "<-----Enter Your Selection"
shot="$(screen)"
[[ "$(sed -n 4p <<<"$shot")" == " █  KINSTEMWEAVERS 3.2.7█        Test-Only Module        █ try the framework: █" ]] ||
  fail "banner row 4"
[[ "$(sed -n 9p <<<"$shot")" == " ║  Test Module Main Menu:"*"║" ]] || fail "title"
[[ "$(sed -n 13p <<<"$shot")" == " ║  Esc.....Exit Back to GNX Modules Menu"*"║" ]] || fail "Esc line"
[[ "$(sed -n 15p <<<"$shot")" == " ║  "?" <-----Enter Your Selection"*"║" ]] || fail "prompt row"

# A key that is not offered beeps (BEL reaches the terminal) and asks again.
tm pipe-pane -o -t "$TM_SESSION" "cat >>$TM_TMPDIR/out.bin"
sleep 0.2
send_text "9"
for _ in $(seq 40); do
  grep -q $'\a' "$TM_TMPDIR/out.bin" 2>/dev/null && break
  sleep 0.05
done
grep -q $'\a' "$TM_TMPDIR/out.bin" || fail "no beep for a wrong key"
tm pipe-pane -t "$TM_SESSION"
wait_for "<-----Enter Your Selection"

# The entry routine: letters upper-cased, Backspace, Enter.
send_text "1"
wait_for "Text: "
send_text "helo"
send BSpace
send_text "lo"
send Enter
wait_for "You typed: [HELLO]"
send Enter
wait_gone "You typed:"

# Esc at the exit prompt stays; a code starts that module's program.
send Escape
wait_for "Press <Enter> to Exit or <Esc> to Return to TM Module"
send Escape
wait_gone "Press <Enter> to Exit"
wait_for "<-----Enter Your Selection"
send Escape
wait_for "Press <Enter> to Exit or <Esc> to Return to TM Module"
send_text "cf"
wait_for "GNXDATEF STARTED IN $WORK"
send Enter
wait_exit
[[ "$EXIT_STATUS" == 0 ]] || fail "exit status $EXIT_STATUS"

# Enter alone at the exit prompt starts the modules menu from the programs' folder.
tm kill-session -t "$TM_SESSION"
term_start "$WORK" "$BIN/GNXTESTM"
wait_for "<-----Enter Your Selection"
send Escape
wait_for "Press <Enter> to Exit"
send Enter
wait_for "GNX Modules Menu:  (Current Database: FAMILY)"
send Escape
wait_exit
[[ "$EXIT_STATUS" == 0 ]] || fail "exit status $EXIT_STATUS"
echo "framework: ok"
