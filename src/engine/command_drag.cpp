// Dragging a command off a toolbar while the Customise dialog is open. The command leaves the
// toolbar at once and the drag goes on as a drag of the dialog's command list, so moving a
// command between toolbars is a removal followed by a drop. Each step that fails says so and
// the steps after it still run.

#include "engine/mouse_engine.h"

#include "model/toolbars.h"
#include "platform/messagebox.h"
#include "window/customise_form.h"
#include "window/shared_state.h"
#include "window/toolbar_window.h"

#include <QPointer>

namespace orrery {

void DragCommandOffToolbar(tbToolbar* t, const QPoint& pressPoint) {
    if (!t || !t->Window)
        return;
    const QPointer<TfrmTB> w(t->Window);
    tbCommand* command = nullptr;
    try {
        QPoint p = pressPoint;
        t->HotX = p.x();
        t->HotY = p.y();
        command = CommandAtPoint(t, w->WindowCanvas(), p, t->IsMenu);
        t->HotCommand = command;
    } catch (...) {
        ShowMessage(QStringLiteral("Error getting CommandFromPoint for BeginDrag"));
    }
    if (!command)
        return;
    // The dialog's lists follow the command; the command may be freed by none of this, but
    // the window may go (a handler resetting the toolbars), so it is looked at again.
    const QString categoryName = command->Category ? command->Category->Name : QString();
    const QString caption = command->Caption;
    CustomiseForm* dialog = WindowShared::EditForm;
    try {
        if (dialog)
            dialog->SelectCategoryForDrag(categoryName);
    } catch (...) {
        ShowMessage(QStringLiteral("Error setting Command Category for BeginDrag"));
    }
    try {
        if (dialog)
            dialog->SelectCommandForDrag(caption);
    } catch (...) {
        ShowMessage(QStringLiteral("Error setting Command for BeginDrag"));
    }
    try {
        if (w)
            w->Del();
    } catch (...) {
        ShowMessage(QStringLiteral("Error deleting command from toolbar"));
    }
    if (w)
        w->ClearHot();
    try {
        if (dialog)
            dialog->BeginCommandListDrag();
    } catch (...) {
        ShowMessage(QStringLiteral("Error beginning drag command from toolbar"));
    }
}

} // namespace orrery
