#!/usr/bin/env bash
# Runs every benchmark binary in build/bench and prints its figures.
set -euo pipefail
cd "$(dirname "$0")/.."
shopt -s nullglob
for b in build/bench/*; do
  [ -f "$b" ] && [ -x "$b" ] || continue  # binaries only, not CMake's folders
  echo "== $(basename "$b")"
  ALSOFT_DRIVERS=null "$b" --benchmark_min_time=0.2
done
# Headless speed, with the bot and without: ten minutes of play (36000 frames) timed as a
# whole process, start-up included (the target's terms), and by the run's own clock
# (--stats wall_seconds, the frame loop only). Each is the median of POGO_HEADLESS_RUNS
# runs (default 5), each in a fresh data directory; a shared, busy machine stretches both.
headless_speed() {
  local label=$1 target=$2; shift 2
  local runs=${POGO_HEADLESS_RUNS:-5} d t0 t1 loop out procs=() loops=()
  for _ in $(seq "$runs"); do
    d=$(mktemp -d)
    t0=$(date +%s%N)
    out=$(ALSOFT_DRIVERS=null build/pogovale --headless --frames 36000 --stats --seed 1 --log-level error \
          --data-dir "$d" "$@")
    t1=$(date +%s%N)
    rm -rf "$d"
    loop=$(sed -n 's/.*"wall_seconds":\([0-9.]*\).*/\1/p' <<<"$out")
    procs+=("$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.4f", (b - a) / 1e9 }')")
    loops+=("$loop")
  done
  local proc loopm
  proc=$(printf '%s\n' "${procs[@]}" | sort -n | sed -n "$(( (runs + 1) / 2 ))p")
  loopm=$(printf '%s\n' "${loops[@]}" | sort -n | sed -n "$(( (runs + 1) / 2 ))p")
  awk -v p="$proc" -v w="$loopm" -v l="$label" -v t="$target" 'BEGIN {
    printf "headless %s: %.3f s for 36000 frames as a whole process, %.0fx real time (target >= %d: %.3f s); frame loop %.3f s, %.0fx\n",
           l, p, 600 / p, t, 600 / t, w, 600 / w }'
}
headless_speed "with --autoplay" 3000 --autoplay
headless_speed "without the bot" 5000
# Windowed start-up, memory and pace figures (each with its target).
bash scripts/render-figures.sh
