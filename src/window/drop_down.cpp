/*
 * Shows a pop-up list of choices for an edit field and writes the chosen line back to the field's
 * command. Open places the window and takes the keyboard; a click or Return leads to
 * ChooseFromList, while Escape or loss of the keyboard just hides it. Hiding a visible list passes
 * through setVisible to FormHide, which ends the toolbar's edit state. Toolbar, Command and
 * Manager tie the list to its field until Forget clears them.
 */
#include "window/drop_down.h"

#include "engine/mouse_engine.h"
#include "model/toolbars.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/top_level.h"
#include "window/shared_state.h"
#include "window/toolbar_window.h"
#include "window/window_owner.h"

#include <QListWidget>
#include <QResizeEvent>

namespace orrery {

TfrmDD::TfrmDD() : QWidget(nullptr) {
    setObjectName(QStringLiteral("TfrmDD"));
    SetTopLevelKind(this, TopLevelKind::Popup);
    resize(kDesignWidth, kDesignHeight);
    lb = new QListWidget(this);
    lb->setObjectName(QStringLiteral("lb"));
    // A flat list with a plain line round it, one line chosen at a time.
    lb->setFrameShape(QFrame::Box);
    lb->setFrameShadow(QFrame::Plain);
    lb->setLineWidth(1);
    lb->setSelectionMode(QAbstractItemView::SingleSelection);
    lb->setUniformItemSizes(true);
    // The list takes no Qt focus: keys arrive at the window's KeyInput and are forwarded from
    // there.
    lb->setFocusPolicy(Qt::NoFocus);
    lb->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lb->setCursor(Qt::ArrowCursor);
    // The window is never active, and its selection must show all the same.
    QPalette palette = lb->palette();
    for (auto role : {QPalette::Highlight, QPalette::HighlightedText, QPalette::Base,
                      QPalette::Text, QPalette::Window, QPalette::WindowText})
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    lb->setPalette(palette);
    lb->setGeometry(rect());
    // lb click: the line under the release was pressed on.
    connect(lb, &QListWidget::clicked, this, [this] { ChooseFromList(); });
    Desktop::Instance().AddWindow(this);
}

TfrmDD::~TfrmDD() {
    Desktop::Instance().RemoveWindow(this);
}

// The list flips above the field when its bottom would overrun the available area and there is
// room above: with a height of 100 and a field top of 700 it would start at 600. FitInside runs
// last, on whichever position was picked.
void TfrmDD::Open(int left, int top, int width, int fieldTop) {
    Desktop& desktop = Desktop::Instance();
    QRect bounds(left, top, width, kDesignHeight);
    const QRect area = Desktop::AvailableArea(bounds);
    if (bounds.bottom() > area.bottom() && fieldTop - kDesignHeight >= area.top())
        bounds.moveTop(fieldTop - kDesignHeight);
    bounds.moveTopLeft(Desktop::FitInside(bounds, area));
    setGeometry(bounds);
    show();
    desktop.BringToFront(this);
    if (QListWidgetItem* current = lb->currentItem())
        lb->scrollToItem(current, QAbstractItemView::PositionAtCenter);
    QWidget* before = desktop.KeyboardFocus();
    // A list that already holds the keyboard is not remembered as the place to return it to.
    m_keyboardBefore = before != this ? before : nullptr;
    desktop.SetKeyboardFocus(this);
}

// The command takes the new text before EditChanged runs, so the handler finds it there. An
// unchanged text is not reported, but the edit still ends and the list closes. With no line
// selected the chosen text is empty.
void TfrmDD::ChooseFromList() {
    const QList<QListWidgetItem*> selected = lb->selectedItems();
    const QString chosen = selected.isEmpty() ? QString() : selected.first()->text();
    if (Command && chosen != Command->EditText) {
        tbCommand* command = Command;
        const QString old = command->EditText;
        command->EditText = chosen;
        ToolbarWindowOwner* manager = Manager;
        // Becomes null when the manager is destroyed. It is also null for a manager that is no
        // QObject, and the refresh is then skipped.
        QPointer<QObject> alive(dynamic_cast<QObject*>(manager));
        if (manager) {
            const QString category = command->Category ? command->Category->Name : QString();
            manager->EditChanged(category, command->Name, old, chosen, EditSource::DropDownList);
            // The handler may have freed the manager or reset its toolbars.
            if (alive && Toolbar && Toolbar->EditCommand)
                manager->RefreshCommand(Toolbar->EditCommand, false);
        }
    }
    // Toolbar is read afresh, because a handler that led to Forget has set it to null.
    if (tbToolbar* toolbar = Toolbar) {
        toolbar->EditCommand = nullptr;
        if (WindowShared::EditingToolbar == toolbar)
            WindowShared::EditingToolbar = nullptr;
        if (TfrmTB* window = toolbar->Window) {
            window->ClearHot();
            window->RepaintToolbar();
        }
    }
    hide();
    // Comes after the hide, when the list no longer covers what lies under the cursor.
    SendMouseMoveUnderCursor();
}

void TfrmDD::lbKeyDown(const KeyMessage& key) {
    if (key.key == vk::Return)
        ChooseFromList();
    else if (key.key == vk::Escape)
        hide();
    else
        Desktop::Instance().ForwardKey(lb, key);
}

void TfrmDD::KeyInput(const KeyMessage& key) {
    if (key.msg == KeyMsg::KeyDown)
        lbKeyDown(key);
    else
        Desktop::Instance().ForwardKey(lb, key);
}

// The list lost the keyboard (the user went to another window): it closes without choosing.
void TfrmDD::KeyboardFocusLost() {
    hide();
}

// Hides before clearing the pointers, since FormHide needs Toolbar to end the edit state.
void TfrmDD::Forget(const tbToolbar* toolbar) {
    if (!toolbar || Toolbar != toolbar)
        return;
    hide();
    Toolbar = nullptr;
    Command = nullptr;
    Manager = nullptr;
}

// The list fills the window, whatever width the item gives it.
void TfrmDD::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    lb->setGeometry(rect());
}

void TfrmDD::setVisible(bool visible) {
    const bool was = isVisible();
    // Read before the base call, since FormHide needs the state from before the hide.
    const bool hadKeyboard = Desktop::Instance().KeyboardFocus() == this;
    QWidget::setVisible(visible);
    if (was && !visible)
        FormHide(hadKeyboard);
}

void TfrmDD::FormHide(bool hadKeyboard) {
    Desktop& desktop = Desktop::Instance();
    desktop.ReleaseCapture();
    desktop.WindowHidden(this);
    if (hadKeyboard) {
        QWidget* back = m_keyboardBefore;
        // The keyboard goes to nobody when its former holder is gone or hidden. A list that had
        // already lost it skips this step.
        desktop.SetKeyboardFocus(back && back->isVisible() ? back : nullptr);
    }
    m_keyboardBefore = nullptr;
    if (tbToolbar* toolbar = Toolbar) {
        toolbar->EditCommand = nullptr;
        if (WindowShared::EditingToolbar == toolbar)
            WindowShared::EditingToolbar = nullptr;
        if (TfrmTB* window = toolbar->Window)
            window->ReturnFocusToHost();
    }
}

} // namespace orrery
