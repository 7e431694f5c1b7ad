#!/usr/bin/python3
"""Drives orrery-editor through AT-SPI, as a screen reader would: finds the program, its
"Menu Bar" with its five items, and presses "File" through the item's action; then waits for
the File menu to show, and listens for the focus to move to its first item as the Down key is
pressed on the display. Prints one line per check; exits 1 when a check fails."""

import subprocess
import sys
import time

from gi.repository import GLib

import pyatspi

APP = sys.argv[1] if len(sys.argv) > 1 else "orrery-editor"
ITEMS = ["File", "Edit", "Options", "Test", "Help"]
failures = 0


def check(name, ok):
    global failures
    print(("ok: " if ok else "FAIL: ") + name, flush=True)
    if not ok:
        failures += 1


def until(find, seconds=10.0):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        try:
            found = find()
        except Exception:  # the tree changes while it is walked
            found = None
        if found:
            return found
        time.sleep(0.1)
    return None


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == APP:
            return app
    return None


def first(root, match):
    """The first accessible under root (breadth first) that matches; parts that vanish while
    they are walked are passed over."""
    queue = [root]
    while queue:
        node = queue.pop(0)
        try:
            if node is not root and match(node):
                return node
            queue.extend(node.getChildAtIndex(i) for i in range(node.childCount))
        except Exception:
            continue
    return None


def named(role, name):
    return lambda a: a is not None and a.getRole() == role and a.name == name


app = until(application)
check("the program is on the accessibility bus as " + APP, app is not None)
if app is None:
    sys.exit(1)

menu_bar = until(lambda: first(app, named(pyatspi.ROLE_MENU_BAR, "Menu Bar")))
check('a menu bar named "Menu Bar"', menu_bar is not None)
if menu_bar is None:
    sys.exit(1)
names = [menu_bar.getChildAtIndex(i).name for i in range(menu_bar.childCount)]
check("its five items are " + ", ".join(ITEMS) + " (got " + ", ".join(names) + ")",
      names == ITEMS)
roles = {menu_bar.getChildAtIndex(i).getRole() for i in range(menu_bar.childCount)}
check("every item is a menu item", roles == {pyatspi.ROLE_MENU_ITEM})

file_item = menu_bar.getChildAtIndex(0)
check('"File" is described by its hint', file_item.description == "File Commands")
extents = file_item.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
bar_extents = menu_bar.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
check('"File" lies inside the menu bar on the screen',
      extents.width > 0 and extents.height > 0 and bar_extents.x <= extents.x
      and extents.x + extents.width <= bar_extents.x + bar_extents.width)
action = file_item.queryAction()
actions = [action.getName(i) for i in range(action.nActions)]
check('"File" offers the press action (got ' + ", ".join(actions) + ")", "Press" in actions)
if "Press" in actions:
    action.doAction(actions.index("Press"))


def file_menu_showing():
    menu = first(app, named(pyatspi.ROLE_POPUP_MENU, "File Menu"))
    if menu is not None and menu.getState().contains(pyatspi.STATE_SHOWING):
        return menu
    return None


menu = until(file_menu_showing, 5.0)
check("pressing File shows the File menu", menu is not None)
if menu is not None:
    first_item = menu.getChildAtIndex(0)
    check('the File menu begins with "New"', first_item is not None and first_item.name == "New")


# The keyboard moves the hot item of the open menu: the focus goes to its first item.
if menu is not None:
    heard = []

    def on_focus(event):
        if event.detail1 == 1:
            heard.append(event.source.name)
            if "New" in heard:
                pyatspi.Registry.stop()

    def press_down():
        subprocess.run(["xdotool", "key", "Down"], check=False)
        return False

    def give_up():
        pyatspi.Registry.stop()
        return False

    pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")
    GLib.timeout_add(500, press_down)
    GLib.timeout_add(8000, give_up)
    pyatspi.Registry.start()
    pyatspi.Registry.deregisterEventListener(on_focus, "object:state-changed:focused")
    check('Down focuses the menu\'s "New" (heard: ' + ", ".join(heard) + ")", "New" in heard)

sys.exit(1 if failures else 0)
