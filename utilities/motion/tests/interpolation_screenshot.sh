#!/usr/bin/env bash
# The Interpolation Move dialog in a real window on a virtual display, during
# a move: opens the dialog from the main window (Tab twice to the
# Interpolation button, space), chooses X as main and Y as second axis with
# the arrow keys, starts the card's stored line with a click on
# "Interpolation Move" and takes a screenshot while the axes drive,
# and another a moment later. The readouts change between the two; after the
# move's end two screenshots are alike. Then closes both windows with Escape
# and expects a clean end.
# Usage: interpolation_screenshot.sh <program> <platform kind> <main window caption> <png>
set -euo pipefail
program=$1 kind=$2 caption=$3 png=$4
. "$(dirname "$0")/screen_session.sh"
shot() { import -display "$display" -window root "$1"; }
differing() { compare -metric AE "$1" "$2" null: 2>&1 || true; }

DISPLAY=$display timeout 20 xdotool search --sync --name "^${caption}\$" windowfocus --sync key Tab Tab space >/dev/null
DISPLAY=$display timeout 20 xdotool search --sync --name "^Interpolation Move\$" windowfocus --sync >/dev/null
sleep 0.5
# The tree holds the focus: past the mode and profile radios to "Main Axis".
DISPLAY=$display xdotool key --delay 100 Tab Tab Tab Down Tab Down
sleep 0.3
# A click on "Interpolation Move": its template rectangle (233, 282, 84, 28)
# in the dialog's units, scaled by the window's size in pixels to the
# template's size in units (379 x 330, Selvo 376 x 331).
window=$(DISPLAY=$display xdotool search --name "^Interpolation Move\$" | head -n1)
eval "$(DISPLAY=$display xdotool getwindowgeometry --shell "$window")"
if [ "$kind" = selvo ]; then units_w=376 units_h=331; else units_w=379 units_h=330; fi
DISPLAY=$display xdotool mousemove --window "$window" $((WIDTH * 275 / units_w)) $((HEIGHT * 296 / units_h)) click 1
sleep 0.4
shot "$png"
sleep 0.5
shot "$work/later.png"
moving=$(differing "$png" "$work/later.png")
sleep 4
shot "$work/ended.png"
sleep 0.5
shot "$work/still.png"
still=$(differing "$work/ended.png" "$work/still.png")
echo "pixels changed during the move: $moving, after it: $still"

count_pixels
[ "$face" -gt 100000 ] || { echo "the dialog is not on the screen" >&2; exit 1; }
[ "$shaded" -gt 5000 ] || { echo "the shaded buttons are not on the screen" >&2; exit 1; }
[ "$moving" -gt 50 ] || { echo "the readouts did not change: no move is running" >&2; exit 1; }
[ "$still" -eq 0 ] || { echo "the screen still changes after the move's end" >&2; exit 1; }

for window in "Interpolation Move" "$caption"; do
  DISPLAY=$display xdotool search --name "^${window}\$" windowfocus --sync key Escape 2>/dev/null ||
    DISPLAY=$display xdotool key Escape
  sleep 0.5
done
expect_end
