#!/usr/bin/env bash
# The kit on a real X server: Xvfb, the small host program, and xdotool as the user.
#   1. a click on a menu bar item shows its pop-up below it;
#   2. choosing a menu item raises OnCommandSelected once and closes the pop-up;
#   3. dragging a floating toolbar's right edge to the left reflows it into more rows.
# Exits 77 (skipped) when Xvfb or xdotool is not installed.
set -u
host_program=$1
for tool in Xvfb xdotool; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool is not installed (scripts/setup-deps.sh installs xvfb and xdotool)"
    exit 77
  fi
done

work=$(mktemp -d)
xvfb_pid=""
host_pid=""
cleanup() {
  [ -n "$host_pid" ] && kill "$host_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# A free display number, chosen by the server itself.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
if [ ! -s "$work/display" ]; then
  echo "FAIL: Xvfb did not start"; cat "$work/xvfb.log"; exit 1
fi
export DISPLAY=":$(cat "$work/display")"
export QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY

"$host_program" >"$work/host.out" 2>"$work/host.err" &
host_pid=$!
for _ in $(seq 200); do grep -q ready "$work/host.out" 2>/dev/null && break; sleep 0.05; done

failures=0
check() { # name, condition result
  if [ "$2" = 0 ]; then echo "ok: $1"; else echo "FAIL: $1"; failures=$((failures + 1)); fi
}
# Visible window by exact title, its geometry as X Y W H.
geometry() {
  local id
  id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1)
  [ -z "$id" ] && return 1
  xdotool getwindowgeometry --shell "$id" | awk -F= '/^X=/{x=$2}/^Y=/{y=$2}/^WIDTH=/{w=$2}/^HEIGHT=/{h=$2}END{print x, y, w, h}'
}
wait_for() { # title, present (1) or absent (0)
  for _ in $(seq 60); do
    if geometry "$1" >/dev/null; then [ "$2" = 1 ] && return 0; else [ "$2" = 0 ] && return 0; fi
    sleep 0.05
  done
  return 1
}
pause() { sleep 0.15; }

wait_for "Main Menu" 1
read -r mx my mw mh < <(geometry "Main Menu")
# The first item of a titled menu bar starts at (7, 22) in its window.
xdotool mousemove $((mx + 12)) $((my + 30)); pause
xdotool mousemove $((mx + 13)) $((my + 31)); pause
xdotool click 1; pause
wait_for "File Menu" 1
read -r fx fy fw fh < <(geometry "File Menu" || echo "0 0 0 0")
check "a click on the menu bar's File shows File Menu" $([ "$fw" -gt 0 ] && echo 0 || echo 1)
check "File Menu opens below the item (at $fx,$fy)" \
  $([ "$fx" -eq $((mx + 7)) ] && [ "$fy" -eq $((my + 22 + 19)) ] && echo 0 || echo 1)

# The first item of a pop-up menu starts at (4, 5).
xdotool mousemove $((fx + 20)) $((fy + 12)); pause
xdotool mousemove $((fx + 21)) $((fy + 13)); pause
xdotool mousemove $((fx + 22)) $((fy + 13)); pause
xdotool click 1; pause
wait_for "File Menu" 0
check "choosing Open closes File Menu" $(geometry "File Menu" >/dev/null && echo 1 || echo 0)
check "OnCommandSelected was raised once for Open" \
  $([ "$(grep -c '^chosen Test/Open$' "$work/host.out")" = 1 ] && [ "$(grep -c '^chosen' "$work/host.out")" = 1 ] && echo 0 || echo 1)

read -r tx ty tw th < <(geometry "Formatting")
edge_x=$((tx + tw - 1))
edge_y=$((ty + 30))
xdotool mousemove "$edge_x" "$edge_y"; pause
xdotool mousedown 1; pause
for step in 1 2 3 4 5 6 7 8; do
  xdotool mousemove $((edge_x - step * tw / 16)) "$edge_y"; sleep 0.05
done
xdotool mouseup 1; pause
read -r tx2 ty2 tw2 th2 < <(geometry "Formatting")
check "dragging the right edge reflows Formatting into more rows (${tw}x${th} -> ${tw2}x${th2})" \
  $([ "$th2" -gt "$th" ] && [ "$tw2" -lt "$tw" ] && [ "$tx2" -eq "$tx" ] && echo 0 || echo 1)

if ! kill -0 "$host_pid" 2>/dev/null; then
  echo "FAIL: the host program ended early"; cat "$work/host.err"; failures=$((failures + 1))
fi
if [ "$failures" -ne 0 ]; then
  echo "host output:"; cat "$work/host.out"; echo "host errors:"; tail -n 20 "$work/host.err"
  exit 1
fi
echo "all real-display checks passed"
