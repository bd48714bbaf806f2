#!/usr/bin/env bash
# Soak: plays SOAK_RUNS bot runs (default 10,000) headless under the AddressSanitizer and
# UndefinedBehaviorSanitizer build (build-debug/), many game processes in parallel, each
# with its own seed and data directory, and reports runs, errors, wall time and peak memory.
#
#   make soak                      # the full soak
#   SOAK_RUNS=500 make soak        # a quick one
#
# Settings (environment): SOAK_RUNS (bot runs to play), SOAK_JOBS (processes at once,
# default every core), SOAK_FRAMES (frames per process, default 36000: ten simulated
# minutes, about 35 runs), SOAK_SEED (first seed, default 1), SOAK_NICE (niceness of the
# game processes, default 19 so the soak only takes idle time).
# An error is a process that exits non-zero or prints any sanitizer report; the logs of
# each failed process stay in build-debug/soak/failed/. Exit code 1 when any failed.
set -euo pipefail
cd "$(dirname "$0")/.."

RUNS=${SOAK_RUNS:-10000}
JOBS=${SOAK_JOBS:-$(nproc)}
FRAMES=${SOAK_FRAMES:-36000}
SEED=${SOAK_SEED:-1}
NICE=${SOAK_NICE:-19}
for v in RUNS JOBS FRAMES SEED NICE; do
  if ! [[ ${!v} =~ ^[0-9]+$ ]] || [ "${!v}" -gt 1000000000 ]; then
    echo "soak: SOAK_$v must be a whole number up to 1000000000 (got '${!v}')" >&2
    exit 2
  fi
done
if [ "$RUNS" -lt 1 ] || [ "$JOBS" -lt 1 ] || [ "$FRAMES" -lt 600 ]; then
  echo "soak: SOAK_RUNS and SOAK_JOBS must be at least 1 and SOAK_FRAMES at least 600" >&2
  exit 2
fi
if [ ! -x /usr/bin/time ]; then
  echo "soak: /usr/bin/time is missing (Debian package 'time'; scripts/install-deps.sh installs it)" >&2
  exit 1
fi

echo "soak: building the sanitizer build (build-debug/)"
cmake --preset debug >/dev/null
cmake --build --preset debug --target pogovale
GAME=$PWD/build-debug/pogovale
OUT=$PWD/build-debug/soak
rm -rf "$OUT"
mkdir -p "$OUT/jobs" "$OUT/failed"

export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:abort_on_error=0:exitcode=86"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0:exitcode=86"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:exitcode=86"
export ALSOFT_DRIVERS=null

# One game process: seed $1. Leaves jobs/$1.{out,time,rc} and, on failure, its logs in failed/.
one() {
  local seed=$1 dir="$OUT/jobs" rc=0
  nice -n "$NICE" /usr/bin/time -v -o "$dir/$seed.time" \
    "$GAME" --headless --autoplay --stats --log-level warning --frames "$FRAMES" --seed "$seed" \
    --data-dir "$OUT/data/$seed" >"$dir/$seed.out" 2>"$dir/$seed.err" || rc=$?
  if [ "$rc" -ne 0 ] || grep -qE 'Sanitizer|runtime error:' "$dir/$seed.err"; then
    [ "$rc" -ne 0 ] || rc=1
    cp "$dir/$seed.out" "$dir/$seed.err" "$dir/$seed.time" "$OUT/failed/" 2>/dev/null || true
  fi
  echo "$rc" >"$dir/$seed.rc"
  rm -rf "$OUT/data/$seed" "$dir/$seed.err"
}
export -f one
export GAME OUT FRAMES NICE

runs_so_far() {
  cat "$OUT"/jobs/*.out 2>/dev/null | sed -n 's/.*"runs":\([0-9]*\).*/\1/p' | awk '{s += $1} END {print s + 0}'
}

start=$(date +%s.%N)
next=$SEED
played=0
# First guess: a bot run lasts about 1,000 frames (seen: 37 runs in 36,000); later batches
# use the rate measured so far.
per=$(( FRAMES / 1100 > 0 ? FRAMES / 1100 : 1 ))
batch=$(( (RUNS + per - 1) / per ))
processes=0
while [ "$played" -lt "$RUNS" ]; do
  [ "$batch" -ge 1 ] || batch=1
  echo "soak: $batch processes of $FRAMES frames (seeds $next..$((next + batch - 1))), $JOBS at a time"
  seq "$next" "$((next + batch - 1))" | xargs -P "$JOBS" -I{} bash -c 'one {}'
  next=$((next + batch))
  processes=$((processes + batch))
  played=$(runs_so_far)
  if [ "$played" -eq 0 ]; then
    echo "soak: no process reported a run; see $OUT/failed/" >&2
    break
  fi
  # Processes still needed at the rate seen so far, plus a tenth for the spread.
  left=$((RUNS - played))
  batch=$(( (left * processes + played - 1) / played ))
  batch=$(( batch + batch / 10 ))
done
end=$(date +%s.%N)

failed=$(cat "$OUT"/jobs/*.rc | awk '$1 != 0' | wc -l)
reports=$(cat "$OUT"/failed/*.err 2>/dev/null | grep -cE 'ERROR: (Address|Leak)Sanitizer|runtime error:' || true)
frames=$(cat "$OUT"/jobs/*.out | sed -n 's/.*"frames":\([0-9]*\).*/\1/p' | awk '{s += $1} END {print s + 0}')
rss=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$OUT"/jobs/*.time | sort -n)
peak=$(echo "$rss" | tail -1)
median=$(echo "$rss" | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}')
wall=$(awk -v a="$start" -v b="$end" 'BEGIN {printf "%.1f", b - a}')

{
  echo "soak: runs $played (target $RUNS) in $processes processes of $FRAMES frames ($frames frames, $(awk -v f="$frames" 'BEGIN {printf "%.1f", f / 60 / 3600}') simulated hours)"
  echo "soak: errors $failed processes failed, $reports sanitizer reports"
  echo "soak: wall time $wall s with $JOBS processes at a time on $(nproc) cores"
  echo "soak: peak memory per process: max RSS $((peak / 1024)) MiB, median $((median / 1024)) MiB"
} | tee "$OUT/summary.txt"
[ "$failed" -eq 0 ]
