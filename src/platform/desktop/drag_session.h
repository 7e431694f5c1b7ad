#pragma once

// Dragging an object between windows of the program: an in-process drag session, not the
// system's drag and drop. A source starts the session with the left button held; from then on
// every mouse move is offered to the drop target under the cursor (drag-over, whose answer
// says whether a drop there would be taken, and which sets the cursor), and the release drops
// the object on the target that last accepted it. A release where nothing accepted, Escape or
// a right press ends the session without a drop.
//
// Input reaches the session through Desktop's entry point, and on a real display also from
// whichever widget Qt hands the held button's events to: while a session runs, it takes every
// mouse event of the application and the pointer grab.

#include "platform/desktop/mouse_message.h"

#include <QPoint>
#include <QPointer>
#include <QString>

class QWidget;

namespace orrery {

enum class DragState { Enter, Move, Leave };

// What is being dragged. The source lives at least as long as its session.
class DragSource {
public:
    virtual ~DragSource();
    // The widget the drag started from (it takes the pointer grab while the session runs).
    virtual QWidget* SourceWidget() = 0;
    // The source's tag: what kind of source it is, for targets that take only one kind.
    virtual int Tag() const = 0;
    // The dragged text: the line selected in a list.
    virtual QString DraggedText() const = 0;
    // The session ended: dropped on a target that took it, or not.
    virtual void DragEnded(bool dropped) {}
};

// A widget that can take dragged objects. The point is in the target's client coordinates.
class DropTarget {
public:
    virtual ~DropTarget();
    // accept comes in false; the target sets it when a drop at point would be taken. On
    // Leave the answer is not asked for.
    virtual void DragOver(DragSource& source, const QPoint& point, DragState state,
                          bool& accept) = 0;
    virtual void DragDrop(DragSource& source, const QPoint& point) = 0;
};

class DragSession {
public:
    // Starts dragging from source, with the cursor where it is now: the target under it is
    // asked at once. A session that runs already is cancelled first.
    static void Begin(DragSource* source);
    static bool Active();
    static DragSource* Source();
    // The target the cursor is over and whether it accepted, while a session runs.
    static QWidget* Target();
    static bool Accepted();
    // Ends the session without a drop.
    static void Cancel();

    // The entry point's input while a session runs; returns whether the session took it.
    static bool Input(MouseMsg msg, const QPoint& screen, int keys);
};

} // namespace orrery
