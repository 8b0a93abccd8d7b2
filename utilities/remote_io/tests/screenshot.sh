#!/usr/bin/env bash
# Vorpan in a real window on a virtual display: starts Xvfb and the program on
# a fresh controller whose first card has a pattern on input group SA15,
# chooses that group from the keyboard (Tab to the input-group list, Up from
# "None"), takes a screenshot and checks that lit and unlit lamps are on it,
# then closes the window with Escape and expects a clean end.
# Usage: screenshot.sh <program> <platform kind> <window caption> <png>
set -euo pipefail
program=$1 kind=$2 caption=$3 png=$4
. "$(dirname "$0")/../../../platform/ui/screen_tests/virtual_display.sh"

# Group SA15 of the card in slot 1: ten of its sixteen inputs on.
cat >"$work/rig.toml" <<RIG
platform = "$kind"
[slot.1]
module = "tavrof"
vorbus_inputs = [0, 0, 0, 0, 0, 0, 0, 0xF0F3]
[slot.2]
module = "tavrof"
RIG

DISPLAY=$display TAVRO_STATE=$work/state TAVRO_RIG=$work/rig.toml "$program" &
app=$!
window=$(DISPLAY=$display timeout 20 xdotool search --sync --name "^${caption}\$" | head -1)
sleep 1
DISPLAY=$display xdotool windowactivate --sync "$window" 2>/dev/null || true
DISPLAY=$display xdotool key --window "$window" Tab Up

# The lamps' faces: the lit green and the unlit dark green of their icons.
# The screen is taken again (for at most ten seconds) until the chosen group's
# word shows, as a loaded machine may take a while to draw the first tick.
count() {
  convert "$png" -fill black +opaque "$1" -fill white -opaque "$1" -format '%[fx:int(mean*w*h)]' info:
}
for _ in $(seq 20); do
  import -display "$display" -window root "$png"
  lit=$(count 'rgb(40,220,60)')
  unlit=$(count 'rgb(48,72,52)')
  [ "$lit" -gt 500 ] && [ "$unlit" -gt 200 ] && [ "$lit" -gt "$unlit" ] && break
  sleep 0.5
done
echo "lit lamp pixels: $lit, unlit lamp pixels: $unlit"
[ "$lit" -gt 500 ] || { echo "no lit lamps are on the screen" >&2; exit 1; }
[ "$unlit" -gt 200 ] || { echo "no unlit lamps are on the screen" >&2; exit 1; }
[ "$lit" -gt "$unlit" ] || { echo "fewer lit than unlit lamps: the input word is not shown" >&2; exit 1; }

DISPLAY=$display xdotool key --window "$window" Escape 2>/dev/null || DISPLAY=$display xdotool key Escape
for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$app" 2>/dev/null; then echo "Escape did not close the window" >&2; exit 1; fi
wait "$app"
app=
