#!/usr/bin/env bash
# Runs every benchmark binary in build/bench and prints its figures.
set -euo pipefail
cd "$(dirname "$0")/.."
shopt -s nullglob
for b in build/bench/*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  ALSOFT_DRIVERS=null "$b" --benchmark_min_time=0.2
done
# Windowed start-up, memory and pace figures (each with its target).
bash scripts/render-figures.sh
