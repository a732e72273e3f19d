# GEDCOM export of the sample family to drive A: with the sender's form filled
# in (one Ctrl-F10 redo), the listing of the file on the screen, then the
# import of that file, which appends every person to the family again.
# Usage: bash gedcom.sh BINDIR
source "$(dirname "$0")/lib.sh"
BIN="$(cd "$1" && pwd)"
WORK="$TM_TMPDIR/work"
"$BIN/gnxinit" --sample "$WORK" >/dev/null || fail "gnxinit"

[[ -s "$WORK/FAMILY.PED" ]] || fail "no sample family"

term_start "$WORK" "$BIN/GNXDATAC"
wait_for "Convert Database Module Main Menu:"

send_text 2
wait_for "CD Module, GEDCOM EXPORT Routine:"
send Enter
wait_for "to your TARGET GEDCOM file."
send_text "A:"
send Enter
wait_for "Insert GEDCOM target disk NOW"
send Enter
wait_for "Sender's Name....(40)"
send_text "Tester"
send Enter
send_text "xyz"
wait_for "xyz"
send C-F10           # redo: line 2 again, "xyz" dropped
wait_gone "xyz"
send_text "12 Oak Lane"
send Enter
for _ in 1 2 3 4 5 6; do send Enter; done
wait_for "<Enter>=Continue"
send Enter
wait_for "Select all of the records"
send_text 1
wait_for "Convert Database Module Main Menu:" 15

GDC="$WORK/A/FAMILY.GDC"
[[ -f "$GDC" ]] || fail "no GEDCOM file written"
grep -qa $'\r1HNTester\r1HA12 Oak Lane\r1CT\r' "$GDC" || fail "sender lines in the header"
grep -qa "xyz" "$GDC" && fail "the redo kept the typed text"
[[ "$(tr -cd '\n' <"$GDC" | wc -c)" == 0 ]] || fail "line feeds in the file"
tail -c 60 "$GDC" | grep -qa "<---Number of GEDCOM Records Preceding \`ND' line"$'\r'"\$" || fail "count line"

send_text 4
wait_for "of the GEDCOM file to print."
send_text "A:"
send Enter
wait_for "Insert GEDCOM disk NOW, if any, Press <Enter>  (or <Esc> to Return)"
send Enter
wait_for "Align and Turn on Printer, Press <Enter>"
send_text S
wait_for "<---Number of GEDCOM Records Preceding"
wait_for "Press <Enter>"
send Enter
wait_for "Convert Database Module Main Menu:"

persons="$(sed -n 18p "$WORK/FAMILY.DBI" | tr -d '\r')"
send_text 3
wait_for "CD Module, GEDCOM IMPORT Routine:"
send Enter
wait_for "of your source GEDCOM file."
send_text "A:"
send Enter
wait_for "Insert GEDCOM disk NOW, if any, Press <Enter>"
send Enter
wait_for "CD Module, GEDCOM IMPORT Routine (continued):"
send Enter
wait_for "Align and turn on printer, press <Enter> to begin or <Esc> to Exit"
send_text S
want=" $((persons * 2))"
for _ in $(seq 200); do
  [[ "$(sed -n 18p "$WORK/FAMILY.DBI" | tr -d '\r')" == "$want" ]] && break
  sleep 0.05
done
wait_for "Convert Database Module Main Menu:"
[[ "$(sed -n 18p "$WORK/FAMILY.DBI" | tr -d '\r')" == "$want" ]] || fail "person count after the import"
[[ "$(stat -c %s "$WORK/FAMILY.PED")" == $((persons * 2 * 218)) ]] || fail "FAMILY.PED size"
# The first imported person is person 1 again, marked as imported.
first="$(dd if="$WORK/FAMILY.PED" bs=218 skip="$persons" count=1 2>/dev/null | head -c 5)"
[[ "$first" == "PI..." ]] || fail "imported record starts with '$first'"
cmp -s <(head -c 44 "$WORK/FAMILY.PED" | tail -c +8) \
       <(dd if="$WORK/FAMILY.PED" bs=218 skip="$persons" count=1 2>/dev/null | head -c 44 | tail -c +8) ||
  fail "imported person 1 differs in sex and names"
echo "gedcom: ok"
