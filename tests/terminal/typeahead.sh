# Keys typed ahead survive a program starting another: "DE2" typed in one go
# at the modules menu opens DE and its choice 2; keys typed while DE starts
# (still in the terminal, not read by anyone) follow them in order.
# Usage: bash typeahead.sh BINDIR
source "$(dirname "$0")/lib.sh"
BIN="$(cd "$1" && pwd)"
WORK="$TM_TMPDIR/work"
"$BIN/gnxinit" --sample "$WORK" >/dev/null || fail "gnxinit"

term_start "$WORK" "$BIN/GNXMMENU"
wait_for "Type a module code:"
# One write: the menu reads all three bytes, uses "DE" and starts DE.
send_text "DE2"
wait_for "Enter the PED record number to update:"
send Escape
wait_for "Data Entry Module Main Menu:"

# Back to the menu and again: the record number in the same write, Enter in
# the next, while DE starts.
send Escape
wait_for "Press <Enter> to Exit or <Esc> to Return to DE Module"
send Enter
wait_for "Type a module code:"
send_text "DE21"
send Enter
wait_for "UPDATE ROUTINE: (Press <F10> to Save or <Esc> to Exit)"
echo "typeahead: ok"
