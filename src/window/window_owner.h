#pragma once

// What a toolbar window asks of the manager that owns it. The manager (a higher layer)
// implements this; a window owned by a form instead has no owner of this kind, and then finds
// no toolbars by name, raises no events and gives the focus to no one.

#include <QString>
#include <QStringList>

class QWidget;

namespace orrery {

class TfrmTB;
class tbCategories;
class tbCommand;
class tbToolbars;

// Where the user changed an edit field's text.
enum class EditSource { EditField, DropDownList };

class ToolbarWindowOwner {
public:
    virtual ~ToolbarWindowOwner();

    // The host form: its font is the windows' font, and it takes the focus back.
    virtual QWidget* HostForm() const = 0;
    virtual tbToolbars* OwnedToolbars() const = 0;
    virtual tbCategories* OwnedCategories() const = 0;
    // The control that gets the focus after the host form (MainFocusControl), or null.
    virtual QWidget* FocusControl() const = 0;
    // Whether the application is active (what the toolbar writer stores as shown).
    virtual bool ApplicationActive() const = 0;

    // Batching of whole-toolbar repaints. DeferRepaint records the toolbar and returns true
    // while an update is open.
    virtual void BeginUpdate() = 0;
    virtual void EndUpdate() = 0;
    virtual bool DeferRepaint(const QString& toolbarName) = 0;

    // Raises OnCommandSelected (and the manager's signal of it).
    virtual void CommandSelected(const QString& category, const QString& command,
                                 const QString& caption, bool down) = 0;
    // Raises OnEditChanged (and the manager's signal of it); only for a text that differs from
    // the old one.
    virtual void EditChanged(const QString& category, const QString& command,
                             const QString& oldText, const QString& newText, EditSource source) = 0;
    virtual void RefreshCommand(tbCommand* command, bool relayout) = 0;
    virtual TfrmTB* ShowToolbarAt(const QString& toolbarName, int x, int y, int captionStyle,
                                  TfrmTB* parentWindow) = 0;
    // Raises OnDropdown: the host fills values with the lines of the list.
    virtual void Dropdown(const QString& category, const QString& command, QStringList& values) = 0;
    // Whether the user has locked the toolbars: no toolbar may then be moved, docked, undocked
    // or resized by the mouse. Never, unless the owner offers the lock.
    virtual bool ToolbarsLocked() const { return false; }
};

} // namespace orrery
