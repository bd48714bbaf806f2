#!/usr/bin/env bash
# Figures of the windowed game, each printed with its target: cold start to the first
# drawn frame, peak memory at 1280x720, and the paced frame rate with the main thread's
# CPU time and context switches per frame. Runs under xvfb-run (peak memory also needs
# /usr/bin/time). The machine may be shared and busy, so start-up and pace figures are
# medians of several runs (POGO_FIGURE_RUNS, default 5).
set -euo pipefail
cd "$(dirname "$0")/.."
GAME=${POGO_GAME:-build/pogovale}
RUNS=${POGO_FIGURE_RUNS:-5}
export ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null}
if ! command -v xvfb-run >/dev/null 2>&1 || [ ! -x "$GAME" ]; then
  echo "render figures: skipped (needs xvfb-run and $GAME)"
  exit 0
fi
XVFB=(xvfb-run -a -s "-screen 0 1280x720x24")
DATA=$(mktemp -d)
trap 'rm -rf "$DATA"' EXIT

median() {
  sort -n | awk '{ v[NR] = $1 } END {
    if (NR == 0) print "n/a"; else if (NR % 2) print v[(NR + 1) / 2];
    else printf "%.2f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
# Reads one number field of the game's --stats line.
stat_field() { grep -o "\"$1\":[0-9.]*" | head -n1 | cut -d: -f2; }

echo "== windowed figures (xvfb-run, 1280x720, median of $RUNS runs)"
"${XVFB[@]}" "$GAME" --frames 3 --log-level error --data-dir "$DATA" >/dev/null  # the save file exists from here

first=$(for _ in $(seq "$RUNS"); do
  "${XVFB[@]}" "$GAME" --frames 3 --stats --log-level error --data-dir "$DATA" | stat_field first_frame_ms
done | median)
echo "first_frame_ms            ${first}   (target <= 250: process start to the first drawn, non-black frame)"

if [ -x /usr/bin/time ]; then
  peak=$(for _ in $(seq "$RUNS"); do
    "${XVFB[@]}" /usr/bin/time -v "$GAME" --frames 1200 --autoplay --log-level error --data-dir "$DATA" 2>&1 |
      awk '/Maximum resident set size/ { printf "%.1f\n", $NF / 1024 }'
  done | median)
  echo "windowed_peak_mib         ${peak}   (target <= 130; 20 s with the bot)"
else
  echo "windowed_peak_mib         n/a   (target <= 130; needs /usr/bin/time)"
fi

# Paced play with the bot, in the game scene (it is up well before frame 360). The frame
# rate is the steady one, frames 360 to 960 of two runs of different length, so start-up
# and the scene change don't count; the main thread's CPU ticks and context switches are
# read from /proc between 7 s and 12 s of the longer run.
pace_run() {
  "${XVFB[@]}" bash -c '
    game=$1 data=$2
    wall() { grep -o "\"wall_seconds\":[0-9.]*" "$data/$1" | cut -d: -f2; }
    "$game" --frames 360 --autoplay --stats --log-level error --data-dir "$data" > "$data/short.out"
    "$game" --frames 960 --autoplay --stats --log-level error --data-dir "$data" > "$data/long.out" &
    pid=$!
    sample() {
      local stat; stat=$(cat /proc/$pid/task/$pid/stat)
      stat=${stat##*) }
      set -- $stat
      echo "$(( ${12} + ${13} )) $(awk "/ctxt_switches/ { s += \$2 } END { print s }" /proc/$pid/task/$pid/status)"
    }
    sleep 7; a=$(sample); sleep 5; b=$(sample)
    wait $pid
    echo "$a $b $(getconf CLK_TCK) $(wall short.out) $(wall long.out)"
  ' pace "$GAME" "$DATA"
}
: > "$DATA/pace.txt"
for _ in $(seq "$RUNS"); do pace_run >> "$DATA/pace.txt"; done
# Columns: ticks0 switches0 ticks1 switches1 ticks_per_s wall360 wall960.
fps=$(awk '{ printf "%.2f\n", 600 / ($7 - $6) }' "$DATA/pace.txt" | median)
cpu=$(awk '{ f = 5 * 600 / ($7 - $6); printf "%.3f\n", ($3 - $1) * 1000 / $5 / f }' "$DATA/pace.txt" | median)
sw=$(awk '{ f = 5 * 600 / ($7 - $6); printf "%.2f\n", ($4 - $2) / f }' "$DATA/pace.txt" | median)
echo "paced_fps                 ${fps}   (target 60 +-1, steady play)"
echo "main_thread_cpu_ms/frame  ${cpu}   (game and draw submission included; the wait alone: BM_PresentPace)"
echo "main_thread_switches/frame ${sw}   (the driver's worker hand-offs included; the wait alone: BM_PresentPace)"
