#!/usr/bin/env bash
# The kit on a real X server: Xvfb, the small host program, and xdotool as the user.
#   1. a click on a menu bar item shows its pop-up below it;
#   2. choosing a menu item raises OnCommandSelected once and closes the pop-up;
#   3. dragging a floating toolbar's right edge to the left reflows it into more rows;
#   4. Ctrl+B, pressed with the mouse over the host form, chooses "Bold" of the floating toolbar
#      and leaves the pointer free for the next click (read by x11_probe, when given).
# Exits 77 (skipped) when Xvfb or xdotool is not installed.
set -u
host_program=$1
probe=${2:-}
. "$(dirname "$0")/../support/x11.sh"
start_xvfb 1024x768

"$host_program" >"$work/host.out" 2>"$work/host.err" &
host_pid=$!
track_pid "$host_pid"
for _ in $(seq 200); do grep -q ready "$work/host.out" 2>/dev/null && break; sleep 0.05; done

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

# The host form takes the keyboard with a click; the mouse stays over it for the shortcut.
click_at 450 500
xdotool key ctrl+b; pause
check "Ctrl+B chooses Bold once" \
  $([ "$(grep -c '^chosen Test/Bold$' "$work/host.out")" = 1 ] && echo 0 || echo 1)
if [ -n "$probe" ]; then
  check "after the shortcut no window of the host holds the pointer" \
    $("$probe" pointer >/dev/null && echo 0 || echo 1)
fi

if ! kill -0 "$host_pid" 2>/dev/null; then
  echo "FAIL: the host program ended early"; cat "$work/host.err"; failures=$((failures + 1))
fi
if [ "$failures" -ne 0 ]; then
  echo "host output:"; cat "$work/host.out"; echo "host errors:"; tail -n 20 "$work/host.err"
  exit 1
fi
echo "all real-display checks passed"
