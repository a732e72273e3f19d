# Terminal costs of the text editor in a real terminal (tmux 80x25,
# TERM=xterm-256color): the CPU time Text Entry uses idle for SECONDS at its
# main menu, the bytes of one blink of the cursor and of one typed character
# in the record editor. Bytes are those of each write() to the terminal,
# taken with strace attached to the program and summed per screen update (a
# blink is one update: the cursor drawn or taken away; the typed character is
# the update that follows the key).
# The CPU time is measured before strace is attached.
# Usage: bash bench/terminal.sh BINDIR [SECONDS]     (needs tmux and strace)
source "$(dirname "$0")/../tests/terminal/lib.sh"
BIN="$(cd "$1" && pwd)"
SECS="${2:-10}"
WORK="$TM_TMPDIR/work"
command -v strace >/dev/null || fail "strace is needed"
"$BIN/gnxbench_gen" "$WORK" 30 >/dev/null || fail "gnxbench_gen"

term_start "$WORK" "$BIN/GNXTEXTE"
wait_for "Text Entry Module Main Menu"
pid="$(program_pid)"
[[ -n "$pid" ]] || fail "no program pid"
cpu() { awk '{print $14 + $15}' "/proc/$pid/stat"; }  # utime + stime in clock ticks
hz="$(getconf CLK_TCK)"
sleep 0.5
c0="$(cpu)"
sleep "$SECS"
c1="$(cpu)"
idle_ticks=$((c1 - c0))

# Into the editor on record 1.
send_text U
wait_for "Enter TXT Record Number"
send_text 1
send Enter
wait_for "UPDATE ROUTINE: (Press <F10> to Save or <Esc> to Exit)"
sleep 0.5

trace="$TM_TMPDIR/writes"
strace -qq -p "$pid" -e trace=write -e signal=none -ttt -o "$trace" &
tracer=$!
sleep 1
# Idle in the editor: the blinks.
sleep 3
# Five typed characters, each well apart from the others.
typed=()
for ch in a b c d e; do
  typed+=("$(date +%s.%N)")
  send_text "$ch"
  sleep 0.7
done
sleep 0.3
kill "$tracer" 2>/dev/null
wait "$tracer" 2>/dev/null

# Each line: "TIME write(FD, "...", N) = N". The writes of one screen update
# follow each other within a few milliseconds (the curses library writes an
# update in pieces): they are summed into one update.
updates="$TM_TMPDIR/updates"
awk '$1 ~ /^[0-9.]+$/ && / = [0-9]+$/ { if (n && $1 - last > 0.005) { print start, sum; sum = 0; n = 0 }
                        if (!n) start = $1; sum += $NF; last = $1; ++n }
     END { if (n) print start, sum }' "$trace" >"$updates"
# A typed character: the update that starts within 100 ms after the key.
key_bytes=() key_starts=()
for t in "${typed[@]}"; do
  key_bytes+=("$(awk -v t="$t" '$1 >= t && $1 < t + 0.1 { print $2; exit }' "$updates")")
  key_starts+=("$(awk -v t="$t" '$1 >= t && $1 < t + 0.1 { print $1; exit }' "$updates")")
done
# Every other update is a blink: idle ones and those between the keys.
others="$(awk -v keys="${key_starts[*]}" 'BEGIN { split(keys, k, " "); for (i in k) skip[k[i]] = 1 }
                                         !($1 in skip) { print $2 }' "$updates")"
blinks="$(sort -n <<<"$others" | uniq -c | sort -rn | awk '{printf "%s x %s bytes; ", $1, $2}')"
blink_max="$(sort -n <<<"$others" | tail -1)"

awk -v t="$idle_ticks" -v hz="$hz" -v s="$SECS" \
  'BEGIN { printf "TE idle at its main menu: %d ticks = %.0f ms of CPU in %d s\n", t, 1000 * t / hz, s }'
echo "editor cursor blink updates (count x size): ${blinks:-none}largest ${blink_max:-0} bytes"
key_median="$(printf '%s\n' "${key_bytes[@]}" | sort -n | sed -n 3p)"
echo "editor one typed character: median ${key_median:-?} bytes (five keys: ${key_bytes[*]}; a key whose"
echo "  update meets a blink within 5 ms counts both)"
# The program is left running in the editor; the tmux server and with it the
# program end when this script exits.
