#pragma once

// TfrmDD: the one drop-down list window of the kit (WindowShared::DropDownForm). An edit item
// with a drop-down arrow, or a read-only one, opens it under the item (TfrmTB::OpenDropDown),
// filled by the host's OnDropdown; choosing a line sets the command's text and raises
// OnEditChanged without a sender.
//
// Like the toolbar windows it never takes Qt's focus: while it is open it holds Desktop's
// keyboard focus, and keys reach its list from there (Return chooses, Escape closes without
// choosing, the others move in the list). The list box itself is a Qt list: a press that a
// toolbar forwards to it, or a real one, selects a line, and the release on that line chooses.

#include "platform/desktop/key_message.h"

#include <QPointer>
#include <QWidget>

class QListWidget;

namespace orrery {

class TfrmTB;
class ToolbarWindowOwner;
class tbCommand;
class tbToolbar;

class TfrmDD : public QWidget, public KeyboardReceiver {
    Q_OBJECT
public:
    TfrmDD();
    ~TfrmDD() override;

    // Design client size; the list keeps this height whatever width it is given.
    static constexpr int kDesignWidth = 220;
    static constexpr int kDesignHeight = 163;

    QListWidget* lb = nullptr;
    // The command whose list is shown, the toolbar holding it, and the manager whose events
    // are raised (the owner of the toolbar window that opened the list).
    tbCommand* Command = nullptr;
    tbToolbar* Toolbar = nullptr;
    ToolbarWindowOwner* Manager = nullptr;

    // Shows the list at (left, top) with that width, in front, with the keyboard. A list that
    // would run off the bottom of the screen's usable area opens above its field instead, its
    // bottom at fieldTop, and one that would run off a side moves along until it fits.
    void Open(int left, int top, int width, int fieldTop);
    // Takes the selected line (or the empty text when none is), closes the list and raises
    // OnEditChanged when the text changed.
    void ChooseFromList();
    // Keys reaching the list: Return chooses, Escape closes without choosing, the others
    // move in the list.
    void lbKeyDown(const KeyMessage& key);
    // The window of that toolbar goes away: the list forgets it (closing if it shows it).
    void Forget(const tbToolbar* toolbar);

    // KeyboardReceiver
    void KeyInput(const KeyMessage& key) override;
    void KeyboardFocusLost() override;

    // Showing and hiding run the window's show and hide handling.
    void setVisible(bool visible) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void FormHide(bool hadKeyboard);

    // Where the keyboard was before the list took it; it goes back there when the list closes.
    QPointer<QWidget> m_keyboardBefore;
};

} // namespace orrery
