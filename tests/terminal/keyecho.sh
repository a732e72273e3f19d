# The terminal front end in tmux: function and cursor keys arrive as DOS codes,
# a small window gets the enlarge request, the screen comes back, the program ends.
# Usage: bash keyecho.sh BINDIR
source "$(dirname "$0")/lib.sh"
BIN="$(cd "$1" && pwd)"

term_start "$TM_TMPDIR" "$BIN/keyecho"
wait_for "KEYECHO"
wait_for "Keys: 0"
# Code page 437 shown as Unicode.
screen | grep -qF "╔═╗║╝╚█▄▀ ☺☻♥♦⌂ éß" || fail "code page 437 row"
# Colours (a colour pair is made when a cell first needs it): bright white on
# blue, yellow on black (xterm SGR 97/44, 93).
expect_colours() {
  local rows
  rows="$(tm capture-pane -e -p -t "$TM_SESSION")"
  [[ "$(sed -n 1p <<<"$rows")" == $'\e[97m\e[44m  KEYECHO  -'* ]] || fail "title colours $1"
  [[ "$(sed -n 25p <<<"$rows")" == $'\e[93mKeys: ^Fn = Fn'* ]] || fail "row 25 colours $1"
}
expect_colours "at start"

expect_key() {  # NAME CODE...: press NAME, see its line
  local name="$1"
  shift
  send "$name"
  wait_for "KEY $*"
}
expect_key F1 0 59
expect_key S-F1 0 84
expect_key C-F10 0 103
expect_key M-F5 0 108
expect_key C-Left 0 115
expect_key BTab 0 15
expect_key NPage 0 81
expect_key Home 0 71
expect_key Enter 13
expect_key BSpace 8
# The second way to press the function keys: Ctrl-A 2 is Alt-F2.
send C-a 2
wait_for "KEY 0 105"
send_text "é"
wait_for "KEY 130"
wait_for "Keys: 12"

# A window too small for 80x25 gets the request, keys typed meanwhile are dropped.
tm resize-window -t "$TM_SESSION" -x 60 -y 20
wait_for "Please enlarge the window to 80 x 25 (now 60 x 20)"
send x
sleep 0.2
tm resize-window -t "$TM_SESSION" -x 80 -y 25
wait_for "KEYECHO"
wait_gone "Please enlarge"
screen | grep -qF "KEY 0 59" || fail "key lines not redrawn"
screen | grep -qF "Keys: 12" || fail "a key typed into the small window was taken"
screen | grep -qF "^Fn = Fn" || fail "row 25 not redrawn"
expect_colours "after the resize"

# A lone Esc is a key at once; a second one ends the program.
send Escape
wait_for "KEY 27"
send Escape
wait_exit
[[ "$EXIT_STATUS" == 0 ]] || fail "exit status $EXIT_STATUS"
echo "keyecho: ok"
