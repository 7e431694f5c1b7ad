/*
 * Shows an insertion caret as a small child widget of the window that owns it. Create() replaces
 * any earlier caret and leaves the new one hidden, so SetPos() and Show() follow it. Both pointers
 * are QPointers: when the owner is destroyed its child mark goes too, and the caret then reads as
 * absent.
 */
#include "platform/desktop/caret.h"

#include "platform/colours.h"

#include <QPainter>

namespace orrery {
namespace {

// The caret's pixels: a child of the owner, drawn over whatever the owner paints.
class CaretMark final : public QWidget {
public:
    explicit CaretMark(QWidget* owner) : QWidget(owner) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // paintEvent() fills the whole rectangle, so Qt need not clear the background first.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFocusPolicy(Qt::NoFocus);
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), SysColor(SysColour::WindowText));
    }
};

} // namespace

Caret& Caret::Instance() {
    static Caret caret;
    return caret;
}

void Caret::Create(QWidget* window, const QSize& size) {
    Destroy();
    if (!window)
        return;
    m_owner = window;
    m_mark = new CaretMark(window);
    m_mark->setGeometry(QRect(QPoint(0, 0), size));
}

void Caret::SetPos(const QPoint& client) {
    if (m_mark)
        m_mark->move(client);
}

bool Caret::Show(QWidget* window) {
    if (!m_owner || window != m_owner || !m_mark)
        return false;
    m_mark->show();
    // Raised on each Show(), so that sibling widgets added since don't cover it.
    m_mark->raise();
    return true;
}

bool Caret::Hide(QWidget* window) {
    if (!m_owner || window != m_owner || !m_mark)
        return false;
    m_mark->hide();
    return true;
}

void Caret::Destroy() {
    delete m_mark.data();
    m_mark = nullptr;
    m_owner = nullptr;
}

bool Caret::IsShown() const {
    // Tells whether the mark was shown, even while its owner is itself not visible.
    return m_mark && !m_mark->isHidden();
}

QRect Caret::Rect() const {
    return m_mark ? m_mark->geometry() : QRect();
}

} // namespace orrery
