#pragma once

// The toolbar mouse engine: what a mouse move, a left press and a left release do on every
// kind of item of every toolbar, floating or docked. Toolbar windows send it their mouse
// messages; dock areas do their own hot tracking and send it presses and releases; the
// keyboard drives it with generated input.
//
// Coordinates: window coordinates for a floating toolbar, area coordinates for a docked one;
// hot and pressed positions are toolbar coordinates (along, across), transposed for a
// vertical toolbar.

#include "platform/desktop/mouse_message.h"

#include <QChar>
#include <QPoint>

namespace orrery {

class Canvas;
class TToolbarDockArea;
class tbCommand;
class tbToolbar;

// The command whose item lies at point (toolbar coordinates), or null. On a hit, point becomes
// the item's origin plus one pixel each way and HotGroup, HotIndex are set; InsertAfter tells
// whether the point lay after the item. Tolerant (menus, dropping) answers the item before a
// gap or at the end of its row instead of none.
tbCommand* CommandAtPoint(tbToolbar* toolbar, const Canvas& canvas, QPoint& point, bool tolerant);
// The same walk without the cache of measured positions (the reference the cache is tested
// against).
tbCommand* CommandAtPointWalk(tbToolbar* toolbar, const Canvas& canvas, QPoint& point,
                              bool tolerant);

void ToolbarMouseMove(tbToolbar* toolbar, const MouseMessage& message, TToolbarDockArea* area);
void ToolbarMouseDown(tbToolbar* toolbar, const MouseMessage& message, TToolbarDockArea* area);
void ToolbarMouseUp(tbToolbar* toolbar, const MouseMessage& message, TToolbarDockArea* area);
void PressedMouseMove(tbToolbar* toolbar, TToolbarDockArea* area);

// Presses the first item, in layout order, whose caption marks ch as its accelerator (the
// character after its first '&'), at the place the painter gives it. Returns whether one was
// found.
bool PressByMnemonic(tbToolbar* toolbar, const Canvas& canvas, int itemSize, QChar ch,
                     TToolbarDockArea* area);

// A mouse move at the cursor, sent to the window under it: hot states catch up without a real
// move.
void SendMouseMoveUnderCursor();
// A left press at the cursor, queued: the window under the cursor receives the press that
// closed a pop-up, after the current message.
void ClickAtCursor();

// An open edit field or drop-down list takes the message when the point lies on it.
bool ForwardToOpenEditor(tbToolbar* toolbar, const MouseMessage& message, const QPoint& screen);
// A press elsewhere closes what is open: the toolbar's edit field (keeping its text), else the
// drop-down list (choosing its selected line).
void CloseOpenEditor(tbToolbar* toolbar);

// While customising, a press on an item that turned into a drag: the command under the press
// point (toolbar coordinates) leaves the toolbar and travels on as a drag of the Customise
// dialog's command list, to be dropped on a toolbar or nowhere (then it is gone from the
// toolbar).
void DragCommandOffToolbar(tbToolbar* toolbar, const QPoint& pressPoint);

} // namespace orrery
