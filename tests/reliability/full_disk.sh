#!/bin/bash
# One real full disk: a small tmpfs (root only) holds the copy's target drive
# and, for the import, the working folder itself; the job runs until the disk
# fills. Afterwards every record must be whole, every line file whole, and the
# counts of every info file equal to its records. Last, a working folder
# with no room for a backup: the jobs that need one do not start. Exit 77
# (skipped) when no tmpfs can be mounted.
# Usage: bash full_disk.sh BINDIR
set -u
BIN="$(cd "$1" && pwd)"
PRELOAD="$BIN/../lib/libgnx_nosleep.so"
[[ -f "$PRELOAD" ]] || PRELOAD=""
# A sanitizer build accepts the preloaded library before its runtime.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
T="$(mktemp -d /tmp/gnxdisk.XXXXXX)"
mounts=()
cleanup() {
  for m in "${mounts[@]}"; do umount "$m" 2>/dev/null; done
  rm -rf "$T"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }
# Records and line files must be whole, and the info file's counts must equal
# the records that are complete.
check() {  # check DIR WHAT
  "$BIN/gnx_relcheck" "$1" >"$T/check" || { cat "$T/check"; fail "$2: damage"; }
  "$BIN/gnx_relcheck" "$1" --counts >"$T/check" || { cat "$T/check"; fail "$2: counts differ from the records"; }
}
small_disk() {  # small_disk DIR KBYTES
  mkdir -p "$1"
  mount -t tmpfs -o size="$2k" gnxfull "$1" 2>/dev/null || { echo "skipped: cannot mount a tmpfs"; exit 77; }
  mounts+=("$1")
}
run() {  # run DIR PROGRAM KEYS
  printf '%s' "$3" >"$T/keys"
  (cd "$1" && LD_PRELOAD="$PRELOAD" timeout 120 "$BIN/$2" --keys-file="$T/keys" >"$T/out")
  local rc=$?
  [[ $rc == 0 || $rc == 3 ]] || fail "$2 ended with $rc"
}
[[ $(id -u) == 0 ]] || { echo "skipped: not root"; exit 77; }

# The copy: 3000 persons into a target on a 1 MB disk.
"$BIN/gnxinit" "$T/work" >/dev/null || fail "gnxinit"
"$BIN/gnxbench_gen" "$T/work" 3000 >/dev/null || fail "gnxbench_gen"
small_disk "$T/full_b" 1024
for x in PED GRP ADR; do : >"$T/full_b/TGT.$x"; done
cp "$T/work/FAMILY.DBI" "$T/full_b/TGT.DBI"
sed -i '18,20s/.*/ 0\r/' "$T/full_b/TGT.DBI"
sed -i "s|^B: .*|B: $T/full_b|" "$T/work/DEVICES.GNX"
run "$T/work" GNXDATAC '1{ENTER}TGT{ENTER}B:\{ENTER}121{ENTER}3000{ENTER}S{ENTER}{ENTER}{ESC}{ENTER}{ESC}{ESC}{ENTER}'
persons=$(( $(stat -c %s "$T/full_b/TGT.PED") / 218 ))
(( persons > 0 && persons < 3000 )) || fail "copy: the disk did not fill ($persons persons copied)"
check "$T/full_b" "copy (the full disk)"
check "$T/work" "copy (the source folder)"
echo "full disk copy: $persons of 3000 persons copied before the disk filled, no record or line file damaged"

# The import: the working folder on a disk just larger than its database,
# the GEDCOM file of 3000 persons on drive A: elsewhere.
mkdir -p "$T/gdc"
cp -a "$T/work" "$T/export"
run "$T/export" GNXDATAC '2{ENTER}A:{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}1{ENTER}{ESC}{ENTER}'
cp "$T/export/A/FAMILY.GDC" "$T/gdc/FAMILY.GDC" || fail "export: no GEDCOM file"
small_disk "$T/full_w" 1536
"$BIN/gnxinit" "$T/full_w/w" >/dev/null || fail "gnxinit"
"$BIN/gnxbench_gen" "$T/full_w/w" 300 >/dev/null || fail "gnxbench_gen"
sed -i "s|^A: .*|A: $T/gdc|" "$T/full_w/w/DEVICES.GNX"
run "$T/full_w/w" GNXDATAC '3{ENTER}A:{ENTER}{ENTER}{ENTER}S{ENTER}{ENTER}{ESC}{ENTER}{ESC}{ESC}{ENTER}'
persons=$(( $(stat -c %s "$T/full_w/w/FAMILY.PED") / 218 - 300 ))
(( persons > 0 && persons < 3000 )) || fail "import: the disk did not fill ($persons persons imported)"
check "$T/full_w/w" "import"
echo "full disk import: $persons of 3000 persons imported before the disk filled, no record or line file damaged"

# A backup on a full disk: the working folder on a disk with room for its
# database but not for a second copy of it. The backups of a date
# conversion and of gnxged's import fail: the jobs do not start, nothing of
# the backups is left, the database is as it was.
"$BIN/gnxinit" "$T/cf_src" >/dev/null || fail "gnxinit"
"$BIN/gnxbench_gen" "$T/cf_src" 1000 >/dev/null || fail "gnxbench_gen"
kbytes=$(du -sk "$T/cf_src" | cut -f1)
small_disk "$T/full_c" $((kbytes + 160))
cp -a "$T/cf_src" "$T/full_c/w"
printf '%s' '2{ENTER}' >"$T/keys"  # the program waits at the message
(cd "$T/full_c/w" && LD_PRELOAD="$PRELOAD" timeout 120 "$BIN/GNXDATEF" --keys-file="$T/keys" --dump >"$T/out")
grep -q "Out of disk space" "$T/out" || { cat -v "$T/out" | tail -30; fail "backup: no disk full message"; }
for f in FAMILY.DBI FAMILY.PED FAMILY.GRP FAMILY.ADR; do
  cmp -s "$T/cf_src/$f" "$T/full_c/w/$f" || fail "backup: $f changed although the conversion could not start"
done
[[ -z "$(ls -A "$T/full_c/w/BACKUP/FAMILY" 2>/dev/null)" ]] || fail "backup: a partial backup was left"
[[ ! -e "$T/full_c/w/FAMILY.CNV" ]] || fail "backup: the conversion started"
check "$T/full_c/w" "backup"
# gnxged's import the same way: exit 1 with one line, nothing written.
(cd "$T/cf_src" && "$BIN/gnxged" export "$T/std.ged" >/dev/null) || fail "gnxged export"
(cd "$T/full_c/w" && "$BIN/gnxged" import "$T/std.ged" >/dev/null 2>"$T/err")
rc=$?
[[ $rc == 1 ]] || fail "gnxged: exit $rc on a disk without room for the backup"
grep -q "gnxged: no backup of FAMILY could be made (disk full)" "$T/err" || { cat "$T/err"; fail "gnxged: no message"; }
for f in FAMILY.DBI FAMILY.PED FAMILY.GRP FAMILY.ADR; do
  cmp -s "$T/cf_src/$f" "$T/full_c/w/$f" || fail "gnxged: $f changed although the import could not start"
done
[[ -z "$(ls -A "$T/full_c/w/BACKUP/FAMILY" 2>/dev/null)" ]] || fail "gnxged: a partial backup was left"
# gnxcheck's repair the same way: person 1's father link past the count
# (32000) is one it would repair; the backup does not fit, nothing changes.
printf '\x00\x7d' | dd of="$T/full_c/w/FAMILY.PED" bs=1 seek=172 conv=notrunc status=none || fail "dd"
cp "$T/full_c/w/FAMILY.PED" "$T/ped.before"
(cd "$T/full_c/w" && "$BIN/gnxcheck" --repair >"$T/out" 2>"$T/err")
rc=$?
[[ $rc == 1 ]] || fail "gnxcheck: exit $rc on a disk without room for the backup"
grep -q "Pedigree 1: father link 32000 is past the count 1000." "$T/out" || { cat "$T/out"; fail "gnxcheck: no finding"; }
grep -q "gnxcheck: no backup of FAMILY could be made (disk full)" "$T/err" || { cat "$T/err"; fail "gnxcheck: no message"; }
cmp -s "$T/ped.before" "$T/full_c/w/FAMILY.PED" || fail "gnxcheck: FAMILY.PED changed although no backup was made"
[[ -z "$(ls -A "$T/full_c/w/BACKUP/FAMILY" 2>/dev/null)" ]] || fail "gnxcheck: a partial backup was left"
echo "full disk backup: the date conversion, gnxged's import and gnxcheck's repair did not start, no backup left, the database as it was"
