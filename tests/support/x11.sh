# Shared by the real-display tests: sourced, not run. Starts Xvfb on a free display, and gives
# the checks and the window lookups that drive a program with xdotool.
#   start_xvfb WIDTHxHEIGHT   sets DISPLAY and $work (a folder removed at exit); exits 77
#                             (skipped) when Xvfb or xdotool is not installed
#   track_pid PID             the program under test, killed at exit if still running
#   check NAME RESULT         RESULT 0 passes; failures are counted in $failures
#   geometry TITLE            "X Y W H" of the visible window with exactly that title
#   wait_for TITLE 1|0        until that window is shown (1) or gone (0), or a timeout
#   wait_for_focus TITLE      until that window has the keyboard focus, or a timeout
#   click_at X Y              a small move to X Y (so the program sees the mouse arrive), a click
#   drag X Y X1 Y1 ...        a press at X Y, moves through the points given, a release at the last
#   let_splash_go             presses OK on the demo's splash About box if it shows; 1 if it stays

failures=0
_pids=()
_xvfb_pid=""

_cleanup() {
  for pid in "${_pids[@]}"; do kill "$pid" 2>/dev/null; done
  [ -n "$_xvfb_pid" ] && kill "$_xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  [ -n "${work:-}" ] && rm -rf "$work"
}

start_xvfb() {
  for tool in Xvfb xdotool; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "SKIP: $tool is not installed (scripts/setup-deps.sh installs xvfb and xdotool)"
      exit 77
    fi
  done
  work=$(mktemp -d)
  trap _cleanup EXIT
  # A free display number, chosen by the server itself. No reset when the last client goes: a
  # program started again at that moment would find no server to connect to.
  Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
  _xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
  if [ ! -s "$work/display" ]; then
    echo "FAIL: Xvfb did not start"; cat "$work/xvfb.log"; exit 1
  fi
  export DISPLAY=":$(cat "$work/display")"
  export QT_QPA_PLATFORM=xcb
  # What the program keeps for its user (its toolbars) stays in the test's folder.
  export XDG_CONFIG_HOME="$work/config"
  unset WAYLAND_DISPLAY
}

track_pid() { _pids+=("$1"); }

check() {
  if [ "$2" = 0 ]; then echo "ok: $1"; else echo "FAIL: $1"; failures=$((failures + 1)); fi
}

geometry() {
  local id
  id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1)
  [ -z "$id" ] && return 1
  xdotool getwindowgeometry --shell "$id" |
    awk -F= '/^X=/{x=$2}/^Y=/{y=$2}/^WIDTH=/{w=$2}/^HEIGHT=/{h=$2}END{print x, y, w, h}'
}

wait_for() {
  # Up to 15 s: a sanitizer build on a busy machine can take that long to map a window.
  for _ in $(seq 300); do
    if geometry "$1" >/dev/null; then [ "$2" = 1 ] && return 0; else [ "$2" = 0 ] && return 0; fi
    sleep 0.05
  done
  return 1
}

wait_for_focus() {
  local id
  for _ in $(seq 300); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1)
    [ -n "$id" ] && [ "$(xdotool getwindowfocus 2>/dev/null)" = "$id" ] && return 0
    sleep 0.05
  done
  return 1
}

pause() { sleep 0.2; }

click_at() {
  xdotool mousemove "$1" "$2"; pause
  xdotool mousemove $(($1 + 1)) $(($2 + 1)); pause
  xdotool click 1; pause
}

drag() {
  local x=$1 y=$2
  shift 2
  xdotool mousemove "$x" "$y"; pause
  xdotool mousemove $((x + 1)) $((y + 1)); pause
  xdotool mousemove "$x" "$y"; pause
  xdotool mousedown 1; pause
  while [ $# -gt 1 ]; do
    xdotool mousemove "$1" "$2"; sleep 0.08
    shift 2
  done
  pause
  xdotool mouseup 1; pause
}

# Waits for the editor's toolbar window of that title; a build without stored definitions for
# the editor (its error names them) skips the test instead.
wait_for_toolbar() {
  wait_for "$1" 1 && return 0
  if grep -q "cannot open the stored toolbar definitions" "$work/editor.err"; then
    echo "SKIP: this build has no stored definitions for the editor"
    exit 77
  fi
  check "$2" 1
}

# The demo shows its About box as a splash at start; its OK button is at (270, 196), 46 × 15
# from the box's corner to its middle.
_splash="Brackenly Ravelin Orrery SDK Demo"
let_splash_go() {
  wait_for "$_splash" 1 || return 0
  local ax ay aw ah
  read -r ax ay aw ah < <(geometry "$_splash" || echo "0 0 0 0")
  click_at $((ax + 270 + 46)) $((ay + 196 + 15))
  wait_for "$_splash" 0
}
