#!/usr/bin/env bash
# Docking in the demo editor on a real X server: Xvfb, the program itself, xdotool as the
# user dragging with the mouse, and x11_probe reading the screen.
#   1. "Formatting" dragged by its caption into the top area: its window disappears and the
#      text control moves down by the area's row;
#   2. with "File" docked beside it, "Formatting" dragged by its grab handle to a second row:
#      the text moves down by another row;
#   3. dragged out by its grab handle: its window shows up with the cursor 6 px into its
#      caption at the same relative place along it, and the text moves back up;
#   4. into the left area: it lies top to bottom and the text moves right; and back out;
#   5. hovering a docked toolbar leaves the pointer free for other applications.
# Exits 77 (skipped) when Xvfb or xdotool is not installed.
set -u
editor=$1
probe=$2
. "$(dirname "$0")/../support/x11.sh"
start_xvfb 1280x1024

export ORRERY_LOG="$work/LOG.TXT"

(cd "$work" && exec "$editor") >"$work/editor.out" 2>"$work/editor.err" &
editor_pid=$!
track_pid "$editor_pid"

main="Untitled - Brackenly Orrery Toolbar SDK Demo"
wait_for "$main" 1
check "the main window shows" $?
wait_for_toolbar "Formatting" "the Formatting toolbar shows"
let_splash_go

read -r mx my mw mh < <(geometry "$main" || echo "0 0 0 0")
# Where the text control begins: the first five white pixels in a row, looked for down a
# column near the form's right edge (docked toolbars draw white lines one pixel thin).
text_top() { "$probe" white-run row $((mx + mw - 60)) "$my" $((my + 200)) 5; }
text_left() { "$probe" white-run column $((my + mh - 120)) "$mx" $((mx + 200)) 5; }

top0=$(text_top)
check "the text begins below the ruler ($top0 = $((my + 29)))" $([ "$top0" = $((my + 29)) ] && echo 0 || echo 1)

# 1. Formatting by its caption into the top area, near its left end.
read -r fx fy fw fh < <(geometry "Formatting" || echo "0 0 0 0")
drag $((fx + 60)) $((fy + 10)) $((fx + 60)) $((my + 60)) $((mx + 30)) $((my + 30)) $((mx + 30)) $((my + 10))
wait_for "Formatting" 0
check "Formatting docks: its window disappears" $?
top1=$(text_top)
check "the text moves down by a row ($top1 = $((my + 26 + 29)))" $([ "$top1" = $((my + 26 + 29)) ] && echo 0 || echo 1)

# 2. File joins its row; then Formatting by its grab handle to a second row.
read -r bx by bw bh < <(geometry "File" || echo "0 0 0 0")
drag $((bx + 40)) $((by + 10)) $((bx + 40)) $((my + 60)) $((mx + mw - 40)) $((my + 18))
wait_for "File" 0
check "File docks beside it" $?
check "in the same row" $([ "$(text_top)" = $((my + 26 + 29)) ] && echo 0 || echo 1)
drag $((mx + 6)) $((my + 12)) $((mx + 6)) $((my + 20)) $((mx + 6)) $((my + 26 + 12))
top2=$(text_top)
check "Formatting moves to a second row ($top2 = $((my + 52 + 29)))" $([ "$top2" = $((my + 52 + 29)) ] && echo 0 || echo 1)
check "and stays docked" $(geometry "Formatting" >/dev/null && echo 1 || echo 0)

# 3. Out by its grab handle, 6 px from its left end.
out_x=$((mx + 300)); out_y=$((my + 300))
drag $((mx + 6)) $((my + 26 + 12)) $((mx + 30)) $((my + 120)) "$out_x" "$out_y"
wait_for "Formatting" 1
check "dragged out, Formatting floats again" $?
read -r fx fy fw fh < <(geometry "Formatting" || echo "0 0 0 0")
check "the cursor is 6 px into its caption ($((out_y - fy)))" $([ $((out_y - fy)) = 6 ] && echo 0 || echo 1)
# Along: the grab point's share of the docked length (6 of about the window's width).
along=$((out_x - fx))
check "at the same relative place along it ($along)" $([ "$along" -ge 4 ] && [ "$along" -le 6 ] && echo 0 || echo 1)
check "the text moves back up a row" $([ "$(text_top)" = $((my + 26 + 29)) ] && echo 0 || echo 1)

# 4. Into the left area by its caption, and out again by its grab handle at its top.
left0=$(text_left)
check "the text begins at the form's left edge ($left0 = $mx)" $([ "$left0" = "$mx" ] && echo 0 || echo 1)
area_top=$((my + 26 + 29))
drag $((fx + 60)) $((fy + 10)) $((mx + 200)) $((area_top + 60)) $((mx + 5)) $((area_top + 40))
wait_for "Formatting" 0
check "Formatting docks on the left" $?
left1=$(text_left)
check "it lies top to bottom and the text moves right ($left1 = $((mx + 27)))" $([ "$left1" = $((mx + 27)) ] && echo 0 || echo 1)

# 5. The docked toolbar under the mouse: the area tracks it without grabbing the pointer.
xdotool mousemove $((mx + 13)) $((area_top + 60)); pause
xdotool mousemove $((mx + 14)) $((area_top + 61)); pause
"$probe" pointer >/dev/null
check "hovering a docked toolbar leaves the pointer free for other applications" $?

drag $((mx + 12)) $((area_top + 6)) $((mx + 60)) $((area_top + 40)) $((mx + 400)) $((my + 400))
wait_for "Formatting" 1
check "dragged out of the left area, it floats again" $?
check "and the text moves back left" $([ "$(text_left)" = "$mx" ] && echo 0 || echo 1)

if [ "$failures" -ne 0 ]; then
  echo "editor errors:"; tail -n 20 "$work/editor.err"
  exit 1
fi
echo "all real-display docking checks of the editor passed"
