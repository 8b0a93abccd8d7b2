#!/usr/bin/env bash
# The Axis Configuration dialog in a real window on a virtual display: starts
# Xvfb and the program on a fresh controller, opens the dialog from the main
# window with the space bar on the focused Configuration button, takes a
# screenshot and checks that the dialog and its six shaded buttons are on it,
# then closes both windows with Escape and expects a clean end.
# Usage: axis_config_screenshot.sh <program> <platform kind> <main window caption> <png>
set -euo pipefail
program=$1 kind=$2 caption=$3 png=$4
. "$(dirname "$0")/screen_session.sh"
DISPLAY=$display timeout 20 xdotool search --sync --name "^${caption}\$" windowfocus --sync key space >/dev/null
DISPLAY=$display timeout 20 xdotool search --sync --name "^Axis Configuration\$" >/dev/null
sleep 1
import -display "$display" -window root "$png"

count_pixels
[ "$face" -gt 100000 ] || { echo "the dialog is not on the screen" >&2; exit 1; }
[ "$shaded" -gt 5000 ] || { echo "the six shaded buttons are not on the screen" >&2; exit 1; }

close_windows "Axis Configuration" "$caption"
expect_end
