#!/usr/bin/env bash
# Customising the demo editor's toolbars on a real X server (Xvfb, xdotool as the user):
#   1. a right click on "Formatting" opens the "Toolbars" menu;
#   2. its "Customise..." opens the Customise dialog, at (10, 10) the first time;
#   3. a command dragged from the dialog's command list onto "File" makes it one item longer;
#   4. "New..." shows a "New Toolbar" window;
#   5. the dialog closed after a move comes back, reopened, where it was closed;
#   6. "Reset..." answered Yes makes the toolbars' windows anew, and the dialog stays in front
#      of them;
#   7. another application coming to the front and going again leaves the dialog in front of
#      the toolbars that show again;
#   8. closed by its Close button, the dialog leaves the floating toolbars shown.
# Exits 77 (skipped) when Xvfb or xdotool is not installed.
set -u
editor=$1
. "$(dirname "$0")/../support/x11.sh"
start_xvfb 1280x1024

export ORRERY_LOG="$work/LOG.TXT"
# The dialog's position is kept in the user's settings: a folder of the run's own.
export XDG_CONFIG_HOME="$work/config"

(cd "$work" && exec "$editor") >"$work/editor.out" 2>"$work/editor.err" &
track_pid $!

# The windows titled "Toolbars": the context menu (narrow) and the dialog (376 wide), each as
# "X Y W H ID".
toolbars_windows() {
  local id
  for id in $(xdotool search --onlyvisible --name '^Toolbars$' 2>/dev/null); do
    xdotool getwindowgeometry --shell "$id" |
      awk -F= -v id="$id" '/^X=/{x=$2}/^Y=/{y=$2}/^WIDTH=/{w=$2}/^HEIGHT=/{h=$2}
                           END{print x, y, w, h, id}'
  done
}
find_toolbars() { # narrow|dialog
  for _ in $(seq 100); do
    while read -r x y w h id; do
      [ -z "${x:-}" ] && continue
      if [ "$1" = narrow ] && [ "$w" -lt 370 ]; then echo "$x $y $w $h $id"; return 0; fi
      if [ "$1" = dialog ] && [ "$w" -ge 370 ]; then echo "$x $y $w $h $id"; return 0; fi
    done < <(toolbars_windows)
    sleep 0.05
  done
  return 1
}
right_click_at() {
  xdotool mousemove "$1" "$2"; pause
  xdotool mousemove $(($1 + 1)) $(($2 + 1)); pause
  xdotool click 3; pause
}
# Opens the Customise dialog from the context menu of "Formatting"; sets dx dy dw dh did.
open_dialog() {
  read -r gx gy gw gh < <(geometry "Formatting" || echo "0 0 0 0")
  right_click_at $((gx + gw - 60)) $((gy + 32))
  read -r cx cy cw ch cid < <(find_toolbars narrow || echo "0 0 0 0 0")
  # "Customise..." ends the menu's second group; "Lock the toolbars" alone in the last one
  # lies below it (a menu row is 19 high, 10 more where a group ends).
  click_at $((cx + 30)) $((cy + ch - 12 - 29))
  read -r dx dy dw dh did < <(find_toolbars dialog || echo "0 0 0 0 0")
}

wait_for_toolbar "Formatting" "the Formatting toolbar shows"
# The splash About box goes first.
let_splash_go

read -r gx gy gw gh < <(geometry "Formatting" || echo "0 0 0 0")
right_click_at $((gx + gw - 60)) $((gy + 32))
find_toolbars narrow >/dev/null
check "a right click on Formatting opens the Toolbars menu" $?
xdotool key Escape; pause
xdotool mousemove 5 1000; pause
click_at 5 1000

open_dialog
check "Customise... opens the Customise dialog" $([ "$dw" -ge 370 ] && echo 0 || echo 1)
check "the first time at (10, 10) (it is at $dx, $dy)" $([ "$dx" = 10 ] && [ "$dy" = 10 ] && echo 0 || echo 1)

# The category "File Menu" (the list's second line), then its first command, "&New", dragged
# onto the File toolbar's first item.
click_at $((dx + 55)) $((dy + 79))
read -r fx fy fw fh < <(geometry "File" || echo "0 0 0 0")
xdotool mousemove $((dx + 200)) $((dy + 66)); pause
xdotool mousemove $((dx + 201)) $((dy + 66)); pause
xdotool mousedown 1; pause
xdotool mousemove $((dx + 215)) $((dy + 70)); pause
xdotool mousemove $((fx + 8)) $((fy + 32)); pause
xdotool mousemove $((fx + 9)) $((fy + 32)); pause
xdotool mouseup 1; pause
read -r nx ny nw nh < <(geometry "File" || echo "0 0 0 0")
check "the dropped command makes File one item wider ($fw -> $nw)" \
  $([ "$nw" -ge $((fw + 18)) ] && [ "$nw" -le $((fw + 30)) ] && echo 0 || echo 1)

# The Toolbars page, "New...".
click_at $((dx + 52)) $((dy + 26))
click_at $((dx + 301)) $((dy + 75))
wait_for "New Toolbar" 1
check "New... shows a New Toolbar window" $?

# Moved, closed with its Close button, and opened again: where it was closed.
xdotool windowmove "$did" 420 300; pause
read -r mx my mw mh mid < <(find_toolbars dialog || echo "0 0 0 0 0")
click_at $((mx + 323)) $((my + 293))
sleep 0.3
toolbars_windows | awk '$3 >= 370' | grep -q . && closed=1 || closed=0
check "Close closes the dialog" $closed
open_dialog
check "reopened, the dialog is where it was closed ($mx, $my -> $dx, $dy)" \
  $([ "$dx" = "$mx" ] && [ "$dy" = "$my" ] && [ "$dw" -ge 370 ] && echo 0 || echo 1)

# The top-level windows from the top of the stack down, as hexadecimal ids.
stacking() { xwininfo -root -children | awk '$1 ~ /^0x/ {print $1}'; }
# 0 when the window (a decimal id) lies above every floating toolbar's window.
in_front_of_toolbars() {
  local order mine name id
  order=$(stacking)
  mine=$(echo "$order" | grep -nx "$(printf '0x%x' "$1")" | cut -d: -f1)
  [ -z "$mine" ] && return 1
  for name in "Menu Bar" "Formatting" "File" "Edit Menu" "Test 1" "Test 2"; do
    id=$(xdotool search --onlyvisible --name "^$name\$" 2>/dev/null | head -n 1)
    [ -z "$id" ] && return 1
    [ "$(echo "$order" | grep -nx "$(printf '0x%x' "$id")" | cut -d: -f1)" -gt "$mine" ] || return 1
  done
  return 0
}

# "Reset..." on the Toolbars page; the question ("Toolbars" too) is answered with its Y key.
click_at $((dx + 52)) $((dy + 26))
old_formatting=$(xdotool search --onlyvisible --name '^Formatting$' | head -n 1)
click_at $((dx + 301)) $((dy + 254))
asked=1
for _ in $(seq 300); do
  focus=$(xdotool getwindowfocus 2>/dev/null)
  if [ -n "$focus" ] && [ "$focus" != "$did" ] && [ "$(xdotool getwindowname "$focus")" = Toolbars ]; then
    asked=0; break
  fi
  sleep 0.05
done
check "Reset... asks first" $asked
xdotool key y; pause
wait_for "New Toolbar" 0
check "after Reset the toolbar made with New... is gone" $?
wait_for "Formatting" 1
new_formatting=$(xdotool search --onlyvisible --name '^Formatting$' | head -n 1)
check "Reset makes the toolbars' windows anew" \
  $([ -n "$new_formatting" ] && [ "$new_formatting" != "$old_formatting" ] && echo 0 || echo 1)
pause
in_front_of_toolbars "$did"
check "after Reset the dialog is in front of every floating toolbar" $?

# Another application comes to the front (here the keyboard goes to the root window) and the
# editor comes back: its floating toolbars show again, the dialog still in front of them.
xdotool windowfocus "$did"; pause
xdotool windowfocus "$(xwininfo -root | awk '/Window id/ {print $4}')"
wait_for "Formatting" 0
check "with another application in front the floating toolbars hide" $?
xdotool windowfocus "$did"
wait_for "Formatting" 1
pause
in_front_of_toolbars "$did"
check "back in front, the dialog is in front of every floating toolbar again" $?

# With no window manager to give the keyboard back, the dialog hands it to the editor as it
# closes: the application stays active and its floating toolbars stay shown.
click_at $((dx + 323)) $((dy + 293))
sleep 0.5
geometry "Formatting" >/dev/null
check "closing the dialog leaves the floating toolbars shown" $?

if [ "$failures" -ne 0 ]; then
  echo "editor errors:"; tail -n 20 "$work/editor.err"
  exit 1
fi
echo "all passed"
