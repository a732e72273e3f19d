# GNXSPCFT in a real terminal: reached from GNXMMENU by "SF", an export of
# the sample database to a host path, its import back into the same
# database, the database check of the result, the database restored from
# the backup made before the import, and back to the modules menu through
# the exit prompt.
# Usage: bash sf.sh BINDIR
source "$(dirname "$0")/lib.sh"
BIN="$(cd "$1" && pwd)"
WORK="$TM_TMPDIR/work"
"$BIN/gnxinit" --sample "$WORK" >/dev/null || fail "gnxinit"
OUT="$TM_TMPDIR/Family Tree.ged"

term_start "$WORK" "$BIN/GNXMMENU"
wait_for "Type a module code:"
send_text "sf"
wait_for "Special Functions Module Main Menu: (Current Database: FAMILY)"
send_text "2"
wait_for "1.......All persons"
send_text "1"
wait_for "GEDCOM 7.0"
send_text "1"
wait_for "living persons (Y/N)?"
send_text "n"
wait_for "GEDCOM file to write"
send_text "$OUT"
send Enter
wait_for "Persons written: 40" 20
send Enter
wait_for "Special Functions Module Main Menu"
[[ -f "$OUT" ]] || fail "no export file"
head -c 8 "$OUT" | grep -aq "0 HEAD" || fail "export does not start with 0 HEAD"
send_text "1"
wait_for "GEDCOM file (a DOS name"
send_text "$OUT"
send Enter
wait_for "Persons written: 40" 20
send Enter
wait_for "Special Functions Module Main Menu"
[[ "$(sed -n 18p "$WORK/FAMILY.DBI" | tr -d '\r ')" == "80" ]] || fail "person count not 80"
[[ -f "$WORK/GEDIMPRT.LOG" ]] || fail "no GEDIMPRT.LOG"
# The database check of the imported family, its report on the screen.
send_text "5"
wait_for "Press <Enter> to check FAMILY"
send Enter
wait_for "Select the printer codes to apply"
send_text "8"
wait_for "Display Screen (SCRN:)"
send Enter
wait_for "No problems found."
send Enter
wait_for "Special Functions Module Main Menu"
# The import was backed up before: choice 4 puts the 40 persons back.
ls "$WORK"/BACKUP/FAMILY/*-import/BACKUP.GNX >/dev/null 2>&1 || fail "no backup before the import"
send_text "4"
wait_for "Backups of FAMILY, the newest first: 1"
wait_for "Before a GEDCOM import"
send_text "1"
send Enter
wait_for "Type R to restore or press <Esc> to return"
send_text "r"
wait_for "FAMILY is restored as it was on" 20
send Enter
wait_for "Special Functions Module Main Menu"
[[ "$(sed -n 18p "$WORK/FAMILY.DBI" | tr -d '\r ')" == "40" ]] || fail "person count not 40 after the restore"
[[ "$(stat -c %s "$WORK/FAMILY.PED")" == $((40 * 218)) ]] || fail "FAMILY.PED not restored"
send Escape
wait_for "Press <Enter> to Exit or <Esc> to Return to SF Menu"
send Enter
wait_for "Type a module code:"
send Escape
wait_exit
[[ "$EXIT_STATUS" == 0 ]] || fail "exit status $EXIT_STATUS"
echo "special: ok"
