#!/bin/bash
# The write lock between real programs: Data Entry open in a terminal (tmux)
# holds FAMILY.LCK from its start; a GEDCOM import and a date conversion run
# meanwhile (headless) write nothing, and an export, which only reads, runs.
# Data Entry is then killed with SIGKILL: the next import runs at once (the
# kernel took the lock away with the process; there is no stale lock).
# Usage: bash write_lock.sh BINDIR
source "$(dirname "$0")/../terminal/lib.sh"
BIN="$(cd "$1" && pwd)"
command -v tmux >/dev/null || { echo "no tmux: skipped"; exit 77; }
PRELOAD="$BIN/../lib/libgnx_nosleep.so"  # the headless runs' pauses pass at once
[[ -f "$PRELOAD" ]] || PRELOAD=""
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
WORK="$TM_TMPDIR/work"
"$BIN/gnxinit" --sample "$WORK" >/dev/null || fail "gnxinit"
K="$TM_TMPDIR/keys"
mkdir -p "$K"
printf '%s' '2{ENTER}A:{ENTER}{ENTER}Me{ENTER*8}{ENTER}1{ESC}{ENTER}' >"$K/export"
printf '%s' '3{ENTER}A:{ENTER}{ENTER}{ENTER}S{ENTER}{ESC}{ENTER}{ESC}{ESC}{ENTER}' >"$K/import"
printf '%s' '2{ENTER}{ENTER}{ENTER}{ESC}{ENTER}{ESC}{ESC}{ENTER}' >"$K/convert"
headless() { (cd "$WORK" && LD_PRELOAD="$PRELOAD" timeout 60 "$BIN/$1" --keys-file="$K/$2" >/dev/null 2>&1); }
sums() { (cd "$WORK" && md5sum FAMILY.DBI FAMILY.PED FAMILY.GRP FAMILY.ADR); }
ped_records() { echo $(( $(stat -c %s "$WORK/FAMILY.PED") / 218 )); }

headless GNXDATAC export
[[ -s "$WORK/A/FAMILY.GDC" ]] || fail "the export wrote no GEDCOM file"
[[ $(ped_records) == 40 ]] || fail "the sample has $(ped_records) persons"

term_start "$WORK" "$BIN/GNXDATAE"
wait_for "Data Entry Module Main Menu"
before="$(sums)"
headless GNXDATAC import
[[ "$(sums)" == "$before" ]] || fail "the import wrote while DE was open"
headless GNXDATEF convert
[[ "$(sums)" == "$before" ]] || fail "the date conversion wrote while DE was open"
rm "$WORK/A/FAMILY.GDC"
headless GNXDATAC export
[[ -s "$WORK/A/FAMILY.GDC" ]] || fail "the export (a reader) was held up by DE"
screen | grep -qF "Data Entry Module Main Menu" || fail "DE left its menu"

pid="$(program_pid)"
[[ -n "$pid" ]] || fail "no DE process"
kill -KILL "$pid"
wait_exit 10
[[ "$EXIT_STATUS" == 137 ]] || fail "DE ended with $EXIT_STATUS, not by SIGKILL"
[[ -f "$WORK/FAMILY.LCK" ]] || fail "the lock file is gone"
headless GNXDATAC import
[[ $(ped_records) == 80 ]] || fail "the import after DE was killed wrote $(ped_records) persons, not 80"
[[ "$(sed -n 18p "$WORK/FAMILY.DBI")" == $' 80\r' ]] || fail "the count after the import"
echo "write lock: import and conversion refused while DE held FAMILY, export ran, import ran after DE was killed"
