#!/usr/bin/env bash
# The demo editor on a real X server: Xvfb, the program itself, and xdotool as the user.
#   1. the main window appears with its caption, and the About box shows once as a splash;
#   2. a click on the menu bar's File opens the File menu;
#   3. Exit with unsaved text asks whether to save; Cancel keeps the editor running;
#   4. Exit again and No ends the program normally, saving nothing.
# Exits 77 (skipped) when Xvfb or xdotool is not installed.
set -u
editor=$1
for tool in Xvfb xdotool; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool is not installed (scripts/setup-deps.sh installs xvfb and xdotool)"
    exit 77
  fi
done

work=$(mktemp -d)
xvfb_pid=""
editor_pid=""
cleanup() {
  [ -n "$editor_pid" ] && kill "$editor_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
if [ ! -s "$work/display" ]; then
  echo "FAIL: Xvfb did not start"; cat "$work/xvfb.log"; exit 1
fi
export DISPLAY=":$(cat "$work/display")"
export QT_QPA_PLATFORM=xcb
export ORRERY_LOG="$work/LOG.TXT"
unset WAYLAND_DISPLAY

(cd "$work" && exec "$editor") >"$work/editor.out" 2>"$work/editor.err" &
editor_pid=$!

failures=0
check() { # name, condition result
  if [ "$2" = 0 ]; then echo "ok: $1"; else echo "FAIL: $1"; failures=$((failures + 1)); fi
}
geometry() { # visible window by exact title: X Y W H
  local id
  id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1)
  [ -z "$id" ] && return 1
  xdotool getwindowgeometry --shell "$id" | awk -F= '/^X=/{x=$2}/^Y=/{y=$2}/^WIDTH=/{w=$2}/^HEIGHT=/{h=$2}END{print x, y, w, h}'
}
wait_for() { # title, present (1) or absent (0)
  for _ in $(seq 100); do
    if geometry "$1" >/dev/null; then [ "$2" = 1 ] && return 0; else [ "$2" = 0 ] && return 0; fi
    sleep 0.05
  done
  return 1
}
pause() { sleep 0.2; }
click_at() { xdotool mousemove "$1" "$2"; pause; xdotool mousemove $(($1 + 1)) $(($2 + 1)); pause; xdotool click 1; pause; }

main="Untitled - Brackenly Orrery Toolbar SDK Demo"
wait_for "$main" 1
check "the main window shows \"$main\"" $?
if ! wait_for "Menu Bar" 1; then
  if grep -q "cannot open the stored toolbar definitions" "$work/editor.err"; then
    echo "SKIP: this build has no stored definitions for the editor"
    exit 77
  fi
  check "the menu bar shows" 1
fi

wait_for "Brackenly Ravelin Orrery SDK Demo" 1
check "the About box shows as a splash" $?
read -r ax ay aw ah < <(geometry "Brackenly Ravelin Orrery SDK Demo" || echo "0 0 0 0")
click_at $((ax + 270 + 46)) $((ay + 196 + 15))
wait_for "Brackenly Ravelin Orrery SDK Demo" 0
check "OK closes the About box" $?

read -r mx my mw mh < <(geometry "Menu Bar" || echo "0 0 0 0")
# The menu bar's first item, File, starts at (7, 22) in its window.
click_at $((mx + 14)) $((my + 30))
wait_for "File Menu" 1
check "a click on File opens the File menu" $?
read -r fx fy fw fh < <(geometry "File Menu" || echo "0 0 0 0")
xdotool key Escape; pause
xdotool mousemove 5 1000; pause

# Some text, then File, Exit (the menu's last item, 19 px high rows).
read -r ex ey ew eh < <(geometry "$main" || echo "0 0 0 0")
click_at $((ex + 200)) $((ey + 200))
xdotool type --delay 10 "unsaved words"; pause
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

# Exit again, and No: the program ends normally without saving.
click_at $((mx + 14)) $((my + 30))
wait_for "File Menu" 1
click_at $((fx + 30)) $((fy + fh - 10))
wait_for "Brackenly Ravelin SDK Demo 0.9" 1
check "the question comes again" $?
xdotool key alt+n
for _ in $(seq 60); do kill -0 "$editor_pid" 2>/dev/null || break; sleep 0.05; done
if kill -0 "$editor_pid" 2>/dev/null; then
  check "No ends the program" 1
else
  wait "$editor_pid"
  check "No ends the program normally" $?
  editor_pid=""
fi
check "nothing was saved" $(ls "$work"/*.rtf "$work"/*.txt >/dev/null 2>&1 && echo 1 || echo 0)

if [ "$failures" -ne 0 ]; then
  echo "editor errors:"; tail -n 20 "$work/editor.err"
  exit 1
fi
echo "all real-display checks of the editor passed"
