# GNXDATAC in a real terminal: a linked copy of persons 1 to 3 of the sample
# family into an empty target database TGT on drive B:, with the run log on
# the screen, then the COPY menu's new counts, the files and leaving.
# Usage: bash convert.sh BINDIR
source "$(dirname "$0")/lib.sh"
BIN="$(cd "$1" && pwd)"
WORK="$TM_TMPDIR/work"
"$BIN/gnxinit" --sample "$WORK" >/dev/null || fail "gnxinit"
# The target: an empty database's info file on drive B:.
"$BIN/gnxinit" "$TM_TMPDIR/empty" >/dev/null || fail "gnxinit empty"
cp "$TM_TMPDIR/empty/FAMILY.DBI" "$WORK/B/TGT.DBI"

term_start "$WORK" "$BIN/GNXDATAC"
wait_for "Convert Database Module Main Menu:"
send_text "1"
wait_for "The COPY Routine copies selected records from your FAMILY.PED file,"
send Enter
wait_for "Enter Your target .DBI Name Now"
send_text "tgt"
send Enter
wait_for "Enter the COMPLETE Drive:\\PATH\\ to your TARGET DATABASE."
send_text 'B:\'
send Enter
wait_for "Target: B:\\TGT.PED 0"
send_text "1"
wait_for "2.......Select a range of records (LO-record to HI-record)"
send_text "2"
wait_for "You may select up to 40 records at one time."
send_text "1"
send Enter
wait_for "Enter the highest number in your range"
send_text "3"
send Enter
wait_for "Align and turn on printer, press <Enter> to begin or <Esc> to Exit"
send_text "S"
# The log stays on the screen until Enter.
wait_for "Source Records:    3" 20
wait_for "Press <Enter>"
send Enter
# Back at the COPY menu with the target's new counts.
wait_for "Target: B:\\TGT.PED 3" 20
shot="$(screen)"
[[ "$shot" == *"B:\\TGT.GRP 3"* ]] || fail "group count"

size() { stat -c %s "$1"; }
[[ "$(size "$WORK/B/TGT.PED")" == $((3 * 218)) ]] || fail "TGT.PED size $(size "$WORK/B/TGT.PED")"
[[ "$(size "$WORK/B/TGT.GRP")" == $((3 * 281)) ]] || fail "TGT.GRP size"
[[ "$(sed -n 18p "$WORK/B/TGT.DBI" | tr -d '\r')" == " 3" ]] || fail "TGT.DBI person count"
# The copies keep their names: person 1 of the target is person 1 of FAMILY
# from offset 7 to 171.
cmp -s <(head -c 218 "$WORK/FAMILY.PED" | tail -c +8 | head -c 165) \
       <(head -c 218 "$WORK/B/TGT.PED" | tail -c +8 | head -c 165) || fail "person 1 differs"

# Esc to the main menu, Esc to the exit prompt, Enter leaves for the menu.
send Escape
wait_for "Convert Database Module Main Menu:"
send Escape
wait_for "Press <Enter> to Exit or <Esc> to Return to CD Module"
[[ "$(screen)" == *"-----<If necessary, Re-insert Program Disk Now>-----"* ]] || fail "re-insert line"
send Escape
wait_for "Convert Database Module Main Menu:"
echo "convert: ok"
