#!/usr/bin/env bash
# The main window in a real window on a virtual display: starts Xvfb and the
# program on a fresh controller, waits for the window, takes a screenshot and
# checks that the window and its three shaded buttons are on it, then closes
# the window with Escape and expects a clean end.
# Usage: screenshot.sh <program> <platform kind> <window caption> <png>
set -euo pipefail
program=$1 kind=$2 caption=$3 png=$4
for tool in Xvfb xdotool import convert; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/setup installs it)" >&2; exit 1; }
done
work=$(mktemp -d)
display=":$(( 90 + RANDOM % 400 ))"
cleanup() {
  [ -n "${app:-}" ] && kill "$app" 2>/dev/null || true
  [ -n "${server:-}" ] && kill "$server" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
server=$!
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done

DISPLAY=$display TAVRO_STATE=$work/state TAVRO_PLATFORM=$kind "$program" &
app=$!
DISPLAY=$display timeout 20 xdotool search --sync --name "^${caption}\$" >/dev/null
sleep 1
import -display "$display" -window root "$png"

# The dialog's face, and the shaded faces of the three buttons: the system
# colours tinted towards blue, the only pixels on the screen whose blue
# exceeds their red.
face=$(convert "$png" -fill black +opaque 'rgb(212,208,200)' -fill white -opaque 'rgb(212,208,200)' \
  -format '%[fx:int(mean*w*h)]' info:)
shaded=$(convert "$png" -fx 'b > r + 2/255 ? 1 : 0' -format '%[fx:int(mean*w*h)]' info:)
echo "dialog face pixels: $face, shaded button pixels: $shaded"
[ "$face" -gt 30000 ] || { echo "the main window is not on the screen" >&2; exit 1; }
[ "$shaded" -gt 3000 ] || { echo "the three shaded buttons are not on the screen" >&2; exit 1; }

DISPLAY=$display xdotool search --name "^${caption}\$" windowactivate --sync key Escape 2>/dev/null ||
  DISPLAY=$display xdotool key Escape
for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$app" 2>/dev/null; then echo "Escape did not close the window" >&2; exit 1; fi
wait "$app"
app=
