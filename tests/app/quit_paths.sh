#!/usr/bin/env bash
# Every way out of the game goes through the quit routine, which writes the save file
# before the process ends: the end of a --frames run, SIGTERM and SIGINT (acted on by the
# frame loop, not in the signal handler). Usage: quit_paths.sh <pogovale> <scratch dir>
set -u
game=$1
scratch=$2
fail=0
rm -rf "$scratch"
mkdir -p "$scratch"

check() {  # name, exit code, expected code, data dir, log file
  local name=$1 rc=$2 want=$3 dir=$4 log=$5
  if [[ $rc -ne $want ]]; then echo "$name: exit code $rc, expected $want"; fail=1; fi
  if [[ ! -s "$dir/save_data" ]]; then echo "$name: no save file in $dir"; fail=1; fi
  if ! grep -q "\[Initialiser\]: Progress saved; quitting." "$log"; then
    echo "$name: the quit routine did not run"; cat "$log"; fail=1
  fi
}

# The end of a --frames run (past the logo, so the save is loaded).
"$game" --headless --frames 400 --data-dir "$scratch/frames" 2>"$scratch/frames.log"
check frames $? 0 "$scratch/frames" "$scratch/frames.log"

# A signal while the game plays (headless without --frames runs until it is stopped).
for sig in TERM INT; do
  dir="$scratch/$sig"
  "$game" --headless --autoplay --data-dir "$dir" 2>"$scratch/$sig.log" &
  pid=$!
  # Wait until start-up has loaded the save (a signal during the logo has nothing to save).
  for _ in $(seq 1 100); do
    grep -q "Save is loaded" "$scratch/$sig.log" 2>/dev/null && break
    sleep 0.05
  done
  sleep 0.2
  kill -s "$sig" "$pid"
  wait "$pid"
  check "SIG$sig" $? 0 "$dir" "$scratch/$sig.log"
done

exit $fail
