# The chart programs in a real terminal: Pedigree Print's person search with
# the page keys, a chart on the screen in its box-drawing lines, then through
# the exit prompt to Group Print (a sheet to PRINTGRP.1) and Descendant Print,
# and back to the modules menu.
# Usage: bash charts.sh BINDIR
source "$(dirname "$0")/lib.sh"
BIN="$(cd "$1" && pwd)"
WORK="$TM_TMPDIR/work"
"$BIN/gnxinit" --sample "$WORK" >/dev/null || fail "gnxinit"

term_start "$WORK" "$BIN/GNXPEDPR"
wait_for "Pedigree Print Module Main Menu:  (Current Database: FAMILY)"
wait_for "<-----Enter Your Selection"
send_text "1"
wait_for "Enter the PED record number or name of No. 1"
send_text "weber, th"
send Enter
wait_for "Persons found for WEBER, TH: 1"
wait_for "    30  WEBER, Thomas Frederick"
send NPage
send PPage
send_text "30"
send Enter
wait_for "Select the printer codes to apply, if other than as shown below:"
wait_for "PRINTPED.n"
send_text "8"
wait_for "Display Screen (SCRN:)"
send Enter
wait_for "Press <Enter>"
shot="$(screen)"
grep -qF "┤d. 08-19-1938 Dulut" <<<"$shot" || fail "the chart's lines are not on the screen"
grep -qF "└15. Ingrid Sofia BE" <<<"$shot" || fail "No. 15 is not on the screen"
send Enter
wait_for "<-----Enter Your Selection"
send Escape
wait_for "Press <Enter> to Exit or <Esc> to Return to PP Menu"
send_text "gp"
wait_for "Group Print Module Main Menu:  (Current Database: FAMILY)"
send_text "1"
send_text "1"
send Enter
wait_for "PRINTGRP.n"
send_text "5"
wait_for "PRINTGRP.n file"
send Enter
wait_for "Group Print Module Main Menu"
grep -qF "HUSBAND       Johann Georg WEBER" "$WORK/PRINTGRP.1" || fail "no sheet in PRINTGRP.1"
send Escape
wait_for "Press <Enter> to Exit or <Esc> to Return to GP Menu"
send_text "dp"
wait_for "Descendant Print Module Main Menu:  (Current Database: FAMILY)"
send Escape
wait_for "Press <Enter> to Exit or <Esc> to Return to DP Menu"
send Enter
wait_for "Type a module code:"
send Escape
wait_exit
echo "charts: ok"
