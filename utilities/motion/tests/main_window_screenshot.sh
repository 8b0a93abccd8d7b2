#!/usr/bin/env bash
# The main window in a real window on a virtual display: starts Xvfb and the
# program on a fresh controller, waits for the window, takes a screenshot and
# checks that the window, its banner bitmap and its three shaded buttons are
# on it, then closes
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

# The banner bitmap (280 x 112) at the picture static's top left, 78 x 11
# pixels into the client (52 x 7 dialog units): its navy ground fills about
# half of it, its top left pixel among them.
eval "$(DISPLAY=$display xdotool search --name "^${caption}\$" getwindowgeometry --shell)"
left=$((X + 78)) top=$((Y + 11))
navy=$(colour_pixels 'rgb(24,40,88)' -crop "280x112+${left}+${top}" +repage)
corner=$(convert "$png" -format "%[pixel:p{${left},${top}}]" info:)
echo "banner navy pixels: $navy, its top left pixel: $corner"
[ "$navy" -gt 12000 ] && [ "$corner" = "srgb(24,40,88)" ] || { echo "the banner bitmap is not on the screen" >&2; exit 1; }

DISPLAY=$display xdotool search --name "^${caption}\$" windowactivate --sync key Escape 2>/dev/null ||
  DISPLAY=$display xdotool key Escape
expect_end
