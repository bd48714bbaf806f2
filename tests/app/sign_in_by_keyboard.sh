#!/usr/bin/env bash
# A first start with nobody named on the command line asks for the player's name: the
# window's keyboard types it into the dialog (SDL's text input, as a player types), Enter
# confirms, and the account is made with the trimmed name. Runs the game in a window on a
# virtual display and types with xdotool (plain letters: xdotool types other characters
# through a keymap it changes on the fly, which the game may read too late).
# Usage: sign_in_by_keyboard.sh <pogovale> <scratch dir>
# Exit 77 (skipped) when there is no virtual display or xdotool.
set -u
if [[ "${1:-}" != "--inner" ]]; then
  game=$1
  scratch=$2
  command -v xvfb-run >/dev/null && command -v xdotool >/dev/null || { echo "no xvfb-run or xdotool"; exit 77; }
  rm -rf "$scratch"
  mkdir -p "$scratch"
  exec xvfb-run -a -s "-screen 0 1280x720x24" bash "$0" --inner "$game" "$scratch"
fi
# On the virtual display.
game=$2
scratch=$3
log="$scratch/game.log"
"$game" --data-dir "$scratch/data" --frames 6000 2>"$log" >/dev/null &
pid=$!
stop() { kill -s TERM "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; }

# The silent sign-in finds no account: the dialog is up from the next frame.
for _ in $(seq 1 300); do
  grep -q "Faild Connect to Google Play Game" "$log" 2>/dev/null && break
  sleep 0.1
done
if ! grep -q "Faild Connect to Google Play Game" "$log"; then
  echo "the interactive sign-in never started"; cat "$log"; stop; exit 1
fi
sleep 0.5
xdotool type --delay 40 "  kim lee  "
xdotool key BackSpace
sleep 0.3
xdotool key Return

account="$scratch/data/cloud/account.json"
for _ in $(seq 1 200); do
  [[ -s "$account" ]] && break
  sleep 0.1
done
stop
if ! grep -q '"name":"kim lee"' "$account" 2>/dev/null; then
  echo "no account named \"kim lee\":"; cat "$account" 2>/dev/null; cat "$log"; exit 1
fi
grep -q 'signed in as "kim lee"' "$log" || { echo "not signed in"; cat "$log"; exit 1; }
echo "signed in as kim lee by keyboard"
