#pragma once

// What assistive tools (screen readers, test drivers over AT-SPI) see of the kit: accessible
// interfaces for toolbar windows, dock areas, the toolbars docked in them and every item.
//
//   a toolbar window          menu bar, pop-up menu or tool bar, named after its toolbar; its
//                             children are the items while the toolbar floats or pops up
//   a dock area               a grouping whose children are its docked toolbars, each a menu
//                             bar or tool bar with the items as children
//   an item                   button, check box (a toggle), menu item, editable text or combo
//                             box (an edit field with a drop-down arrow); named by its caption
//                             without the '&' marks, described by its hint; checked, disabled,
//                             hot and focused states; the press action clicks it
//
// The interfaces read the toolbars as they are each time they are asked: nothing is copied,
// so a change of the definitions shows at once. The press action delivers the same messages a
// click on the item does, so it opens a sub-menu, flips a toggle or chooses the command
// exactly as the mouse would.

#include <QString>

class QAccessibleInterface;

namespace orrery {

class tbToolbar;

// Makes Qt's accessibility ask the kit for the interfaces of its windows. Toolbar windows and
// dock areas call it as they are made; calls after the first do nothing.
void InstallAccessibility();

// The keyboard made the toolbar's hot item (HotCommand, HotGroup, HotIndex) the current one:
// it becomes the focused item, and assistive tools are told of the move.
void AccessibleFocusMoved(tbToolbar* toolbar);
// A key was handled: the hot item of the window or dock area that now holds the keyboard
// becomes the focused item when it is another one than before (a focus event for it).
void AccessibleKeyboardMoved();

// The accessible interface of the toolbar's item number index (counted over its rows as
// shown, from 0), or null when the toolbar does not show that many items.
QAccessibleInterface* AccessibleItem(tbToolbar* toolbar, int index);

// A caption as it is read out: "&&" becomes "&", other '&' marks go.
QString AccessibleCaption(const QString& caption);

} // namespace orrery
