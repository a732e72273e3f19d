# Address Print with real keys in tmux: reached from the modules menu, the
# labels of the descendants of the sample family's eldest ancestor shown on
# the screen, then every label printed to a numbered file, the program left
# with the reset codes sent to that file.
# Usage: bash addrprint.sh BINDIR
source "$(dirname "$0")/lib.sh"
BIN="$(cd "$1" && pwd)"
DIR="$TM_TMPDIR/work"

"$BIN/gnxinit" --sample "$DIR" >/dev/null || fail "gnxinit"
# The printer bytes are checked: LPT1 and LPT2 mapped plainly.
sed -i 's/^\(LPT[12]:\) text /\1 /' "$DIR/DEVICES.GNX"

term_start "$DIR" "$BIN/GNXMMENU"
wait_for "Type a module code"
send_text AP
wait_for "Address Print Module Main Menu:  (Current Database: FAMILY)"
wait_for "7.......To PRINT a TEST LABEL and/or reset STARTING POSITION"

# Descendants of person 1 on the screen, not saved.
send_text 5
wait_for "Save Descendant PED numbers into .ARR File? <Enter>=No, Y=Yes"
send Enter
wait_for "Select the printer codes to apply, if other than as shown below:"
send_text 8
wait_for "Display Screen (SCRN:)"
send Enter
wait_for "Enter the PEDIGREE record number of the ancestor of the labels"
send_text 1
send Enter
wait_for "Press <Enter>"
# The last generation's labels stand above the prompt.
wait_for "Laura M. Weber"
wait_for "London SW3 4RP"
screen | grep -q "Level " && fail "Level lines shown with output on the screen"
send Enter
wait_for "Address Print Module Main Menu:"
[ -e "$DIR/FAMILY.ARR" ] && fail "record list file written without being asked to"

# All labels to a numbered file: screen output off, file on.
send_text 6
wait_for "Display Screen (SCRN:)"
send_text 8
wait_for "PRINTER LPT1:"
send_text 5
wait_for "PRINTADR.n file"
send Enter
wait_for "Address Print Module Main Menu:"
send Escape
wait_for "Press <Enter> to Exit or <Esc> to Return to AP Module"
send Enter
wait_for "Type a module code"
send Escape
wait_exit

[ -f "$DIR/PRINTADR.1" ] || fail "no PRINTADR.1"
[ -e "$DIR/LPT1.PRN" ] && fail "labels went to the printer too"
# Every label is six lines: an empty line, four address lines, an empty line.
lines=$(tr -cd '\n' <"$DIR/PRINTADR.1" | wc -c)
[ $((lines % 6)) -eq 0 ] && [ "$lines" -ge 6 ] || fail "PRINTADR.1 has $lines lines"
# The file starts with the codes of the run and ends with the reset codes.
codes=$(printf '\022\033F\033H\033CB')
head -c ${#codes} "$DIR/PRINTADR.1" | cmp -s - <(printf '%s' "$codes") || fail "codes at the start"
tail -c ${#codes} "$DIR/PRINTADR.1" | cmp -s - <(printf '%s' "$codes") || fail "reset codes at the end"
# An address flagged "N" is left out of the run of all labels.
grep -q "Mrs. Rose A. Price" "$DIR/PRINTADR.1" || fail "a label missing from PRINTADR.1"
grep -q "Frederick K. Weber" "$DIR/PRINTADR.1" && fail "an address flagged N was printed"
echo "addrprint: ok"
