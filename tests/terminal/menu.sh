# GNXMMENU in a real terminal: banner, frame and colours, a module that is not
# installed, a window too small, and the terminal given back on Esc.
# Usage: bash menu.sh BINDIR
source "$(dirname "$0")/lib.sh"
BIN="$(cd "$1" && pwd)"
WORK="$TM_TMPDIR/work"
"$BIN/gnxinit" "$WORK" >/dev/null || fail "gnxinit"
# Today's stamp goes into line 100, whatever was there.
sed -i '100s/.*/19991231\r/' "$WORK/PROGINFO.GNX"

# The menu alone in a folder of its own, so that a module code finds no
# program (every module is built in BIN).
MENU_DIR="$TM_TMPDIR/menu-only"
mkdir -p "$MENU_DIR" && cp "$BIN/GNXMMENU" "$MENU_DIR/" || fail "menu copy"
term_start "$WORK" "$MENU_DIR/GNXMMENU"
wait_for "Type a module code:"
shot="$(screen)"
row() { sed -n "$1p" <<<"$shot"; }
[[ "$(row 2)" == " ████████████████████████▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀██████████████████████" ]] || fail "row 2"
[[ "$(row 4)" == " █  KINSTEMWEAVERS 3.2.7█       GNX Modules Menu         █ the module to run, █" ]] || fail "row 4"
[[ "$(row 6)" == *"█     Today's Date: $(date +%m-%d-%Y)   █"* ]] || fail "row 6"
[[ "$(row 7)" == " ████████████████████████▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄██████████████████████" ]] || fail "row 7"
[[ "$(row 8)" == " ╔════════════════════════════════════════════════════════════════════════════╗" ]] || fail "row 8"
[[ "$(row 23)" == " ╚════════════════════════════════════════════════════════════════════════════╝" ]] || fail "row 23"
for r in $(seq 9 22); do
  [[ "$(row "$r")" == " ║"*"║" ]] || fail "row $r: frame sides"
done
grep -q "^19991231" "$WORK/PROGINFO.GNX" && fail "stamp not written"

# Colours: white on blue, the side cells blue on white (xterm SGR 37/44, 34/47).
colours="$(tm capture-pane -e -p -t "$TM_SESSION" | sed -n 4p)"
[[ "$colours" == *$'\e[34m\e[47m  KINSTEMWEAVERS 3.2.7\e[37m\e[44m█       GNX Modules Menu'* ]] || fail "banner colours"

# A module code whose program is not there says so and stays in the menu.
send_text "pp"
wait_for "***** PP (GNXPEDPR) is not installed."
send Enter
wait_for "Type a module code:"
wait_gone "not installed"

# A window smaller than 80x25 asks to be enlarged; the screen comes back whole.
tm resize-window -t "$TM_SESSION" -x 70 -y 24
wait_for "Please enlarge the window to 80 x 25 (now 70 x 24)"
tm resize-window -t "$TM_SESSION" -x 80 -y 25
wait_for "KINSTEMWEAVERS 3.2.7"
wait_gone "Please enlarge"
[[ "$(screen | sed -n 23p)" == " ╚═"*"═╝" ]] || fail "frame not redrawn"

# Esc ends the program and gives the terminal back: the normal screen again.
send Escape
wait_exit
[[ "$EXIT_STATUS" == 0 ]] || fail "exit status $EXIT_STATUS"
# tmux may still be reading the last bytes when the status file appears.
for _ in $(seq 40); do
  mode="$(tm display-message -p -t "$TM_SESSION" '#{alternate_on}#{cursor_flag}')"
  [[ "$mode" == "01" ]] && break
  sleep 0.05
done
[[ "$mode" == "01" ]] || fail "terminal not restored (alternate screen, cursor: $mode)"
screen | grep -qF "KINSTEMWEAVERS" && fail "the program's screen is still shown"
echo "menu: ok"
