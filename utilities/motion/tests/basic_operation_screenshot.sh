#!/usr/bin/env bash
# The Basic Operation dialog in a real window on a virtual display, on a rig
# whose X axis rests on its home and near-home switches and past its limit -
# switch: opens the dialog from the main window (Tab to the Basic Operation
# button, space), lets the poll light the lamps, takes a screenshot and checks
# that the dialog, its shaded buttons and the lit red, amber and green lamps
# are on it, then closes both windows with Escape and expects a clean end.
# Usage: basic_operation_screenshot.sh <program> <platform kind> <main window caption> <png>
set -euo pipefail
program=$1 kind=$2 caption=$3 png=$4
rig=$(mktemp)
trap 'rm -f "$rig"' EXIT
printf 'platform = "%s"\n[slot.1]\nmodule = "tavrof"\n[slot.1.x]\nhome = 0\nnear_home = 0\nlimit_negative = 0\n' \
  "$kind" > "$rig"
export TAVRO_RIG=$rig
. "$(dirname "$0")/screen_session.sh"
trap 'cleanup; rm -f "$rig"' EXIT
DISPLAY=$display timeout 20 xdotool search --sync --name "^${caption}\$" windowfocus --sync key Tab space >/dev/null
DISPLAY=$display timeout 20 xdotool search --sync --name "^Basic Operation\$" >/dev/null
sleep 1
import -display "$display" -window root "$png"

count_pixels
red=$(colour_pixels 'rgb(230,0,0)') amber=$(colour_pixels 'rgb(255,176,0)') green=$(colour_pixels 'rgb(0,220,0)')
echo "lit lamp pixels: red $red, amber $amber, green $green"
[ "$face" -gt 100000 ] || { echo "the dialog is not on the screen" >&2; exit 1; }
[ "$shaded" -gt 5000 ] || { echo "the shaded buttons are not on the screen" >&2; exit 1; }
[ "$red" -gt 100 ] || { echo "the LMT- lamp is not lit" >&2; exit 1; }
[ "$amber" -gt 100 ] || { echo "the ORG lamp is not lit" >&2; exit 1; }
[ "$green" -gt 100 ] || { echo "the NORG lamp is not lit" >&2; exit 1; }

close_windows "Basic Operation" "$caption"
expect_end
