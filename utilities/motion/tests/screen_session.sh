# Sourced by the screenshot tests: starts a virtual display of its own and the
# program on a fresh controller, and stops both on exit.
# Sets $display and $app; expects $program and $kind.
. "$(dirname "${BASH_SOURCE[0]}")/../../../platform/ui/screen_tests/virtual_display.sh"

DISPLAY=$display TAVRO_STATE=$work/state TAVRO_PLATFORM=$kind "$program" &
app=$!

# The number of pixels of $png in colour $1, after the image operators that
# follow it (a crop, say).
colour_pixels() {
  convert "$png" "${@:2}" -fill black +opaque "$1" -fill white -opaque "$1" -format '%[fx:int(mean*w*h)]' info:
}

# Counts the pixels of the dialog face and the bluish (shaded) pixels of $png.
count_pixels() {
  face=$(colour_pixels 'rgb(212,208,200)')
  shaded=$(convert "$png" -fx 'b > r + 2/255 ? 1 : 0' -format '%[fx:int(mean*w*h)]' info:)
  echo "dialog face pixels: $face, shaded button pixels: $shaded"
}

# Closes the named windows, innermost first, with Escape.
close_windows() {
  for window in "$@"; do
    DISPLAY=$display xdotool search --name "^${window}\$" windowfocus --sync key Escape 2>/dev/null ||
      DISPLAY=$display xdotool key Escape
    sleep 0.5
  done
}

# Waits for the program to end after the last window closed.
expect_end() {
  for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$app" 2>/dev/null; then echo "Escape did not close the window" >&2; exit 1; fi
  wait "$app"
  app=
}
