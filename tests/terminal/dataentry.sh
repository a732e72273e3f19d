# A new database from start to label in a real terminal: SS names B:\SMITH,
# DS builds it with 25 persons, DE turns "YOU IF MALE" into a real person with
# birth date and place and adds an address for him, and AP shows his label.
# Usage: bash dataentry.sh BINDIR
source "$(dirname "$0")/lib.sh"
BIN="$(cd "$1" && pwd)"
WORK="$TM_TMPDIR/work"
"$BIN/gnxinit" "$WORK" >/dev/null || fail "gnxinit"
# 25 persons; addresses only for the first 11, so record 12 has none yet.
sed -i '35s/.*/25\r/' "$WORK/PROGINFO.GNX"
sed -i '36s/.*/11\r/' "$WORK/PROGINFO.GNX"

term_start "$WORK" "$BIN/GNXMMENU"
wait_for "Type a module code:"
send_text "SS"
wait_for "System Setup Module Main Menu:  (Current Database: FAMILY)"
send_text 1
wait_for "Enter up to 8 characters of the NEW database name:"
send_text "SMITH"
send Enter
wait_for "Enter the COMPLETE Drive:\\PATH\\ for the NEW DATABASE."
send_text 'B:\'
send Enter
wait_for "File Option (1 PED+GRP+ADR"
send Enter
wait_for "Date format of the new database (1 to 4):"
send Enter
wait_for "Unknown date parts:"
send_text L
wait_for "Use the LDS fields"
send_text N
wait_for "<Enter> to Create"
send Enter
wait_for "Press <Enter> to start DS now"
[[ "$(sed -n 1p "$WORK/PROGINFO.GNX")" == $'SMITH\r' ]] || fail "PROGINFO line 1"
[[ "$(sed -n 18p "$WORK/B/SMITH.DBI")" == $' 0\r' ]] || fail "new info file"
send Enter

wait_for "Press <Esc> to Exit or TURN ON YOUR PRINTER and Press <Enter> to Begin."
send Enter
wait_for "Press <Enter> to Exit or <Esc> to Restart DS Module"
[[ "$(stat -c %s "$WORK/B/SMITH.PED")" == $((25 * 218)) ]] || fail "pedigree file size"
send_text DE

wait_for "Data Entry Module Main Menu:  (Current Database: SMITH)"
send_text 2
wait_for "Enter the PED record number to update:"
send_text 12
send Enter
wait_for "UPDATE ROUTINE: (Press <F10> to Save or <Esc> to Exit)"
wait_for "YOU         "
send Enter
send_text Robert
send Enter
send_text James
send Enter
send_text Smith
send Enter
send_text 05-17-1950
send Enter Enter Enter
send_text Springfield
send F10
wait_for "Press <Esc> to Return Without Saving, Else Press <Enter> to Save"
send Enter
wait_for "Data Entry Module Main Menu:  (Current Database: SMITH)"

send_text 6
wait_for "Enter the PED record number of the person:"
send_text 12
send Enter
wait_for "ADD ROUTINE: (Press <F10> to Save or <Esc> to Exit)"
wait_for "Robert James Smith"
send Enter
send_text "45 Elm Street"
send Enter
send_text "Springfield IL 62701"
send F10
wait_for "Press <Esc> to Return Without Saving, Else Press <Enter> to Save"
send Enter
wait_for "Data Entry Module Main Menu:  (Current Database: SMITH)"
[[ "$(sed -n 20p "$WORK/B/SMITH.DBI")" == $' 12\r' ]] || fail "address count after the add"
send Escape
wait_for "Press <Enter> to Exit or <Esc> to Return to DE Module"
send_text AP

wait_for "Address Print Module Main Menu:  (Current Database: SMITH)"
send_text 1
wait_for "Enter PED record number to do label for"
send_text 12
send Enter
wait_for "45 Elm Street"
screen | grep -q "Robert James Smith" || fail "name on the label"
screen | grep -q "Springfield IL 62701" || fail "city on the label"
send Escape
wait_for "Address Print Module Main Menu:"
send Escape
wait_for "Press <Enter> to Exit or <Esc> to Return to AP Module"
send Enter
wait_for "Type a module code:"
send Escape
wait_exit 10
[[ "$EXIT_STATUS" == 0 ]] || fail "GNXMMENU exit status $EXIT_STATUS"
echo "PASS dataentry"
