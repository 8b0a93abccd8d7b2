#!/usr/bin/env bash
# Runs a benchmark that draws into real windows on a virtual display of its
# own (Xvfb picks a free display number), and stops the display after it.
# Usage: bench/run_on_xvfb.sh build/bin/bench_ui_tick_window [benchmark options]
set -euo pipefail
command -v Xvfb >/dev/null || { echo "Xvfb is missing (scripts/setup installs it)" >&2; exit 1; }
work=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" >/dev/null 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
DISPLAY=":$(head -n1 "$work/display")" "$@"
