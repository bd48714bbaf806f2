#!/usr/bin/env bash
# Builds the fuzz preset (clang-14, libFuzzer, ASan/UBSan) and runs each fuzz target for
# FUZZ_SECONDS under nice, then prints executions and crashes per target.
#
#   FUZZ_SECONDS=60     seconds per target
#   FUZZ_TARGETS="a b"  targets to run (default: every tests/fuzz/*_fuzz.cpp)
#   FUZZ_JOBS=1         targets run side by side (each uses one core)
#
# New inputs go to build-fuzz/fuzz-work/<name>/corpus (the committed seed corpus in
# tests/fuzz/corpus/<name> is read, never written); crashing inputs to .../artifacts.
# Exit code 1 when any target crashed.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-60}
jobs=${FUZZ_JOBS:-1}
targets=${FUZZ_TARGETS:-$(for f in tests/fuzz/*_fuzz.cpp; do basename "$f" _fuzz.cpp; done)}

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "${JOBS:-6}"

run_one() {
  local name=$1 work=build-fuzz/fuzz-work/$1
  mkdir -p "$work/corpus" "$work/artifacts"
  # close_fd_mask=3: the loaders log every rejected input; sanitizer reports still show.
  nice -n 19 build-fuzz/fuzz/fuzz_"$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -close_fd_mask=3 \
    -print_final_stats=1 -artifact_prefix="$work/artifacts/" "$work/corpus" "tests/fuzz/corpus/$name" \
    >"$work/log.txt" 2>&1 || true
}

running=0
for name in $targets; do
  if [[ ! -x build-fuzz/fuzz/fuzz_$name ]]; then
    echo "no fuzz target named $name" >&2
    exit 2
  fi
  rm -rf "build-fuzz/fuzz-work/$name/artifacts"
  run_one "$name" &
  running=$((running + 1))
  if ((running >= jobs)); then
    wait -n
    running=$((running - 1))
  fi
done
wait

failed=0
printf '%-22s %14s %8s\n' target executions crashes
for name in $targets; do
  work=build-fuzz/fuzz-work/$name
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log.txt" | tail -1)
  crashes=$(find "$work/artifacts" -type f | wc -l)
  printf '%-22s %14s %8s\n' "$name" "${execs:-?}" "$crashes"
  if ((crashes > 0)) || [[ -z "$execs" ]]; then
    failed=1
    find "$work/artifacts" -type f -printf '  %p\n'
    [[ -z "$execs" ]] && echo "  (no final stats: see $work/log.txt)"
  fi
done
exit $failed
