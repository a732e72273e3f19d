#!/usr/bin/env bash
# The GEDCOM import and export beside another genealogy program, LifeLines
# (Debian package lifelines; install it by hand, it is no part of the build
# or the tests), on the same persons, both in a real terminal (tmux 80x25).
#
#   bash bench/lifelines.sh BINDIR [PERSONS] [RUNS]     PERSONS default 30000
#
# The persons: gnxbench_gen's database of PERSONS persons, exported by
# GNXDATAC (the compact GEDCOM file its import reads) and the same persons and
# their families as standard GEDCOM for LifeLines (bench/gedcom_standard.py).
# Ours: the import into an empty database and the export of the database, as
# bench/terminal_jobs.sh times them (timed pauses skipped). LifeLines: its
# "Read in data from a GEDCOM file" into a new database and its "Save the
# database in a GEDCOM file", timed from the Enter after the file name to
# its "Strike any key to continue." (the screen looked at every 50 ms), less
# the time its question "Use original keys from GEDCOM file?" waited.
source "$(dirname "$0")/../tests/terminal/lib.sh"
BIN="$(cd "$1" && pwd)"
persons="${2:-30000}" runs="${3:-1}"
here="$(cd "$(dirname "$0")" && pwd)"
command -v llines >/dev/null || fail "llines (package lifelines) is not installed"
command -v python3 >/dev/null || fail "python3 is needed"

work="$TM_TMPDIR/ll"
data="$work/data" empty="$work/empty" ll="$work/lifelines"
mkdir -p "$work" "$ll"
"$BIN/gnxinit" "$empty" >/dev/null || fail "gnxinit"
"$BIN/gnxbench_gen" "$data" "$persons" >/dev/null || fail "gnxbench_gen"
cp "$empty/FAMILY.DBI" "$data/B/TARGET.DBI"
(cd "$data" && "$BIN/GNXDATAC" --keys='2{ENTER}X{ENTER}{ENTER}Bench Sender{ENTER}{ENTER*7}{ENTER}1{ESC}{ENTER}' >/dev/null) ||
  fail "the export of the data"
python3 "$here/gedcom_standard.py" "$data/FAMILY.GDC" "$ll/persons.ged" || fail "gedcom_standard.py"

now() { date +%s.%N; }
# Waits until TEXT is on the screen, looking every 50 ms; prints the time then.
seen_at() {
  local text="$1" tries=$((20 * 600))
  while ((tries-- > 0)); do
    if screen | grep -qF -- "$text"; then now; return 0; fi
    sleep 0.05
  done
  fail "timed out waiting for: $text"
}

ll_imports=() ll_exports=()
for ((i = 0; i < runs; ++i)); do
  rm -rf "$ll/db" "$ll/out.ged"
  term_start "$ll" env HOME="$ll" llines "$ll/db"
  wait_for "Do you want to create a database there?"
  send_text y
  wait_for "Please choose an operation"
  send_text u
  wait_for "What utility do you want to perform?"
  send_text r
  wait_for "enter file name"
  send_text persons.ged
  t0="$(now)"
  send Enter
  t_question="$(seen_at "Use original keys from GEDCOM file?")"
  t_answer="$(now)"
  send_text y
  t1="$(seen_at "Strike any key to continue.")"
  ll_imports+=("$(awk -v a="$t0" -v q="$t_question" -v y="$t_answer" -v b="$t1" 'BEGIN {printf "%.0f", 1000 * ((q - a) + (b - y))}')")
  send_text x
  wait_for "Please choose an operation"
  send_text u
  wait_for "What utility do you want to perform?"
  send_text s
  wait_for "Enter name of output archive file."
  send_text out.ged
  t0="$(now)"
  send Enter
  t1="$(seen_at "Strike any key to continue.")"
  ll_exports+=("$(awk -v a="$t0" -v b="$t1" 'BEGIN {printf "%.0f", 1000 * (b - a)}')")
  tm kill-server >/dev/null 2>&1 || true
done
median() { sort -g | awk '{v[NR]=$1} END {if (NR % 2) print v[(NR+1)/2]; else printf "%.0f\n", (v[NR/2]+v[NR/2+1])/2}'; }
ll_import="$(printf '%s\n' "${ll_imports[@]}" | median)"
ll_export="$(printf '%s\n' "${ll_exports[@]}" | median)"

ours="$(GNXBENCH_ONLY=export bash "$here/terminal_jobs.sh" "$BIN" "$data" "$empty" "$((runs < 3 ? 3 : runs))" | grep '^| export ')"
ours+=$'\n'"$(GNXBENCH_ONLY=import bash "$here/terminal_jobs.sh" "$BIN" "$data" "$empty" "$((runs < 3 ? 3 : runs))" | grep '^| import ')"
our_export="$(awk -F'|' '$2 ~ /export/ {gsub(/ /, "", $6); print $6}' <<<"$ours")"
our_import="$(awk -F'|' '$2 ~ /import/ {gsub(/ /, "", $6); print $6}' <<<"$ours")"

echo "$persons persons in a terminal (tmux 80x25), $(date +%Y-%m-%d), load average $(cut -d' ' -f1 /proc/loadavg):"
echo
echo "| job | LifeLines ms | ours ms | LifeLines / ours |"
echo "|---|---:|---:|---:|"
awk -v l="$ll_import" -v o="$our_import" 'BEGIN {printf "| GEDCOM import | %d | %.0f | %.0f |\n", l, o, l / o}'
awk -v l="$ll_export" -v o="$our_export" 'BEGIN {printf "| GEDCOM export | %d | %.0f | %.1f |\n", l, o, l / o}'
