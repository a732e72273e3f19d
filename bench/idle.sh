# Idle cost of a program waiting for a key in a real terminal (tmux 80x25):
# the CPU time GNXMMENU uses in 10 s at its module-code prompt, and the bytes
# sent to the terminal while idle (the blinking cursor) and for one typed key,
# against the bytes of a whole screen.
# Usage: bash bench/idle.sh BINDIR [SECONDS]
source "$(dirname "$0")/../tests/terminal/lib.sh"
BIN="$(cd "$1" && pwd)"
SECS="${2:-10}"
WORK="$TM_TMPDIR/work"
"$BIN/gnxinit" "$WORK" >/dev/null || fail "gnxinit"
OUT="$TM_TMPDIR/out.bin"
: >"$OUT"

term_start "$WORK" "$BIN/GNXMMENU"
wait_for "Type a module code:"
pid="$(program_pid)"
[[ -n "$pid" ]] || fail "no program pid"
cpu() { awk '{print $14 + $15}' "/proc/$pid/stat"; }  # utime + stime in clock ticks
bytes() { stat -c %s "$OUT"; }
hz="$(getconf CLK_TCK)"

tm pipe-pane -o -t "$TM_SESSION" "cat >>$OUT"
sleep 0.5
c0="$(cpu)"; b0="$(bytes)"
sleep "$SECS"
c1="$(cpu)"; b1="$(bytes)"
idle_ticks=$((c1 - c0))
idle_bytes=$((b1 - b0))

# One typed key: the bytes in the second after it, less the idle rate.
b2="$(bytes)"
send_text "D"
sleep 1
b3="$(bytes)"
key_bytes=$((b3 - b2 - idle_bytes / SECS))

# A whole screen for comparison: the redraw after a resize.
send BSpace
sleep 0.5
b4="$(bytes)"
tm resize-window -t "$TM_SESSION" -x 70 -y 24
wait_for "Please enlarge"
tm resize-window -t "$TM_SESSION" -x 80 -y 25
wait_for "KINSTEMWEAVERS"
sleep 0.5
b5="$(bytes)"
send Escape
wait_exit

awk -v t="$idle_ticks" -v hz="$hz" -v s="$SECS" \
  'BEGIN { printf "idle cpu: %d ticks (%.3f s) in %d s = %.2f%% of one core\n", t, t / hz, s, 100 * t / hz / s }'
echo "idle output: $idle_bytes bytes in $SECS s ($((idle_bytes / SECS)) bytes/s, the blinking cursor)"
echo "one typed key: about $key_bytes bytes"
echo "whole screen redraw: $((b5 - b4)) bytes"
