#!/usr/bin/env bash
# The demo editor keeps its toolbars across runs, on a real X server: Xvfb, the program itself,
# xdotool as the user dragging with the mouse, and x11_probe reading the screen.
#   1. "Formatting" dragged by its caption into the left area: its window disappears and the
#      text control moves right;
#   2. "File" dragged by its caption until its window is at (600, 500);
#   3. File, Exit: the program ends and its toolbars are in the user's configuration folder;
#   4. started again: "Formatting" is docked on the left and "File" floats at (600, 500).
# Exits 77 (skipped) when Xvfb or xdotool is not installed.
set -u
editor=$1
probe=$2
. "$(dirname "$0")/../support/x11.sh"
start_xvfb 1280x1024

export ORRERY_LOG="$work/LOG.TXT"
main="Untitled - Brackenly Orrery Toolbar SDK Demo"
saved="$XDG_CONFIG_HOME/orrery-editor/MainForm.toolbars"

# Starts the editor and waits for its main window and toolbars; the About box is let go.
start_editor() {
  (cd "$work" && exec "$editor") >>"$work/editor.out" 2>>"$work/editor.err" &
  editor_pid=$!
  track_pid "$editor_pid"
  wait_for "$main" 1
  check "the main window shows" $?
  wait_for_toolbar "Menu Bar" "the menu bar shows"
  let_splash_go
  read -r mx my mw mh < <(geometry "$main" || echo "0 0 0 0")
}

# Where the text control begins along a row near the form's bottom: the first five white
# pixels in a row (docked toolbars draw white lines one pixel thin).
text_left() { "$probe" white-run column $((my + mh - 120)) "$mx" $((mx + 200)) 5; }

start_editor
check "no saved toolbars yet" $([ -e "$saved" ] && echo 1 || echo 0)
left0=$(text_left)
check "the text begins at the form's left edge ($left0 = $mx)" $([ "$left0" = "$mx" ] && echo 0 || echo 1)

# 1. Formatting by its caption into the left area, below the ruler.
read -r fx fy fw fh < <(geometry "Formatting" || echo "0 0 0 0")
area_top=$((my + 29))
drag $((fx + 60)) $((fy + 10)) $((mx + 200)) $((area_top + 60)) $((mx + 5)) $((area_top + 40))
wait_for "Formatting" 0
check "Formatting docks on the left" $?
left1=$(text_left)
check "the text moves right ($left1 = $((mx + 27)))" $([ "$left1" = $((mx + 27)) ] && echo 0 || echo 1)

# 2. File by its caption, 40 px along and 6 px down it, until its window is at (600, 500).
read -r bx by bw bh < <(geometry "File" || echo "0 0 0 0")
drag $((bx + 40)) $((by + 6)) $((bx + 140)) $((by + 106)) $((600 + 40)) $((500 + 6))
read -r bx by bw bh < <(geometry "File" || echo "0 0 0 0")
check "File floats at (600, 500) ($bx, $by)" $([ "$bx $by" = "600 500" ] && echo 0 || echo 1)
file_size="$bw $bh"

# 3. File, Exit (the File menu's last item): nothing to save, the program ends.
read -r nx ny nw nh < <(geometry "Menu Bar" || echo "0 0 0 0")
click_at $((nx + 14)) $((ny + 30))
wait_for "File Menu" 1
read -r ex ey ew eh < <(geometry "File Menu" || echo "0 0 0 0")
click_at $((ex + 30)) $((ey + eh - 10))
for _ in $(seq 60); do kill -0 "$editor_pid" 2>/dev/null || break; sleep 0.05; done
if kill -0 "$editor_pid" 2>/dev/null; then
  check "Exit ends the program" 1
  kill "$editor_pid"
else
  wait "$editor_pid"
  check "Exit ends the program normally" $?
fi
check "the toolbars are saved in $saved" $([ -s "$saved" ] && echo 0 || echo 1)
wait_for "$main" 0

# 4. Started again, both are where they were.
start_editor
wait_for "File" 1
read -r bx by bw bh < <(geometry "File" || echo "0 0 0 0")
check "File floats at (600, 500) again ($bx, $by)" $([ "$bx $by" = "600 500" ] && echo 0 || echo 1)
check "with the same size ($bw $bh)" $([ "$bw $bh" = "$file_size" ] && echo 0 || echo 1)
check "Formatting shows no window of its own" $(geometry "Formatting" >/dev/null && echo 1 || echo 0)
left2=$(text_left)
check "Formatting is docked on the left again ($left2 = $((mx + 27)))" $([ "$left2" = $((mx + 27)) ] && echo 0 || echo 1)
check "nothing was reported about the saved toolbars" $(grep -q "saved toolbars" "$work/LOG.TXT" && echo 1 || echo 0)

if [ "$failures" -ne 0 ]; then
  echo "editor errors:"; tail -n 20 "$work/editor.err"
  exit 1
fi
echo "all real-display checks of the kept toolbars passed"
