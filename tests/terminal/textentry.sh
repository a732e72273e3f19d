# Text Entry with real keys in tmux: reached from the modules menu, a record
# appended, two lines edited with insert mode and word moves, saved with F10
# and Enter, printed to the screen, the program left; then the text file's
# bytes and PROGINFO.GNX are checked.
# Usage: bash textentry.sh BINDIR
source "$(dirname "$0")/lib.sh"
BIN="$(cd "$1" && pwd)"
DIR="$TM_TMPDIR/work"

"$BIN/gnxinit" "$DIR" >/dev/null || fail "gnxinit"
: >"$DIR/FAMILY.TXT"

term_start "$DIR" "$BIN/GNXMMENU"
wait_for "Type a module code"
send_text TE
wait_for "Text Entry Module Main Menu: (Current File: FAMILY.TXT, Count = 0 )"

# Append one empty record.
send_text A
wait_for "Record Add Menu:"
send_text A
wait_for "FAMILY.TXT Count = 1 "
send Escape
wait_for "Text Entry Module Main Menu: (Current File: FAMILY.TXT, Count = 1 )"

# Edit record 1.
send_text U
wait_for "Enter TXT Record Number"
send_text 1
send Enter
wait_for "UPDATE ROUTINE: (Press <F10> to Save or <Esc> to Exit)"
wait_for "1:TXT RECORD. :1"
# Line 1: type over the ruler, back one word, insert a word.
send_text "one two"
wait_for "2:LINE#1.(60) :one two. "
send C-Left
send IC
wait_for "<INS>"
send_text "big "
wait_for "2:LINE#1.(60) :one big two. "
send Enter
wait_gone "<INS>"
# Line 2: forward one word, insert a character.
send C-Right
send IC
send_text "X"
wait_for "3:LINE#2.(60) :........ X"
send Enter
send F10
wait_for "Press <Esc> to Return Without Saving, Else Press <Enter> to Save"
send Enter
wait_for "Re-Written . . ."
wait_for "FAMILY.TXT Count = 1"
send Escape
wait_for "Text Entry Module Main Menu"

# Print the record to the screen.
send_text P
wait_for "Enter TXT Record Number"
send_text 1
send Enter
wait_for "PRINT ROUTINE (S=Screen, P=Printer, <Esc>=Exit)"
send_text S
wait_for "1:TXT RECORD.-->1"
wait_for "2:LINE#1.(60)-->one big two. "
wait_for "3:LINE#2.(60)-->........ X........"
wait_for "Press <Enter>"
send Enter
wait_for "Text Entry Module Main Menu"

# Leave to the modules menu and end it.
send Escape
wait_for "Press <Enter> to Exit or <Esc> to Return to TE Menu"
send Enter
wait_for "Type a module code"
send Escape
wait_exit
[[ "$EXIT_STATUS" == 0 ]] || fail "exit status $EXIT_STATUS"

python3 - "$DIR" <<'EOF' || fail "file contents"
import struct, sys, datetime, pathlib
d = pathlib.Path(sys.argv[1])
data = (d / "FAMILY.TXT").read_bytes()
assert len(data) == 501, len(data)
ruler = b"........ ......... ......... ......... ......... ..........."
today = datetime.date.today()
month = "123456789OND"[today.month - 1]
flags = ("A" + month + "%02d" % (today.year % 100)).encode()
line1 = (b"one big " + b"two" + ruler[7:])[:60]
line2 = (ruler[:9] + b"X" + ruler[9:])[:60]
want = b"T" + flags + struct.pack("<h", 1) + line1 + line2 + ruler * 6 + struct.pack("<4h", 0, 0, 0, 0) + b"filler"
assert data == want, (data, want)
lines = (d / "PROGINFO.GNX").read_bytes().split(b"\r\n")
assert lines[39] == b" 1", lines[39]
assert lines[77] == b"FAMILY", lines[77]
assert lines[78] == b"", lines[78]
EOF
echo "textentry: ok"
