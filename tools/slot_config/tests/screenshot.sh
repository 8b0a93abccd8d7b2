#!/usr/bin/env bash
# Cadrel in a real window on a virtual display, on a fresh Brano CE 6
# controller with a TavroF whose driver is loaded (slot 3), a TavroF and a
# QuemoF without keys (slots 1 and 2) and empty slots: the screenshot shows
# the pictures of those rows; then "Add Reg" of slot 1 and "Update
# Registries" are clicked, and the next screenshot shows slot 1's key present
# without a loaded driver; Escape ends the program, whose registry then holds
# the key.
# Usage: screenshot.sh <program> <png prefix>
set -euo pipefail
program=$1 png=$2
. "$(dirname "$0")/../../../platform/ui/screen_tests/virtual_display.sh"

cat >"$work/rig.toml" <<RIG
platform = "brano-ce6"
[slot.1]
module = "tavrof"
registered = false
[slot.2]
module = "quemof"
[slot.3]
module = "tavrof"
registered = true
RIG

DISPLAY=$display TAVRO_STATE=$work/state TAVRO_RIG=$work/rig.toml "$program" &
app=$!
window=$(DISPLAY=$display timeout 20 xdotool search --sync --name '^Tavro/Quemo Configuration Tool$' | head -1)

# The pixels of one colour of the slot pictures.
count() {
  convert "$1" -fill black +opaque "$2" -fill white -opaque "$2" -format '%[fx:int(mean*w*h)]' info:
}
check_mark='rgb(0,200,0)' exclamation='rgb(255,160,0)' question='rgb(0,64,224)' cross='rgb(224,0,0)'

# Takes the screenshot $1 until it has pixels of colour $2 (the window may
# still be drawing), for at most ten seconds.
shoot_until() {
  for _ in $(seq 20); do
    import -display "$display" -window root "$1"
    [ "$(count "$1" "$2")" -gt 0 ] && return
    sleep 0.5
  done
}

shoot_until "$png-opened.png" "$cross"
checks=$(count "$png-opened.png" "$check_mark")
exclamations=$(count "$png-opened.png" "$exclamation")
questions=$(count "$png-opened.png" "$question")
crosses=$(count "$png-opened.png" "$cross")
echo "opened: check marks $checks, exclamation marks $exclamations, question marks $questions, crosses $crosses"
[ "$checks" -gt 0 ] || { echo "no loaded driver's picture" >&2; exit 1; }
[ "$exclamations" -eq 0 ] || { echo "a key without its driver shows, but none was written" >&2; exit 1; }
# Slot 0 and the two slots without keys; four empty slots.
[ "$questions" -gt 2 ] && [ "$crosses" -gt "$questions" ] || { echo "the rows' pictures are missing" >&2; exit 1; }

# A window without a window manager sits where the dialog asked: centred on
# the 1024 x 768 screen. Dialog units to pixels: x 6/4, y 13/8.
at() {
  local x=$(( $1 * 6 / 4 )) y=$(( $2 * 13 / 8 ))
  echo "$(( (1024 - 313 * 6 / 4) / 2 + x )) $(( (768 - 257 * 13 / 8) / 2 + y ))"
}
# The tree's rows stand level with the rows of boxes: the crosses of slots 4
# to 7 lie as far apart as the box rows 4 and 7 (113 and 153) and end within
# row 7's boxes (153 to 167).
read -r _ span _ top < <(convert "$png-opened.png" -fill black +opaque "$cross" -fill white -opaque "$cross" \
  -trim -format '%w %h %X %Y\n' info:)
top=${top#+}
read -r _ row4 < <(at 0 113)
read -r _ row7 < <(at 0 153)
read -r _ row7_end < <(at 0 167)
echo "crosses from y $top over $span pixels; box rows 4 and 7 at $row4 and $row7"
[ "$span" -ge $(( row7 - row4 )) ] && [ $(( top + span )) -le $(( row7_end + 2 )) ] \
  || { echo "the tree's rows are not level with their boxes" >&2; exit 1; }

DISPLAY=$display xdotool mousemove $(at 209 82) click 1    # "Add Reg" of slot 1
sleep 0.5
DISPLAY=$display xdotool mousemove $(at 243 187) click 1   # "Update Registries"
shoot_until "$png-updated.png" "$exclamation"
exclamations=$(count "$png-updated.png" "$exclamation")
echo "updated: exclamation marks $exclamations"
[ "$exclamations" -gt 0 ] || { echo "slot 1's new key does not show" >&2; exit 1; }

DISPLAY=$display xdotool key --window "$window" Escape 2>/dev/null || DISPLAY=$display xdotool key Escape
for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$app" 2>/dev/null; then echo "Escape did not close the window" >&2; exit 1; fi
wait "$app"
app=
grep -q 'ZEV2' "$work/state/registry.txt" || { echo "the key is not in the saved registry" >&2; exit 1; }
