# Sourced by the screenshot tests: checks the tools, starts Xvfb on a display
# of its own and the program on a fresh controller, and stops both on exit.
# Sets $display and $app; expects $program and $kind.
for tool in Xvfb xdotool import convert; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/setup installs it)" >&2; exit 1; }
done
work=$(mktemp -d)
cleanup() {
  [ -n "${app:-}" ] && kill "$app" 2>/dev/null || true
  [ -n "${server:-}" ] && kill "$server" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
# Xvfb picks a free display and writes its number, so that sessions running
# at once never share one.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
server=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
display=":$(head -n1 "$work/display")"
[ "$display" != ":" ] || { echo "Xvfb did not start" >&2; exit 1; }

DISPLAY=$display TAVRO_STATE=$work/state TAVRO_PLATFORM=$kind "$program" &
app=$!

# Counts the pixels of the dialog face and the bluish (shaded) pixels of $png.
count_pixels() {
  face=$(convert "$png" -fill black +opaque 'rgb(212,208,200)' -fill white -opaque 'rgb(212,208,200)' \
    -format '%[fx:int(mean*w*h)]' info:)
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
