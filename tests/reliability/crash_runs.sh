#!/bin/bash
# Crash runs: the real programs, headless, on a database of 3000 persons,
# killed with SIGKILL at random moments of each writing job (KILLS times
# each, default 50): a copy, a GEDCOM import, a date format conversion, a
# set-up run, persons added and a text record saved. After every kill each
# file must still be readable, every line file and every record whole, the
# info counts may differ from the files by the record being written only,
# and every date must be in the format the info file names. A conversion
# killed in the middle must have left its progress file, and finishing it
# must give exactly the database of an uninterrupted run; without one the
# database must be wholly old or wholly new.
# Usage: bash crash_runs.sh BINDIR [KILLS] [PERSONS]
set -u
BIN="$(cd "$1" && pwd)"
KILLS="${2:-50}"
PERSONS="${3:-3000}"
PRELOAD="$BIN/../lib/libgnx_nosleep.so"  # sleeps pass at once: the jobs run at full speed
[[ -f "$PRELOAD" ]] || PRELOAD=""
# A sanitizer build accepts the preloaded library before its runtime.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
T="$(mktemp -d /tmp/gnxcrash.XXXXXX)"
trap 'rm -rf "$T"' EXIT
: >"$T/stderr"
RANDOM=12  # the kill moments are the same on every run

fail() { echo "FAIL: $*"; exit 1; }

"$BIN/gnxinit" "$T/pristine" >/dev/null || fail "gnxinit"
"$BIN/gnxbench_gen" "$T/pristine" "$PERSONS" >/dev/null || fail "gnxbench_gen"
# An empty target database for the copy, on drive B:.
for x in PED GRP ADR; do : >"$T/pristine/B/TGT.$x"; done
cp "$T/pristine/FAMILY.DBI" "$T/pristine/B/TGT.DBI"
sed -i '18,20s/.*/ 0\r/' "$T/pristine/B/TGT.DBI"
"$BIN/gnx_relcheck" "$T/pristine" --counts >/dev/null || fail "the pristine folder is not whole"

# The GEDCOM file of the import: the database exported by the program itself.
cp -a "$T/pristine" "$T/export"
printf '%s' '2{ENTER}A:{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}1{ENTER}{ESC}{ENTER}' >"$T/keys_export"
(cd "$T/export" && LD_PRELOAD="$PRELOAD" timeout 120 "$BIN/GNXDATAC" --keys-file="$T/keys_export" >/dev/null 2>>"$T/stderr")
[[ -s "$T/export/A/FAMILY.GDC" ]] || fail "the export wrote no GEDCOM file"
cp "$T/export/A/FAMILY.GDC" "$T/pristine/A/FAMILY.GDC"

# job name, program, keys
ADD='1M{ENTER}John{ENTER}Quincy{ENTER}Smith{ENTER}05-17-1950{F10}{ENTER}'
JOBS=(
  "copy GNXDATAC 1{ENTER}TGT{ENTER}B:\\{ENTER}121{ENTER}${PERSONS}{ENTER}S{ENTER}{ESC}{ENTER}{ESC}{ESC}{ENTER}"
  "import GNXDATAC 3{ENTER}A:{ENTER}{ENTER}{ENTER}S{ENTER}{ESC}{ENTER}{ESC}{ESC}{ENTER}"
  "conversion GNXDATEF 2{ENTER}{ENTER}{ENTER}{ESC}{ENTER}{ESC}{ESC}{ENTER}"
  "setup GNXDATAS PP{ENTER}{ENTER}"
  "add GNXDATAE ${ADD}${ADD}${ADD}${ADD}${ADD}{ESC}{ENTER}"
  "textsave GNXTEXTE U2{ENTER}Hello{F10}{ENTER}U3{ENTER}World{F10}{ENTER}{ESC}{ESC}{ENTER}"
)
# Finishing an interrupted conversion: Enter at its notice and at the
# printer codes, then leave.
printf '%s' '{ENTER}{ENTER}{ESC}{ENTER}' >"$T/keys_finish"
same_files() {  # DIR1 DIR2: the database files are the same
  local f
  for f in FAMILY.PED FAMILY.GRP FAMILY.DBI; do cmp -s "$1/$f" "$2/$f" || return 1; done
}

now_ms() { date +%s%3N; }
total_kills=0 total_temps=0
for job in "${JOBS[@]}"; do
  read -r name prog keys <<<"$job"
  printf '%s' "$keys" >"$T/keys_$name"
  # A clean run first: it must finish whole, and its length bounds the kill moments.
  rm -rf "$T/w" && cp -a "$T/pristine" "$T/w"
  start=$(now_ms)
  # Exit 3: the key script was used up (the program waited for more keys).
  (cd "$T/w" && LD_PRELOAD="$PRELOAD" timeout 120 "$BIN/$prog" --keys-file="$T/keys_$name" >/dev/null 2>>"$T/stderr")
  rc=$?
  [[ $rc == 0 || $rc == 3 ]] || fail "$name: the clean run failed ($rc)"
  span=$(( $(now_ms) - start ))
  (( span < 20 )) && span=20
  "$BIN/gnx_relcheck" "$T/w" --counts --dates >"$T/check" || { cat "$T/check"; fail "$name: the clean run left damage"; }
  rm -rf "$T/done" && cp -a "$T/w" "$T/done"
  killed=0 finished=0 resumed=0
  for ((i = 1; i <= KILLS; i++)); do
    rm -rf "$T/w" && cp -a "$T/pristine" "$T/w"
    delay=$(( (RANDOM * 32768 + RANDOM) % span ))
    (cd "$T/w" && exec env LD_PRELOAD="$PRELOAD" "$BIN/$prog" --keys-file="$T/keys_$name" >/dev/null 2>>"$T/stderr") &
    pid=$!
    sleep "$(awk -v ms="$delay" 'BEGIN { printf "%.3f", ms / 1000 }')"
    if kill -KILL "$pid" 2>/dev/null; then killed=$((killed + 1)); else finished=$((finished + 1)); fi
    wait "$pid" 2>/dev/null
    if ! "$BIN/gnx_relcheck" "$T/w" --running --dates >"$T/check"; then
      cat "$T/check"
      fail "$name: damage after a kill at ${delay} ms (run $i)"
    fi
    if [[ $name == conversion ]]; then
      if [[ -f "$T/w/FAMILY.CNV" ]]; then
        # Marked unfinished: the next start finishes it, converting nothing twice.
        [[ -n "${GNX_CRASH_KEEP:-}" ]] && rm -rf "$GNX_CRASH_KEEP" && cp -a "$T/w" "$GNX_CRASH_KEEP"
        (cd "$T/w" && LD_PRELOAD="$PRELOAD" timeout 120 "$BIN/$prog" --keys-file="$T/keys_finish" >/dev/null 2>>"$T/stderr")
        [[ -f "$T/w/FAMILY.CNV" ]] && fail "$name: the interrupted run was not finished (run $i)"
        same_files "$T/w" "$T/done" || fail "$name: finishing after a kill at ${delay} ms differs from a whole run"
        resumed=$((resumed + 1))
      elif ! same_files "$T/w" "$T/pristine" && ! same_files "$T/w" "$T/done"; then
        fail "$name: neither old nor new, and not marked unfinished, after a kill at ${delay} ms (run $i)"
      fi
    fi
    temps=$(sed -n 's/.*problems, \([0-9]*\) temporary.*/\1/p' "$T/check")
    total_temps=$((total_temps + ${temps:-0}))
  done
  total_kills=$((total_kills + killed))
  echo "crash $name: clean run ${span} ms, $KILLS runs, $killed killed, $finished finished first, $resumed finished on the next start, 0 damaged"
done
# The sanitizer build's reports (a killed program reports nothing; every
# other run must give none).
if grep -qE 'AddressSanitizer|LeakSanitizer|runtime error:' "$T/stderr"; then
  grep -E -m5 'AddressSanitizer|LeakSanitizer|runtime error:' "$T/stderr"
  fail "a sanitizer report"
fi
echo "crash runs: $total_kills kills, $total_temps temporary files left by interrupted rewrites, 0 files damaged"
