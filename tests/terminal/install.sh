# The installed system: `cmake --install` into a temporary prefix, then `gnx`
# started from PREFIX/bin in tmux makes the working folder with the sample
# family, shows the modules menu, starts a module from PREFIX/libexec/gnx and
# comes back to the menu; a second start uses the folder as it is.
# Usage: bash install.sh BINDIR
source "$(dirname "$0")/lib.sh"
BIN="$(cd "$1" && pwd)"
PREFIX="$TM_TMPDIR/prefix"
export HOME="$TM_TMPDIR/home"
mkdir -p "$HOME"

cmake --install "$BIN/.." --prefix "$PREFIX" >/dev/null || fail "cmake --install"
for p in gnx gnxinit gnxdump gnxged gnxcheck; do [[ -x "$PREFIX/bin/$p" ]] || fail "no $p in PREFIX/bin"; done
for p in GNXMMENU GNXADRPR GNXTXTPR GNXDATAE; do
  [[ -x "$PREFIX/libexec/gnx/$p" ]] || fail "no $p in PREFIX/libexec/gnx"
done
[[ -e "$PREFIX/bin/GNXMMENU" ]] && fail "a module program in PREFIX/bin"
for m in gnx gnxinit gnxged gnxdump gnxcheck; do
  page="$PREFIX/share/man/man1/$m.1"
  [[ -f "$page" ]] || fail "no manual page $m(1)"
  warnings="$(groff -man -Tutf8 -ww -z "$page" 2>&1)"
  [[ -z "$warnings" ]] || fail "$m(1): $warnings"
done

# From another folder, without the build folder on the way: the default
# working folder ~/genealogy.
term_start "$TM_TMPDIR" "$PREFIX/bin/gnx"
wait_for "Type a module code:"
[[ -f "$HOME/genealogy/FAMILY.PED" ]] || fail "no sample family in ~/genealogy"
grep -q "^LPT1: text file LPT1.PRN" "$HOME/genealogy/DEVICES.GNX" || fail "LPT1 not a text printer"
send_text AP
wait_for "Address Print Module Main Menu:  (Current Database: FAMILY)"
send Escape
wait_for "Press <Enter> to Exit or <Esc> to Return to AP Module"
send Enter
wait_for "Type a module code:"
send Escape
wait_exit
[[ "$EXIT_STATUS" == 0 ]] || fail "exit status $EXIT_STATUS"

# A folder named on the command line; one that holds PROGINFO.GNX is kept.
before="$(md5sum <"$HOME/genealogy/FAMILY.PED")"
tm kill-server
term_start "$TM_TMPDIR" "$PREFIX/bin/gnx" "$HOME/genealogy"
wait_for "Type a module code:"
send Escape
wait_exit
[[ "$EXIT_STATUS" == 0 ]] || fail "second start: exit status $EXIT_STATUS"
[[ "$(md5sum <"$HOME/genealogy/FAMILY.PED")" == "$before" ]] || fail "the family was written over"
"$PREFIX/bin/gnx" -x 2>/dev/null && fail "an unknown option accepted"
echo "install: ok"
