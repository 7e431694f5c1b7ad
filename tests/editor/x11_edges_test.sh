#!/usr/bin/env bash
# Menus at the screen's bottom edge on a real X server (Xvfb, the program itself, xdotool as the
# user, x11_probe announcing a panel):
#   1. with the menu bar dragged into the bottom right-hand corner and the torn-off Edit menu
#      closed, the Edit menu opens the first time right above its item (not measured at the
#      size of its titled window), and the Help menu too;
#   2. with a panel along the screen's bottom (the usable area announced on the root window),
#      a short menu of a bar just above the panel opens above its item instead of being pushed
#      up over it.
# Exits 77 (skipped) when Xvfb or xdotool is not installed.
set -u
editor=$(realpath "$1")
probe=$(realpath "$2")
. "$(dirname "$0")/../support/x11.sh"
start_xvfb 1280x800

export ORRERY_LOG="$work/LOG.TXT"
screen_w=1280
screen_h=800
# A menu bar item's top lies this far below the bar window's top (its caption and margin).
item_top=22

start_editor() {
  rm -rf "$XDG_CONFIG_HOME"
  (cd "$work" && exec "$editor") >>"$work/editor.out" 2>>"$work/editor.err" &
  editor_pid=$!
  track_pid "$editor_pid"
  wait_for_toolbar "Menu Bar" "the menu bar shows"
  let_splash_go
}

stop_editor() {
  kill "$editor_pid" 2>/dev/null
  wait "$editor_pid" 2>/dev/null
  wait_for "Menu Bar" 0
}

# Drags the menu bar by its caption until its right edge is at the screen's and its bottom at
# BOTTOM; sets mx my mw mh to where it lies then.
drag_bar_to() {
  read -r mx my mw mh < <(geometry "Menu Bar" || echo "0 0 0 0")
  local dx=$((screen_w - mw - mx)) dy=$(($1 - mh - my))
  drag $((mx + 60)) $((my + 10)) $((mx + 60 + dx / 2)) $((my + 10 + dy / 2)) \
    $((mx + 60 + dx)) $((my + 10 + dy))
  read -r mx my mw mh < <(geometry "Menu Bar" || echo "0 0 0 0")
  check "the menu bar lies at the bottom right (at $mx,$my, ${mw}x${mh})" \
    $([ $((mx + mw)) -eq $screen_w ] && [ $((my + mh)) -eq "$1" ] && echo 0 || echo 1)
}

# Opens TITLE by a click at X on the bar's items; 0 when it lies right above its item.
opens_above_item() {
  click_at "$2" $((my + 30))
  wait_for "$1" 1
  local x y w h
  read -r x y w h < <(geometry "$1" || echo "0 0 0 0")
  where="at $x,$y, ${w}x${h}; the item's top at $((my + item_top))"
  click_at "$2" $((my + 30))
  wait_for "$1" 0
  [ $((y + h)) -eq $((my + item_top)) ]
}

# 1. The demo's Edit menu floats torn off; closed, it keeps its titled window until it opens.
start_editor
read -r ex ey ew eh < <(geometry "Edit Menu" || echo "0 0 0 0")
click_at $((ex + ew - 14)) $((ey + 11))
wait_for "Edit Menu" 0
check "the torn-off Edit menu closes" $?
drag_bar_to $screen_h
opens_above_item "Edit Menu" $((mx + 41))
check "the Edit menu opens right above its item ($where)" $?
opens_above_item "Help Menu" $((mx + mw - 21))
check "the Help menu opens right above its item ($where)" $?
stop_editor

# 2. A 40-pixel panel: the Help menu would fit on the screen below its item, not above the panel.
panel_top=$((screen_h - 40))
"$probe" workarea 0 0 $screen_w $panel_top
start_editor
drag_bar_to $panel_top
opens_above_item "Help Menu" $((mx + mw - 21))
check "above a panel the Help menu opens right above its item ($where)" $?

if ! kill -0 "$editor_pid" 2>/dev/null; then
  echo "FAIL: the editor ended early"; failures=$((failures + 1))
fi
if [ "$failures" -ne 0 ]; then
  echo "editor errors:"; tail -n 20 "$work/editor.err"
  exit 1
fi
echo "all real-display checks of menus at the screen's edges passed"
