#pragma once

// The Customise dialog as the layers below it see it. The dialog is a layer of its own above
// the manager; while one exists, WindowShared::EditForm is it. The toolbar windows take
// commands dropped from its command list, the mouse engine hands it the commands dragged off
// toolbars, and the managers close and free it.

#include <QList>
#include <QString>

class QWidget;

namespace orrery {

class DragSource;
class ToolbarWindowOwner;
class tbCommand;

// The tag of the dialog's command list, the one drag source toolbars take commands from.
constexpr int kCommandListTag = 122;

class CustomiseForm {
public:
    virtual ~CustomiseForm();

    // The dialog window. Managers that it owns (the property toolbars') are its own.
    virtual QWidget* Form() = 0;
    // The manager whose toolbars it edits.
    virtual ToolbarWindowOwner* EditedManager() const = 0;

    // The commands of the command list, in the order shown: the selected category's.
    virtual QList<tbCommand*> CurrentCommands() const = 0;

    // A command dragged off a toolbar travels on as a drag of the command list: the category
    // list selects the category (running its selection handling), the command list selects
    // the command, and the command list starts a drag of it.
    virtual void SelectCategoryForDrag(const QString& categoryName) = 0;
    virtual void SelectCommandForDrag(const QString& caption) = 0;
    virtual void BeginCommandListDrag() = 0;
};

} // namespace orrery
