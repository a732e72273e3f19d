# GNXTXTPR in a real terminal: the sample FAMILY.TXT shown on the screen,
# paused with P, then printed to LPT1 (LPT1.PRN), and the program left.
# Usage: bash textprint.sh BINDIR
source "$(dirname "$0")/lib.sh"
BIN="$(cd "$1" && pwd)"
SRC="$(cd "$(dirname "$0")/../.." && pwd)"
WORK="$TM_TMPDIR/work"
"$BIN/gnxinit" --sample "$WORK" >/dev/null || fail "gnxinit"
# The sample text file, or the fixture when the sample has none.
[[ -s "$WORK/FAMILY.TXT" ]] || cp "$SRC/tests/fixtures/textprint/FAMILY.TXT" "$WORK/FAMILY.TXT"

term_start "$WORK" "$BIN/GNXTXTPR"
wait_for "Text Print Module Main Menu: (Current File: FAMILY.TXT, Count ="
wait_for "<-----Enter Your Selection"

# DISPLAY, with P typed at once: the report pauses after its first record.
send_text "1P"
wait_for "Press <Enter> to Resume"
wait_for "Rec# Para Read Line"
send Enter
wait_gone "Press <Enter> to Resume"
wait_for "Press <Enter>"
shot="$(screen)"
# The first text line: record 1, read 1, with its 60 characters of text.
first="$(grep -E '^.{60}   1 +[0-9]+    1    [1-8]$' <<<"$shot" | head -1)"
[[ -n "$first" ]] || fail "no line of record 1 on the screen"
text="${first:0:60}"
send Enter
wait_for "<-----Enter Your Selection"

# PRINT to the first printer: the selection screen, Enter, the report.
send 3
wait_for "Select the printer codes to apply, if other than as shown below"
wait_for "PRINTER LPT1:"
send Enter
wait_for "Text Print Module Main Menu"
send Escape
wait_for "Press <Enter> to Exit or <Esc> to Return to TP Menu"
send Enter
wait_for "Type a module code:"

[[ -s "$WORK/LPT1.PRN" ]] || fail "nothing printed to LPT1.PRN"
grep -qF "             $text" "$WORK/LPT1.PRN" || fail "the first line is not in LPT1.PRN from column 14"
grep -q $'\x0c' "$WORK/LPT1.PRN" || fail "no page eject in LPT1.PRN"
grep -q $'^FAMILY\r$' <(sed -n 78p "$WORK/PROGINFO.GNX") || fail "PROGINFO.GNX line 78"
send Escape
wait_exit
echo "textprint: ok"
