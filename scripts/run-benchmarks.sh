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
# Whole-process headless speed, with the bot and without (median wall time of three runs).
headless_speed() {
  local label=$1 target=$2; shift 2
  local d w
  d=$(mktemp -d)
  w=$(for _ in 1 2 3; do build/pogovale --headless --frames 36000 --stats --seed 1 --log-level error \
        --data-dir "$d" "$@" | sed -n 's/.*"wall_seconds":\([0-9.]*\).*/\1/p'; done | sort -n | sed -n 2p)
  rm -rf "$d"
  awk -v w="$w" -v l="$label" -v t="$target" \
    'BEGIN { printf "headless %s: %.3f s wall for 36000 frames, %.0fx real time (target >= %d)\n", l, w, 600 / w, t }'
}
headless_speed "with --autoplay" 3000 --autoplay
headless_speed "without the bot" 5000
# Windowed start-up, memory and pace figures (each with its target).
bash scripts/render-figures.sh
