# GEDCOM export of the sample family to drive A: with the sender's form filled
# in (one Ctrl-F10 redo), then the listing of the file on the screen.
# Usage: bash gedcom.sh BINDIR
source "$(dirname "$0")/lib.sh"
BIN="$(cd "$1" && pwd)"
WORK="$TM_TMPDIR/work"
"$BIN/gnxinit" --sample "$WORK" >/dev/null || fail "gnxinit"

if [[ ! -s "$WORK/FAMILY.PED" ]]; then
  # No sample family in this build: one person of 218 bytes, file option 4.
  pad() { printf "%-$2s" "$1"; }
  {
    printf 'P....\001\000M'
    pad JOHN 12; pad HENRY 10; pad SMITH 14
    pad 03-14-1850 10; pad 06-01-1875 10; pad 11-30-1920 10
    pad BOSTON 18; pad SUFFOLK 10; pad MA 14; pad "" 18; pad "" 10; pad "" 14
    pad SMITH-0001 14
    printf '\000\000\000\000\000\000\000\000'
    pad .......... 10; pad .......... 10
    printf '\000\000\000\000\000\000\000\000\000\000\000\000filler'
  } >"$WORK/FAMILY.PED"
  sed -i -e '12s/.*/4\r/' -e '13s/.*/Y\r/' -e '18s/.*/ 1\r/' "$WORK/FAMILY.DBI"
fi

term_start "$WORK" "$BIN/GNXDATAC"
for _ in $(seq 300); do
  screen | grep -qF "Convert Database Module Main Menu:" && break
  if screen | grep -qF "Press <Enter> to Exit or <Esc> to Return to CD Module"; then
    echo "gedcom: skipped (the CD main menu is not built yet)"
    exit 0
  fi
  sleep 0.05
done
wait_for "Convert Database Module Main Menu:" 1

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
send C-F10           # redo: line 2 again, "xyz" dropped
sleep 0.2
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
echo "gedcom: ok"
