#!/usr/bin/env bash
# Measures rendered sounds (make sounds) with sox: per file its length, peak, RMS, loudest
# 50 ms and DC offset, and flags a peak above -1 dBFS or an offset above 0.001.
# Skips (exit 0) when sox is not installed; exits 1 when a file fails a check.
set -euo pipefail
dir=${1:-build/sounds}
if ! command -v sox >/dev/null 2>&1; then
  echo "measure-sounds: sox is not installed (apt-get install sox); skipping"
  exit 0
fi
shopt -s nullglob
files=("$dir"/*.wav)
if [ ${#files[@]} -eq 0 ]; then
  echo "measure-sounds: no WAV files in $dir (run build/tools/render_sounds $dir)" >&2
  exit 1
fi
bad=0
printf '%-22s %9s %9s %9s %9s %10s\n' file length peak rms rms50ms dc
for f in "${files[@]}"; do
  stats=$(sox "$f" -n stats 2>&1)
  get() { awk -v k="$1" 'index($0, k) == 1 { print $NF }' <<<"$stats"; }
  peak=$(get "Pk lev dB"); rms=$(get "RMS lev dB"); rmspk=$(get "RMS Pk dB"); dc=$(get "DC offset")
  len=$(get "Length s")
  flag=""
  awk -v p="$peak" 'BEGIN { exit !(p > -1.0) }' && flag="$flag peak>-1dBFS"
  awk -v d="$dc" 'BEGIN { exit !((d < 0 ? -d : d) > 0.001) }' && flag="$flag dc"
  printf '%-22s %8ss %9s %9s %9s %10s%s\n' "$(basename "$f" .wav)" "$len" "$peak" "$rms" "$rmspk" "$dc" "$flag"
  [ -n "$flag" ] && bad=1
done
exit $bad
