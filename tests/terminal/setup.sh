# Database Setup in a real terminal: started from GNXMMENU, a setup run of 25
# persons with its listing, the exit prompt back to GNXMMENU.
# Usage: bash setup.sh BINDIR
source "$(dirname "$0")/lib.sh"
BIN="$(cd "$1" && pwd)"
WORK="$TM_TMPDIR/work"
"$BIN/gnxinit" "$WORK" >/dev/null || fail "gnxinit"
# 25 persons (4 generations); dates shown as their format's letters.
sed -i '35s/.*/25\r/' "$WORK/PROGINFO.GNX"
sed -i '42s/.*/L\r/' "$WORK/FAMILY.DBI"

term_start "$WORK" "$BIN/GNXMMENU"
wait_for "Type a module code:"
send_text "DS"
wait_for "Press <Esc> to Exit or TURN ON YOUR PRINTER and Press <Enter> to Begin."
screen | grep -q "(File Option = 1 , PEDADD = 25 , GRPADD = 25 , ADRADD = 25 )" || fail "information screen counts"
screen | grep -q "present in records representing 4 generations of ancestors." || fail "generations"
send Enter
wait_for "Press <Enter> to Exit or <Esc> to Restart DS Module"

[[ "$(stat -c %s "$WORK/FAMILY.PED")" == $((25 * 218)) ]] || fail "pedigree file size"
[[ "$(stat -c %s "$WORK/FAMILY.GRP")" == $((25 * 281)) ]] || fail "group file size"
[[ "$(stat -c %s "$WORK/FAMILY.ADR")" == $((25 * 235)) ]] || fail "address file size"
[[ "$(sed -n 18p "$WORK/FAMILY.DBI")" == $' 25\r' ]] || fail "person count in the info file"
grep -q "DATA SETUP MODULE - INITIALIZATION OF DATABASE: FAMILY" "$WORK/LPT1.PRN" || fail "listing header"
grep -qF " 14 Father      of        12            MM-DD-YYYY MM-DD-YYYY 18  19  15  12 " "$WORK/LPT1.PRN" ||
  fail "listing line 14"
[[ "$(tail -c 1 "$WORK/LPT1.PRN" | od -An -tx1 | tr -d ' ')" == "0c" ]] || fail "page eject"

# Enter at the exit prompt starts the modules menu again.
send Enter
wait_for "Type a module code:"
send Escape
wait_exit 10
[[ "$EXIT_STATUS" == 0 ]] || fail "GNXMMENU exit status $EXIT_STATUS"
echo "PASS setup"
