# GNXDATEF in a real terminal: started from GNXMMENU, a conversion of the
# sample database from format 1 to format 3 with the listing in a numbered
# file, the menu then showing the new format, and back to the modules menu.
# Usage: bash datefmt.sh BINDIR
source "$(dirname "$0")/lib.sh"
BIN="$(cd "$1" && pwd)"
WORK="$TM_TMPDIR/work"
"$BIN/gnxinit" --sample "$WORK" >/dev/null || fail "gnxinit"
[[ "$(sed -n 1p "$WORK/FAMILY.DBI" | tr -d '\r')" == "1" ]] || fail "sample not in format 1"
birth_before="$(dd if="$WORK/FAMILY.PED" bs=1 skip=44 count=10 2>/dev/null)"
[[ "$birth_before" == "03-14-1862" ]] || fail "unexpected sample date '$birth_before'"

term_start "$WORK" "$BIN/GNXMMENU"
wait_for "Type a module code:"
send_text "cf"
wait_for "Convert Date Format Module Main Menu: (Current Database: FAMILY)"
wait_for "Date format currently in effect is 1: MM-DD-YYYY"
wait_for "3.......To change from format 1 to format 3"
send_text "3"
wait_for "MAKE SURE YOU HAVE BACKED UP YOUR FILES BEFORE PROCEEDING!"
send Enter
wait_for "Select the printer codes to apply, if other than as shown below:"
send_text "5"
wait_for "PRINTDTE.n file"
send Enter
wait_for "Date format currently in effect is 3: DDMMMYYYY" 20
wait_for "3.......To keep format 3 but clean up date fields"
[[ "$(sed -n 1p "$WORK/FAMILY.DBI" | tr -d '\r')" == "3" ]] || fail "info line 1 not 3"
[[ "$(sed -n 2p "$WORK/FAMILY.DBI" | tr -d '\r')" == "Y" ]] || fail "info line 2 not Y"
birth_after="$(dd if="$WORK/FAMILY.PED" bs=1 skip=44 count=10 2>/dev/null)"
[[ "$birth_after" == "14MAR1862 " ]] || fail "birth date now '$birth_after'"
[[ -f "$WORK/PRINTDTE.1" ]] || fail "no PRINTDTE.1"
[[ -f "$WORK/LPT1.PRN" ]] && fail "printed to LPT1 instead of the file"

# Esc, then Enter at the exit prompt: back in the modules menu.
send Escape
wait_for "Return to CF Module"
send Enter
wait_for "Type a module code:"
grep -aq "Date Edit of FAMILY.PED as of" "$WORK/PRINTDTE.1" || fail "no pedigree heading in the listing"
grep -aq "Date Edit of FAMILY.GRP as of" "$WORK/PRINTDTE.1" || fail "no group heading in the listing"
grep -aq "03-14-1862" "$WORK/PRINTDTE.1" || fail "no before date in the listing"
grep -aq "14MAR1862 " "$WORK/PRINTDTE.1" || fail "no after date in the listing"
send Escape
wait_exit
[[ "$EXIT_STATUS" == 0 ]] || fail "exit status $EXIT_STATUS"
echo "datefmt: ok"
