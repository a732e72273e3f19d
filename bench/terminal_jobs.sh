#!/usr/bin/env bash
# The long jobs in a real terminal (tmux 80x25, TERM=xterm-256color) beside
# the same jobs headless: the bytes each job sends to the terminal and its
# time in the terminal against its time headless.
#
#   bash bench/terminal_jobs.sh BINDIR DATA EMPTY [RUNS]    (run.sh calls it)
#
# DATA and EMPTY are the folders run.sh makes (the generated database with
# FAMILY.GDC, an empty working folder). Each run gets a fresh copy. The
# program runs in the terminal with bench/terminal_keys.cpp preloaded, which
# hands it the job's key script (the same as headless) whenever it waits for
# a key, and with bench/nosleep.cpp, which skips the timed pauses, as in the
# headless runs. The terminal's output is counted by tmux (pipe-pane) from the
# program's start to the end of its job; the time in the terminal is the
# program's wall time (the wait after a lone Esc skipped like the pauses);
# the headless time is the program's wall time taken the same way (from the
# preload's start to the program's end: without the exec and the loading of
# the shared libraries that gnxbench_run counts in run.sh's table). Both runs
# start right after a sync: for the terminal run that comes after tmux is set
# up (its files would otherwise go to disk with the program's first fsync),
# and tmux's copy of the output goes to a memory file system where there is
# one (/dev/shm), so that counting it writes nothing to the disk meanwhile.
# Both runs of a pair run on the same processor (taskset, the next one for
# each pair; the import on that one and the next, as it reads its file ahead
# on a thread of its own): on a shared machine processors can differ in speed
# by half and more, which would otherwise decide the ratio more than the
# terminal does.
# Medians of RUNS runs (default 3). GNXBENCH_ONLY=PREFIX runs only the jobs
# whose names start with PREFIX.
source "$(dirname "$0")/../tests/terminal/lib.sh"
BIN="$(cd "$1" && pwd)"
data="$2" empty="$3" runs="${4:-3}"
run="$TM_TMPDIR/run"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/jobs.sh"
nosleep="$BIN/libgnxbench_nosleep.so" keys_lib="$BIN/libgnxbench_termkeys.so"
[[ -f "$keys_lib" ]] || fail "no $keys_lib"

median() { sort -g | awk '{v[NR]=$1} END {if (NR == 0) print "-"; else if (NR % 2) print v[(NR+1)/2]; else printf "%.2f\n", (v[NR/2]+v[NR/2+1])/2}'; }

out_dir="$TM_TMPDIR"
[[ -d /dev/shm && -w /dev/shm ]] && out_dir="/dev/shm"
out_file="$out_dir/gnxbench-out-$$.bin"
trap 'rm -f "$out_file"; term_cleanup' EXIT

# The processors a run may be put on, one after the other; none without
# taskset. pin I [2]: the I-th one (and the next).
cpus=()
command -v taskset >/dev/null && read -r -a cpus <<<"$(seq 0 $(($(nproc) - 1)) | tr '\n' ' ')"
pin() {
  local n=${#cpus[@]} set
  ((n)) || return 0
  set="${cpus[$1 % n]}"
  [[ ${2:-1} == 2 && $n -gt 1 ]] && set+=",${cpus[$(($1 + 1) % n)]}"
  echo "taskset -c $set"
}
# The jobs that work on two threads.
two_threads() { [[ $1 == import ]]; }

# One run in the terminal on processor set PIN ("" any); prints "BYTES MS WRITES".
terminal_run() {
  local prog="$1" keys="$2" pin="$3" report="$TM_TMPDIR/report" out="$out_file"
  rm -f "$report"
  : >"$out"
  # The program starts on an Enter, once tmux counts the output.
  term_start "$run" bash -c 'read -r _; exec '"$pin"' env LD_PRELOAD="$1" GNXBENCH_KEYS="$2" GNXBENCH_REPORT="$3" "$4"' _ \
    "$nosleep $keys_lib" "$keys" "$report" "$BIN/$prog"
  sleep 0.3
  tm pipe-pane -o -t "$TM_SESSION" "cat >>$out"
  sleep 0.1
  sync
  send Enter
  local tries=1200
  while [[ ! -s "$report" ]] && ((tries-- > 0)); do sleep 0.05; done
  [[ -s "$report" ]] || fail "$prog: no report"
  sleep 0.3
  local bytes
  bytes="$(stat -c %s "$out")"
  tm kill-server >/dev/null 2>&1 || true
  read -r _ ran _ _ _ _ _ writes <"$report"
  awk -v b="$bytes" -v r="$ran" -v n="$writes" 'BEGIN {printf "%d %.2f %d\n", b, r, n}'
}

rows=()
for job in "${JOBS[@]}"; do
  IFS='|' read -r name prog keys prep _ _ <<<"$job"
  [[ -n "${GNXBENCH_ONLY:-}" && $name != "$GNXBENCH_ONLY"* ]] && continue
  # Of the start-ups, Text Entry's: its count scan of the text file is a job.
  [[ $name == start* && $name != "start GNXTEXTE" ]] && continue
  [[ $name == "start GNXTEXTE" ]] && name="TE start (count scan)"
  [[ -x "$BIN/$prog" ]] || continue
  [[ $prep == emptydb && ! -f "$data/FAMILY.GDC" ]] && continue
  [[ $name == "CD listing"* && ! -f "$data/FAMILY.GDC" ]] && continue
  printf '%s' "$keys" >"$TM_TMPDIR/keys"
  hs=() ts=() bs=() ws=()
  for ((i = 0; i < runs; ++i)); do
    # sync: the copy of the folder written out first, so that neither run's
    # fsync pays for it.
    prepare "$prep" && sync
    rm -f "$TM_TMPDIR/hreport"
    width=1
    two_threads "$name" && width=2
    pinned="$(pin "$i" "$width")"
    (cd "$run" && $pinned env LD_PRELOAD="$nosleep $keys_lib" GNXBENCH_KEYS=/dev/null GNXBENCH_REPORT="$TM_TMPDIR/hreport" \
      "$BIN/$prog" --keys-file="$TM_TMPDIR/keys" >"$TM_TMPDIR/hout" 2>&1 </dev/null) || true
    grep -q '^NEXT ' "$TM_TMPDIR/hout" || fail "$name: the headless run did not get through"
    hs+=("$(awk '{print $2}' "$TM_TMPDIR/hreport")")
    prepare "$prep" && sync
    read -r b t w <<<"$(terminal_run "$prog" "$TM_TMPDIR/keys" "$pinned")"
    bs+=("$b") ts+=("$t") ws+=("$w")
  done
  h="$(printf '%s\n' "${hs[@]}" | median)"
  t="$(printf '%s\n' "${ts[@]}" | median)"
  b="$(printf '%s\n' "${bs[@]}" | median)"
  w="$(printf '%s\n' "${ws[@]}" | median)"
  kib="$(awk -v b="$b" 'BEGIN {printf "%.1f", b / 1024}')"
  ratio="$(awk -v t="$t" -v h="$h" 'BEGIN {printf "%.2f", t / h}')"
  rows+=("| $name | $kib | $w | $h | $t | $ratio |")
  echo "$name: $kib KiB to the terminal in $w writes; headless $h ms, terminal $t ms, ratio $ratio"
done

echo
echo "Long jobs in a terminal (tmux 80x25), medians of $runs runs ($(date +%Y-%m-%d), load average $(cut -d' ' -f1 /proc/loadavg)):"
echo
echo "| job | KiB to the terminal | writes | headless ms | terminal ms | terminal / headless |"
echo "|---|---:|---:|---:|---:|---:|"
printf '%s\n' "${rows[@]}"
