#!/usr/bin/env bash
# The benchmarks at the largest database size, one command:
#
#   bench/run.sh [RUNS]        RUNS per job, default 5 (about 5 minutes; 7 with the first build)
#
# 1. Builds the programs and the bench tools in build-bench (Release, no
#    tests) and generates the data once: a working folder with 32767 persons,
#    groups and addresses in families, FAMILY.TXT of 32767 linked records,
#    and FAMILY.GDC as the export writes it from that database.
# 2. Runs every job as the whole program, headless from a key script
#    (PROGRAM --keys-file=F), RUNS times, each time in a fresh copy of the
#    folder, and the job's baseline (bench/baseline.cpp: the same file
#    operations and nothing else; bench/start_only.cpp for start-up) as often.
# 3. Prints per job the median wall time, the peak resident memory, the
#    ratio to the baseline median, and the pause time skipped, as a markdown
#    table; with tmux present, then the terminal figures of bench/idle.sh
#    (the modules menu), bench/terminal.sh (the editor; needs strace) and
#    bench/terminal_jobs.sh (the long jobs in a terminal against headless).
#
# Timed pauses (messages the programs show for a second or two) are user-facing
# waits, not work: the programs run with bench/nosleep.cpp preloaded, which
# makes sleeps return at once and moves the programs' clock on instead. The
# table shows how much pause time each job would have shown.
# A job whose program does not yet get through its key script to the next
# program is shown as "not available".
# Set GNXBENCH_DIR to keep the data in a chosen folder (default: a temporary
# folder, removed at the end), GNXBENCH_ONLY=PREFIX to run only the jobs whose
# names start with PREFIX (and no terminal figures).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"
runs="${1:-5}"
build="$root/build-bench"
gen=(-G Ninja)
command -v ninja >/dev/null || gen=()
if [[ ! -f "$build/CMakeCache.txt" ]]; then
  cmake -S "$root" -B "$build" "${gen[@]}" -DCMAKE_BUILD_TYPE=Release -DGNX_TESTS=OFF >/dev/null
fi
cmake --build "$build" -j2 >/dev/null
bin="$build/bin"
preload="$bin/libgnxbench_nosleep.so"

work="${GNXBENCH_DIR:-$(mktemp -d /tmp/gnxbench.XXXXXX)}"
[[ -n "${GNXBENCH_DIR:-}" ]] || trap 'rm -rf "$work"' EXIT
mkdir -p "$work"
data="$work/data" empty="$work/empty" run="$work/run"
rm -rf "$data" "$empty"
"$bin/gnxinit" "$empty" >/dev/null
"$bin/gnxbench_gen" "$data" | sed 's/^/data: /'
cp "$empty/FAMILY.DBI" "$data/B/TARGET.DBI"   # the empty target database of the copy
# The person with the most ancestors: the continuation charts job charts them.
read -r deep ancestors <<<"$("$bin/gnxbench_base" deepest "$data")"
echo "data: person $deep has the most ancestors ($ancestors)"

source "$here/jobs.sh"
# The standard GEDCOM jobs of Special Functions, run as the gnxged command
# (the same code as SF's screens); the "keys" are its arguments.
JOBS+=(
  "standard export 5.5.1|gnxged|export STD.GED|nostd|STD.GED|gedexport"
  "standard import|gnxged|import STD.GED|stdemptydb|GEDIMPRT.LOG|gedimport"
)
# The chart programs.
JOBS+=(
  "PP continuation charts|GNXPEDPR|2$deep{ENTER}5{ENTER}{ESC}{ENTER}|plain|PRINTPED.1|charts:$deep"
  "PP charts of all persons|GNXPEDPR|31{ENTER}32767{ENTER}5{ENTER}{ESC}{ENTER}|plain|PRINTPED.1|range-charts"
  "GP all families|GNXGRPPR|35{ENTER}{ESC}{ENTER}|plain|PRINTGRP.1|groupsheets"
  "DP descendants of person 1|GNXDESPR|11{ENTER}205{ENTER}{ESC}{ENTER}|plain|PRINTDES.1|descendant-chart"
)
for p in GNXPEDPR GNXGRPPR GNXDESPR; do
  JOBS+=("start $p|$p|{ESC}{ENTER}|plain||start")
done

median() { sort -g | awk '{v[NR]=$1} END {if (NR == 0) print "-"; else if (NR % 2) print v[(NR+1)/2]; else printf "%.2f\n", (v[NR/2]+v[NR/2+1])/2}'; }

# The GEDCOM file of the import: what the export writes from the data.
prepare noexport
printf '%s' "$EXPORT_KEYS" >"$work/keys"
(cd "$run" && "$bin/GNXDATAC" --keys-file="$work/keys" >/dev/null 2>&1) || true
if [[ -f "$run/FAMILY.GDC" ]]; then
  cp "$run/FAMILY.GDC" "$data/FAMILY.GDC"
  echo "data: FAMILY.GDC $(stat -c %s "$data/FAMILY.GDC") bytes from the export"
else
  echo "data: no FAMILY.GDC (the export is not available); the import is skipped"
fi

# The standard GEDCOM file of the import: what gnxged's export writes.
rm -f "$data/STD.GED"
if [[ -x "$bin/gnxged" ]] && (cd "$data" && "$bin/gnxged" export STD.GED >/dev/null); then
  echo "data: STD.GED $(stat -c %s "$data/STD.GED") bytes from the standard export"
fi

rows=()
for job in "${JOBS[@]}"; do
  IFS='|' read -r name prog keys prep outfile base <<<"$job"
  [[ -n "${GNXBENCH_ONLY:-}" && $name != "$GNXBENCH_ONLY"* ]] && continue
  printf '%s' "$keys" >"$work/keys"
  walls=() cpus=() rss=() slept=() ok=1 bytes=0
  if [[ ! -x "$bin/$prog" ]] || { [[ $base == import ]] && [[ ! -f "$data/FAMILY.GDC" ]]; }; then ok=0; fi
  if [[ $base == gedimport && ! -f "$data/STD.GED" ]]; then ok=0; fi
  for ((i = 0; i < runs && ok; ++i)); do
    prepare "$prep"
    if [[ $prog == gnxged ]]; then
      # shellcheck disable=SC2086
      m="$("$bin/gnxbench_run" --cwd "$run" --out "$work/out" -- "$bin/gnxged" $keys)"
      read -r wall kib user sys status <<<"$m"
      if [[ $status != 0 ]]; then ok=0; break; fi
    else
      m="$("$bin/gnxbench_run" --preload "$preload" --cwd "$run" --out "$work/out" -- "$bin/$prog" --keys-file="$work/keys")"
      if ! grep -q '^NEXT ' "$work/out"; then ok=0; break; fi
      read -r wall kib user sys _ <<<"$m"
    fi
    walls+=("$wall"); rss+=("$kib"); cpus+=("$(awk -v u="$user" -v s="$sys" 'BEGIN {print u + s}')")
    slept+=("$(sed -n 's/^gnxbench: slept \([0-9]*\) ms$/\1/p' "$work/out" | tail -1)")
    [[ -n "$outfile" && -f "$run/$outfile" ]] && bytes="$(stat -c %s "$run/$outfile")"
  done
  if ((!ok)); then
    rows+=("| $name | not available | | | | | | |")
    echo "$name: not available"
    continue
  fi
  bwalls=()
  for ((i = 0; i < runs; ++i)); do
    prepare "$prep"
    if [[ $base == start ]]; then
      m="$("$bin/gnxbench_run" --cwd "$run" -- "$bin/gnxbench_start")"
    else
      IFS=':' read -r bjob barg <<<"$base"
      m="$("$bin/gnxbench_run" --cwd "$run" -- "$bin/gnxbench_base" "$bjob" "$run" "$bytes" $barg)"
    fi
    read -r wall _ _ _ _ <<<"$m"
    bwalls+=("$wall")
  done
  med="$(printf '%s\n' "${walls[@]}" | median)"
  cpu="$(printf '%s\n' "${cpus[@]}" | median)"
  bmed="$(printf '%s\n' "${bwalls[@]}" | median)"
  peak="$(printf '%s\n' "${rss[@]}" | sort -g | tail -1)"
  pause="$(printf '%s\n' "${slept[@]}" | sed 's/^$/0/' | median)"
  ratio="$(awk -v a="$med" -v b="$bmed" 'BEGIN {printf "%.2f", a / b}')"
  diff="$(awk -v a="$med" -v b="$bmed" 'BEGIN {printf "%+.1f", a - b}')"
  mib="$(awk -v k="$peak" 'BEGIN {printf "%.1f", k / 1024}')"
  rows+=("| $name | $med | $cpu | $bmed | $ratio | $diff | $mib | $pause |")
  echo "$name: median $med ms (cpu $cpu ms), baseline $bmed ms, ratio $ratio, peak $mib MiB, pauses $pause ms"
done

echo
echo "Medians of $runs runs each, at 32767 records ($(date +%Y-%m-%d), load average $(cut -d' ' -f1 /proc/loadavg)):"
echo "(wall time; cpu = user + system time of the program; the ratio is wall time to the baseline's)"
echo
echo "| job | median ms | cpu ms | baseline ms | ratio | difference ms | peak MiB | pauses skipped ms |"
echo "|---|---:|---:|---:|---:|---:|---:|---:|"
printf '%s\n' "${rows[@]}"

if [[ -z "${GNXBENCH_ONLY:-}" ]] && command -v tmux >/dev/null; then
  echo
  bash "$here/idle.sh" "$bin" 10 || echo "modules menu terminal figures: not available"
  if command -v strace >/dev/null; then
    bash "$here/terminal.sh" "$bin" 10 || echo "editor terminal figures: not available"
  fi
  echo
  bash "$here/terminal_jobs.sh" "$bin" "$data" "$empty" "$((runs < 3 ? runs : 3))" ||
    echo "long jobs in a terminal: not available"
fi
