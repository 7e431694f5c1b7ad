#!/usr/bin/env bash
# The demo editor's windows and input on a real X server (Xvfb, the program itself, xdotool):
#   1. a modal dialog opened from a toolbar that popped up as a menu takes the clicks, and the
#      pop-ups close as it opens;
#   2. after File > Open... with a typed path and Return, the dialog's completion list is gone:
#      the next click reaches the editor's windows;
#   3. with the menu bar dragged into the screen's bottom right-hand corner, the Help menu opens
#      inside the screen (moved left and up until it fits);
#   4. at QT_SCALE_FACTOR=2 the main window and every floating toolbar lie on the screen.
# Exits 77 (skipped) when Xvfb or xdotool is not installed.
set -u
editor=$(realpath "$1")
. "$(dirname "$0")/../support/x11.sh"
start_xvfb 1280x800

export ORRERY_LOG="$work/LOG.TXT"
about="Brackenly Ravelin Orrery SDK Demo"
main="Untitled - Brackenly Orrery Toolbar SDK Demo"

start_editor() {
  (cd "$work" && exec env "$@" "$editor") >"$work/editor.out" 2>"$work/editor.err" &
  editor_pid=$!
  track_pid "$editor_pid"
  wait_for_toolbar "Menu Bar" "the menu bar shows"
  # The splash: OK closes it.
  wait_for "$about" 1
  read -r ax ay aw ah < <(geometry "$about" || echo "0 0 0 0")
  click_at $((ax + 316)) $((ay + 211))
  wait_for "$about" 0
}

stop_editor() {
  kill "$editor_pid" 2>/dev/null
  wait "$editor_pid" 2>/dev/null
  wait_for "Menu Bar" 0
}

# Offsets of items in their windows, as the editor's definitions lay them out.
close_button() { # TITLE: a click on the window's close button
  local x y w h
  read -r x y w h < <(geometry "$1" || echo "0 0 0 0")
  click_at $((x + w - 14)) $((y + 11))
}

start_editor
read -r mx my mw mh < <(geometry "Menu Bar" || echo "0 0 0 0")

# 1. Test 2 closed, then popped up from the Test menu; its About button opens the About box.
close_button "Test 2"
wait_for "Test 2" 0
click_at $((mx + 144)) $((my + 30))
wait_for "Test Menu" 1
read -r tx ty tw th < <(geometry "Test Menu" || echo "0 0 0 0")
xdotool mousemove $((tx + 22)) $((ty + 10)); pause
xdotool mousemove $((tx + 27)) $((ty + 30)); pause
wait_for "Test 2" 1
read -r px py pw ph < <(geometry "Test 2" || echo "0 0 0 0")
xdotool mousemove $((px + pw - 100)) $((py + 23)); pause
click_at $((px + pw - 19)) $((py + 23))
wait_for "$about" 1
check "the About button of the popped-up Test 2 opens the About box" $?
check "the pop-ups closed as it opened" \
  $(geometry "Test 2" >/dev/null || geometry "Test Menu" >/dev/null && echo 1 || echo 0)
read -r ax ay aw ah < <(geometry "$about" || echo "0 0 0 0")
click_at $((ax + 316)) $((ay + 211))
wait_for "$about" 0
check "a click on its OK closes it" $?

# 2. Two documents whose names complete from "le"; a path typed while the list shows, Return.
printf '{\\rtf1\\ansi hello}' >"$work/letter.rtf"
printf '{\\rtf1\\ansi hi}' >"$work/lemon.rtf"
click_at $((mx + 14)) $((my + 30))
wait_for "File Menu" 1
read -r fx fy fw fh < <(geometry "File Menu" || echo "0 0 0 0")
# Open... is the second item, 19 px below the first.
click_at $((fx + 30)) $((fy + 31))
wait_for "Open" 1
check "File > Open... shows the open dialog" $?
# Typing starts once the dialog has the keyboard (its name field takes the focus as it shows).
wait_for_focus "Open"
check "the open dialog takes the keyboard" $?
sleep 0.5
xdotool type --delay 20 "$work/le"; sleep 0.5
xdotool type --delay 20 "tter.rtf"; sleep 0.4
xdotool key Return
wait_for "letter.rtf - Brackenly Orrery Toolbar SDK Demo" 1
check "Return opens the typed file" $?
click_at $((mx + 14)) $((my + 30))
wait_for "File Menu" 1
check "the next click reaches the menu bar (no completion list swallows it)" $?
click_at $((mx + 14)) $((my + 30))
wait_for "File Menu" 0

# 3. The menu bar dragged by its caption until its right edge meets the screen's, at the bottom.
screen_w=1280
screen_h=800
inside_screen() { # TITLE: 0 when the window lies wholly on the screen
  local x y w h
  read -r x y w h < <(geometry "$1" || echo "-1 -1 0 0")
  [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le $screen_w ] && [ $((y + h)) -le $screen_h ]
}
read -r mx my mw mh < <(geometry "Menu Bar" || echo "0 0 0 0")
grab_x=$((mx + 60))
grab_y=$((my + 10))
dx=$((screen_w - mw - mx))
dy=$((screen_h - mh - my))
xdotool mousemove "$grab_x" "$grab_y"; pause
xdotool mousemove $((grab_x + 1)) "$grab_y"; pause
xdotool mousedown 1; pause
for step in 1 2 3 4 5 6 7 8; do
  xdotool mousemove $((grab_x + 1 + dx * step / 8)) $((grab_y + dy * step / 8)); sleep 0.05
done
xdotool mouseup 1; pause
read -r mx my mw mh < <(geometry "Menu Bar" || echo "0 0 0 0")
check "the menu bar was dragged into the corner (at $mx,$my)" \
  $([ $((mx + mw)) -ge $((screen_w - 2)) ] && [ $((my + mh)) -ge $((screen_h - 2)) ] && echo 0 || echo 1)
# Help is the menu bar's last item.
click_at $((mx + mw - 21)) $((my + 30))
wait_for "Help Menu" 1
read -r hx hy hw hh < <(geometry "Help Menu" || echo "0 0 0 0")
inside_screen "Help Menu"
check "the Help menu opens inside the screen (at $hx,$hy, ${hw}x${hh})" $?
stop_editor

# 4. A scale factor of 2 halves the screen; the stored positions are for a large one.
start_editor QT_SCALE_FACTOR=2
for title in "$main" "Menu Bar" "Edit Menu" "Formatting" "Test 1" "Test 2" "File"; do
  where=$(geometry "$title")
  inside_screen "$title"
  check "at scale 2, \"$title\" lies on the screen ($where)" $?
done

if ! kill -0 "$editor_pid" 2>/dev/null; then
  echo "FAIL: the editor ended early"; failures=$((failures + 1))
fi
if [ "$failures" -ne 0 ]; then
  echo "editor errors:"; tail -n 20 "$work/editor.err"
  exit 1
fi
echo "all real-display checks of windows and input passed"
