#pragma once

// The hint area of a toolbar window: a rectangle laid over the hot item that carries the item's
// hint. Moving it repaints where it was and where it goes (that is how the hot item's frame
// follows the mouse). It takes no mouse input: the window under it handles the mouse. When the
// mouse rests in it, its hint shows as a tooltip; while the cursor is in it, its hint is the
// application's hint (the host's status bar).

#include <QRect>
#include <QString>

#include <functional>

class QEvent;
class QWidget;

namespace orrery {

class HintArea {
public:
    // invalidate marks a rectangle of the owner for repainting (Desktop::Invalidate without it).
    explicit HintArea(QWidget* owner, std::function<void(const QRect&)> invalidate = {})
        : m_owner(owner), m_invalidate(std::move(invalidate)) {}

    int Left() const { return m_bounds.x(); }
    int Top() const { return m_bounds.y(); }
    const QRect& BoundsRect() const { return m_bounds; }
    const QString& Hint() const { return m_hint; }

    // Moves the area (owner's client coordinates) and sets its hint.
    void SetBounds(const QRect& bounds, const QString& hint);

    // The owner's tooltip event: shows the hint when the event's point lies in the area.
    // Returns whether the event was handled.
    bool HandleToolTip(QEvent* event);

private:
    void UpdateApplicationHint();

    void Invalidate(const QRect& rect);

    QWidget* m_owner;
    std::function<void(const QRect&)> m_invalidate;
    QRect m_bounds{-1, -1, 0, 0};
    QString m_hint;
    bool m_ownsApplicationHint = false;
};

} // namespace orrery
