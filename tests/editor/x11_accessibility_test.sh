#!/usr/bin/env bash
# The demo editor as a screen reader sees it, on a real X server with a D-Bus session and the
# accessibility bus: atspi_menu_bar.py finds the "Menu Bar" with its five items and presses
# "File" through its action, the File menu shows as a window on the display, and the Down key
# moves the focus to the menu's first item.
# Exits 77 (skipped) when Xvfb, xdotool, dbus-run-session, the accessibility bus or pyatspi is
# missing (scripts/setup-deps.sh installs them).
set -u
editor=$1
here=$(dirname "$0")

if [ -z "${ORRERY_IN_DBUS_SESSION:-}" ]; then
  if ! command -v dbus-run-session >/dev/null 2>&1; then
    echo "SKIP: dbus-run-session is not installed"; exit 77
  fi
  if ! /usr/bin/python3 -c "import pyatspi" 2>/dev/null; then
    echo "SKIP: python3-pyatspi is not installed"; exit 77
  fi
  if [ ! -x /usr/libexec/at-spi-bus-launcher ]; then
    echo "SKIP: at-spi2-core is not installed"; exit 77
  fi
  # The session's services may outlive it for a moment: they write to a file, not to the
  # caller's output, which they would otherwise hold open.
  log=$(mktemp)
  ORRERY_IN_DBUS_SESSION=1 dbus-run-session -- "$0" "$@" >"$log" 2>&1 </dev/null
  status=$?
  grep -v "Failed to set fd limit" "$log"
  rm -f "$log"
  exit "$status"
fi

. "$here/../support/x11.sh"
start_xvfb 1280x1024
export ORRERY_LOG="$work/LOG.TXT"
# The accessibility bus of this session, and Qt's bridge to it whatever the desktop's setting.
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/bus.log" 2>&1 &
bus_pid=$!
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
export NO_AT_BRIDGE=0

(cd "$work" && exec "$editor") >"$work/editor.out" 2>"$work/editor.err" &
track_pid $!
# The program ends before its accessibility bus does.
track_pid "$bus_pid"

# A program built with the sanitizers, on a busy machine, takes a while to show.
shown=1
for _ in 1 2 3 4 5 6; do wait_for "Menu Bar" 1 && { shown=0; break; }; done
if [ "$shown" -ne 0 ]; then
  if grep -q "cannot open the stored toolbar definitions" "$work/editor.err"; then
    echo "SKIP: this build has no stored definitions for the editor"
    exit 77
  fi
  check "the menu bar shows" 1
fi
# The splash goes first, so that nothing covers the menu bar.
let_splash_go
xdotool mousemove 5 1000
# The keyboard goes to the main window (there is no window manager to give it the focus).
main="Untitled - Brackenly Orrery Toolbar SDK Demo"
xdotool search --onlyvisible --name "^$main\$" | head -n 1 | xargs -r xdotool windowfocus

timeout 60 /usr/bin/python3 "$here/atspi_menu_bar.py" orrery-editor
check "the menu bar through AT-SPI" $?
wait_for "File Menu" 1
check "the File menu shows on the display" $?

if [ "$failures" -ne 0 ]; then
  echo "editor errors:"; tail -n 20 "$work/editor.err"
  exit 1
fi
echo "all accessibility checks of the editor passed"
