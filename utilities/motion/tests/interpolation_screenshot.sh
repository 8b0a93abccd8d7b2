#!/usr/bin/env bash
# The Interpolation Move dialog in a real window on a virtual display, during
# a move: opens the dialog from the main window (Tab twice to the
# Interpolation button, space), chooses X as main and Y as second axis with
# the arrow keys, starts the card's stored line with a click on
# "Interpolation Move" and takes a screenshot while the axes drive, and
# another a moment later: the readouts change between the two, and the
# screen stands still once the move has ended. The program's log of control
# notifications says when the choices and the click have arrived. Then
# closes both windows with Escape and expects a clean end.
# Usage: interpolation_screenshot.sh <program> <platform kind> <main window caption> <png>
set -euo pipefail
program=$1 kind=$2 caption=$3 png=$4
log=$(mktemp)
trap 'rm -f "$log"' EXIT
export TAVRO_UI_LOG=$log
. "$(dirname "$0")/screen_session.sh"
trap 'cleanup; rm -f "$log"' EXIT
shot() { import -display "$display" -window root "$1"; }
differing() { compare -metric AE "$1" "$2" null: 2>&1 || true; }
# Waits (at most 10 s) for the dialog to have received a notification.
await() {
  for _ in $(seq 100); do grep -q "^IDD_INTERPOLATION_MOVE $1 $2\$" "$log" && return; sleep 0.1; done
  echo "the dialog never received $3" >&2
  exit 1
}

DISPLAY=$display timeout 20 xdotool search --sync --name "^${caption}\$" windowfocus --sync key Tab Tab space >/dev/null
window=$(DISPLAY=$display timeout 20 xdotool search --sync --name "^Interpolation Move\$" | head -n1)
DISPLAY=$display xdotool windowfocus --sync "$window"
# The tree holds the focus: past the mode and profile radios to "Main Axis".
DISPLAY=$display xdotool key --delay 100 Tab Tab Tab Down Tab Down
await IDC_SECOND_AXIS 1 "the choice of the second axis"
# A click on "Interpolation Move": its template rectangle (233, 282, 84, 28)
# in the dialog's units, scaled by the window's size in pixels to the
# template's size in units (379 x 330, Selvo 376 x 331).
eval "$(DISPLAY=$display xdotool getwindowgeometry --shell "$window")"
if [ "$kind" = selvo ]; then units_w=376 units_h=331; else units_w=379 units_h=330; fi
DISPLAY=$display xdotool mousemove --window "$window" $((WIDTH * 275 / units_w)) $((HEIGHT * 296 / units_h)) click 1
await IDC_INTERP_MOVE 0 "the click on Interpolation Move"
sleep 0.4
shot "$png"
sleep 0.5
shot "$work/later.png"
moving=$(differing "$png" "$work/later.png")
still=1
for _ in $(seq 20); do
  shot "$work/ended.png"
  sleep 0.5
  shot "$work/still.png"
  still=$(differing "$work/ended.png" "$work/still.png")
  [ "$still" -eq 0 ] && break
done
echo "pixels changed during the move: $moving, after it: $still"

count_pixels
[ "$face" -gt 100000 ] || { echo "the dialog is not on the screen" >&2; exit 1; }
[ "$shaded" -gt 5000 ] || { echo "the shaded buttons are not on the screen" >&2; exit 1; }
[ "$moving" -gt 50 ] || { echo "the readouts did not change: no move is running" >&2; exit 1; }
[ "$still" -eq 0 ] || { echo "the screen still changes 10 s after the start" >&2; exit 1; }

close_windows "Interpolation Move" "$caption"
expect_end
