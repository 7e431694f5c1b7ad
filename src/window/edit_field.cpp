#include "window/edit_field.h"

#include "model/toolbars.h"
#include "platform/desktop/desktop.h"
#include "window/toolbar_window.h"

#include <QCoreApplication>
#include <QFocusEvent>

namespace orrery {

TEditField::TEditField(TfrmTB* window) : QLineEdit(window), m_window(window) {
    setObjectName(QStringLiteral("ed"));
    setFrame(false);
    // The keys come through the keyboard focus of the kit, never through Qt's.
    setFocusPolicy(Qt::NoFocus);
    setContextMenuPolicy(Qt::NoContextMenu);
    // Its window is never active, and the field must look like a focused one all the same.
    QPalette palette = this->palette();
    for (auto role :
         {QPalette::Highlight, QPalette::HighlightedText, QPalette::Base, QPalette::Text})
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    setPalette(palette);
    hide();
}

void TEditField::SetCaretShown(bool shown) {
    QFocusEvent event(shown ? QEvent::FocusIn : QEvent::FocusOut, Qt::OtherFocusReason);
    QCoreApplication::sendEvent(this, &event);
}

// The window's key handling sees the key first, as a form's key preview does; what it leaves
// open is the field's.
void TEditField::KeyInput(const KeyMessage& key) {
    if (key.msg == KeyMsg::KeyDown && m_window) {
        m_window->FormKeyDown(key.key, key.Shift());
        if (!isVisible() || !m_window->Toolbar || !m_window->Toolbar->EditCommand)
            return;
    }
    Desktop::Instance().ForwardKey(this, key);
}

void TEditField::KeyboardFocusLost() {
    if (m_window)
        m_window->CommitEdit();
}

} // namespace orrery
