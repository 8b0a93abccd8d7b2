#!/usr/bin/env bash
# The main window in a real window on a virtual display: starts Xvfb and the
# program on a fresh controller, waits for the window, takes a screenshot and
# checks that the window and its three shaded buttons are on it, then closes
# the window with Escape and expects a clean end.
# Usage: screenshot.sh <program> <platform kind> <window caption> <png>
set -euo pipefail
program=$1 kind=$2 caption=$3 png=$4
. "$(dirname "$0")/screen_session.sh"
DISPLAY=$display timeout 20 xdotool search --sync --name "^${caption}\$" >/dev/null
sleep 1
import -display "$display" -window root "$png"

# The dialog's face, and the shaded faces of the three buttons: the system
# colours tinted towards blue, the only pixels on the screen whose blue
# exceeds their red.
count_pixels
[ "$face" -gt 30000 ] || { echo "the main window is not on the screen" >&2; exit 1; }
[ "$shaded" -gt 3000 ] || { echo "the three shaded buttons are not on the screen" >&2; exit 1; }

DISPLAY=$display xdotool search --name "^${caption}\$" windowactivate --sync key Escape 2>/dev/null ||
  DISPLAY=$display xdotool key Escape
expect_end
