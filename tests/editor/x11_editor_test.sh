#!/usr/bin/env bash
# The demo editor on a real X server: Xvfb, the program itself, and xdotool as the user.
#   1. the main window appears with its caption, and the About box shows once as a splash;
#   2. a click on the menu bar's File opens the File menu;
#   3. the keyboard: F10 then Down opens the File menu and Escape closes it; Alt+F opens it;
#   4. with text typed, Ctrl+N asks the save question once;
#   5. Exit with unsaved text asks whether to save; Cancel keeps the editor running;
#   6. a click into "Size:", typing 24 and Return makes the selected text 24 points (Ctrl+S
#      saves it, and the file says so);
#   7. Exit again and No ends the program normally, saving nothing more.
# Exits 77 (skipped) when Xvfb or xdotool is not installed.
set -u
editor=$1
. "$(dirname "$0")/../support/x11.sh"
start_xvfb 1280x1024

export ORRERY_LOG="$work/LOG.TXT"

(cd "$work" && exec "$editor") >"$work/editor.out" 2>"$work/editor.err" &
editor_pid=$!
track_pid "$editor_pid"

main="Untitled - Brackenly Orrery Toolbar SDK Demo"
wait_for "$main" 1
check "the main window shows \"$main\"" $?
wait_for_toolbar "Menu Bar" "the menu bar shows"

wait_for "Brackenly Ravelin Orrery SDK Demo" 1
check "the About box shows as a splash" $?
let_splash_go
check "OK closes the About box" $?

read -r mx my mw mh < <(geometry "Menu Bar" || echo "0 0 0 0")
# The menu bar's first item, File, starts at (7, 22) in its window.
click_at $((mx + 14)) $((my + 30))
wait_for "File Menu" 1
check "a click on File opens the File menu" $?
read -r fx fy fw fh < <(geometry "File Menu" || echo "0 0 0 0")
# Escape closes the menu, leaving the bar's item hot; Escape again leaves the bar.
xdotool key Escape; pause
xdotool key Escape; pause
xdotool mousemove 5 1000; pause

# The keyboard goes to the main window (there is no window manager to give it the focus).
read -r ex ey ew eh < <(geometry "$main" || echo "0 0 0 0")
main_id=$(xdotool search --onlyvisible --name "^$main\$" | head -n 1)
focus_main() { xdotool windowfocus "$main_id" 2>/dev/null; pause; }
focus_main
xdotool key F10; pause
xdotool key Down
wait_for "File Menu" 1
check "F10 then Down opens the File menu" $?
xdotool key Escape
wait_for "File Menu" 0
check "Escape closes it" $?
xdotool key Escape; pause
xdotool key alt+f
wait_for "File Menu" 1
check "Alt+F opens the File menu" $?
xdotool key Escape; pause
xdotool key Escape; pause
wait_for "File Menu" 0

# Ctrl+N with text typed asks once whether to save; Cancel keeps the text.
click_at $((ex + 200)) $((ey + 200))
xdotool type --delay 10 "unsaved words"; pause
focus_main
question="Brackenly Ravelin SDK Demo 0.9"
xdotool key ctrl+n
wait_for "$question" 1
check "Ctrl+N with text typed asks whether to save" $?
xdotool key Escape
wait_for "$question" 0
sleep 0.5
check "and asks once" $(geometry "$question" >/dev/null && echo 1 || echo 0)

# File, Exit (the menu's last item, 19 px high rows) with the text still unsaved.
click_at $((mx + 14)) $((my + 30))
wait_for "File Menu" 1
click_at $((fx + 30)) $((fy + fh - 10))
wait_for "Brackenly Ravelin SDK Demo 0.9" 1
check "Exit with unsaved text asks whether to save" $?
xdotool key Escape; pause
wait_for "Brackenly Ravelin SDK Demo 0.9" 0
check "Cancel closes the question" $?
sleep 0.3
check "and the editor goes on" $(kill -0 "$editor_pid" 2>/dev/null && geometry "$main" >/dev/null && echo 0 || echo 1)

# The selected line gets 24 points from the "Size:" field of "Formatting".
focus_main
xdotool key End shift+Home; pause
read -r tx ty tw th < <(geometry "Formatting" || echo "0 0 0 0")
# The field's box lies about 205 to 230 px into the toolbar, in its row of items.
click_at $((tx + 212)) $((ty + 32))
xdotool type --delay 20 "24"; pause
xdotool key Return; pause
focus_main
xdotool key ctrl+s
wait_for "Save As" 1
check "Ctrl+S asks where to save the untitled text" $?
# On a busy machine the dialog maps before it has the keyboard: the name is typed once it has.
wait_for_focus "Save As"
xdotool type --delay 10 "$work/sized.rtf"; pause
xdotool key Return
# Up to 15 s: a sanitizer build on a busy machine saves slowly.
for _ in $(seq 300); do [ -s "$work/sized.rtf" ] && break; sleep 0.05; done
check "the selected text is 24 points ($(grep -o 'fs[0-9]*' "$work/sized.rtf" 2>/dev/null | tr '\n' ' '))" \
  $(grep -q 'fs48 unsaved words' "$work/sized.rtf" 2>/dev/null && echo 0 || echo 1)
wait_for "Save As" 0
click_at $((ex + 200)) $((ey + 200))
xdotool type --delay 10 " more"; pause

# Exit again, and No: the program ends normally without saving.
click_at $((mx + 14)) $((my + 30))
wait_for "File Menu" 1
click_at $((fx + 30)) $((fy + fh - 10))
wait_for "Brackenly Ravelin SDK Demo 0.9" 1
check "the question comes again" $?
xdotool key alt+n
for _ in $(seq 300); do kill -0 "$editor_pid" 2>/dev/null || break; sleep 0.05; done
if kill -0 "$editor_pid" 2>/dev/null; then
  check "No ends the program" 1
else
  wait "$editor_pid"
  check "No ends the program normally" $?
  editor_pid=""
fi
check "nothing more was saved" \
  $([ "$(ls "$work"/*.rtf "$work"/*.txt 2>/dev/null)" = "$work/sized.rtf" ] && echo 0 || echo 1)

if [ "$failures" -ne 0 ]; then
  echo "editor errors:"; tail -n 20 "$work/editor.err"
  exit 1
fi
echo "all real-display checks of the editor passed"
