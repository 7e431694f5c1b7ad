#pragma once

// The insertion caret: one per process, owned by one window at a time, shown as a small solid
// rectangle inside that window. The toolbar windows and dock areas show it where a dragged
// command would go. The mouse passes through it: the window under it stays the window under
// the point.

#include <QPointer>
#include <QRect>
#include <QWidget>

namespace orrery {

class Caret {
public:
    static Caret& Instance();

    // A caret of size for window, hidden, at (0, 0); a caret that existed before goes.
    void Create(QWidget* window, const QSize& size);
    // Moves the caret within its window (client coordinates).
    void SetPos(const QPoint& client);
    // Show and Hide succeed only for the window that owns the caret.
    bool Show(QWidget* window);
    bool Hide(QWidget* window);
    void Destroy();

    QWidget* Owner() const { return m_owner; }
    bool Exists() const { return bool(m_owner); }
    bool IsShown() const;
    // Where the caret is, in its owner's client coordinates (empty when there is none).
    QRect Rect() const;

private:
    Caret() = default;
    QPointer<QWidget> m_owner;
    QPointer<QWidget> m_mark;
};

} // namespace orrery
