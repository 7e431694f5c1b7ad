/*
 * Keeps the owner's painting, the tooltip and the application's hint in step with one rectangle
 * and its text. SetBounds drives the first and last, while HandleToolTip answers the owner's
 * tooltip events from the same state.
 */
#include "platform/desktop/hint_area.h"

#include "platform/application.h"
#include "platform/desktop/desktop.h"

#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>

namespace orrery {

void HintArea::SetBounds(const QRect& bounds, const QString& hint) {
    if (bounds != m_bounds) {
        Invalidate(m_bounds);
        m_bounds = bounds;
        Invalidate(m_bounds);
    }
    if (hint != m_hint) {
        m_hint = hint;
        if (QToolTip::isVisible() && QToolTip::text() != hint)
            QToolTip::hideText();
    }
    // Runs even when nothing changed, because the cursor may have entered or left the same bounds.
    UpdateApplicationHint();
}

void HintArea::Invalidate(const QRect& rect) {
    // With an owner 100 wide, a rectangle at x 90 of width 20 is cut to width 10; the initial
    // empty bounds request nothing.
    const QRect r = rect & m_owner->rect();
    if (r.isEmpty())
        return;
    if (m_invalidate)
        m_invalidate(r);
    else
        Desktop::Instance().Invalidate(m_owner, r);
}

void HintArea::UpdateApplicationHint() {
    const QPoint cursor = Desktop::ScreenToClient(m_owner, Desktop::Instance().CursorPos());
    const bool inside = m_owner->isVisible() && m_bounds.contains(cursor) && !m_hint.isEmpty();
    auto& app = Application::Instance();
    if (inside) {
        if (app.Hint() != m_hint)
            app.SetHint(m_hint);
        m_ownsApplicationHint = true;
    } else if (m_ownsApplicationHint) {
        // Dropping the flag makes this clear the hint once, so later calls from outside leave
        // other hints alone.
        m_ownsApplicationHint = false;
        if (!app.Hint().isEmpty())
            app.SetHint(QString());
    }
}

bool HintArea::HandleToolTip(QEvent* event) {
    auto* help = static_cast<QHelpEvent*>(event);
    if (m_hint.isEmpty() || !m_bounds.contains(help->pos())) {
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    QToolTip::showText(help->globalPos(), m_hint, m_owner, m_bounds);
    return true;
}

} // namespace orrery
