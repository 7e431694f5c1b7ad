#pragma once

// The edit field `ed` of a toolbar window: one frameless line edit per window, hidden while
// idle, placed over an edit item's box while the user types into it (TfrmTB::OpenEdit). For a
// docked toolbar it is moved into the dock area for the time of the edit.
//
// It never takes Qt's focus: while it is open it holds Desktop's keyboard focus and is handed
// the keys from there, after its window's key handling has seen them (Tab, Return and Escape
// close it). Losing the keyboard closes it too (TfrmTB::CommitEdit).

#include "platform/desktop/key_message.h"

#include <QLineEdit>

namespace orrery {

class TfrmTB;

class TEditField : public QLineEdit, public KeyboardReceiver {
    Q_OBJECT
public:
    explicit TEditField(TfrmTB* window);

    TfrmTB* Window() const { return m_window; }

    // Shows or hides the blinking caret and the selection as a focused field shows them.
    void SetCaretShown(bool shown);

    // KeyboardReceiver
    void KeyInput(const KeyMessage& key) override;
    void KeyboardFocusLost() override;

private:
    TfrmTB* m_window;
};

} // namespace orrery
