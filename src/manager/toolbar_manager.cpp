/*
 * Builds a host form's command catalogue and toolbars from stored data, gives each toolbar a
 * window or a place in a dock area, and takes all of it down again. Load reads the data through
 * ReadCommands and then runs Loaded, which hooks the application's handlers and creates the
 * windows. Later changes to a command go through the catalogue by name, and RefreshCommand carries
 * them to the toolbars that hold the command. User actions come back through CommandSelected,
 * EditChanged and Dropdown to the host's handlers. Managers share a handle list, a count and one
 * Customise dialog, so creation and destruction also keep that common state in step.
 */
#include "manager/toolbar_manager.h"

#include "dock/dock_area.h"
#include "layout/layouts.h"
#include "manager/context_menus.h"
#include "manager/user_definitions.h"
#include "paint/painter.h"
#include "platform/canvas.h"
#include "platform/desktop/desktop.h"
#include "platform/error.h"
#include "platform/log.h"
#include "platform/stream.h"
#include "window/customise_form.h"
#include "window/mouse_form.h"
#include "window/toolbar_window.h"

#include <QFile>
#include <QStatusBar>

namespace orrery {

// Goes up in each constructor and down in each destructor. The step from 0 to 1 makes the handle
// list, and the step from 1 to 0 frees it.
int ManagerShared::ManagerCount = 0;
std::unique_ptr<QList<ManagerShared::HandleEntry>> ManagerShared::HandleList;
CustomiseDialogFactory* ManagerShared::CustomiseDialogs = nullptr;

CustomiseDialogFactory::~CustomiseDialogFactory() = default;

// Does nothing when no dialog is open, so the destructor can call it for its own dialog and again
// as the last manager goes.
void ManagerShared::FreeEditForm() {
    CustomiseForm* dialog = EditForm;
    if (!dialog)
        return;
    // Forgotten before the form is closed: code that runs during the close finds no dialog and
    // cannot start freeing it a second time.
    EditForm = nullptr;
    QWidget* form = dialog->Form();
    if (form && form->isVisible())
        form->close();
    Desktop::Instance().FreeSoon(form);
}

// Entries are appended as managers are made, so if two managers share a host window the older one
// is returned. Before the first manager and after the last there is no list, and the answer is
// null.
TToolbarManager* ManagerShared::FindManager(quintptr hostHandle) {
    if (!HandleList)
        return nullptr;
    for (const HandleEntry& entry : *HandleList)
        if (entry.id == hostHandle)
            return entry.manager;
    return nullptr;
}

namespace {

// Takes a manager's handler out of the application's chain where it lies. Managers of several
// forms go in any order (a Customise dialog's manager is freed after the next dialog's made its
// own): when another manager calls on to this one, that manager calls on to what this one did
// instead. Only a handler on top of the chain is put back in the slot.
void Unchain(const TToolbarManager* manager, AppHandler& slot, AppHandler TToolbarManager::*old) {
    // Example: A loads, then B, so the slot holds B's handler, B's old one is A's and A's old one
    // is the host's. Freeing A finds B calling on to A and gives B the host's handler; the slot
    // stays with B. Freeing B later puts the host's handler back in the slot.
    if (slot.owner != manager && ManagerShared::HandleList) {
        for (const ManagerShared::HandleEntry& entry : *ManagerShared::HandleList) {
            if (entry.manager != manager && (entry.manager->*old).owner == manager) {
                entry.manager->*old = manager->*old;
                return;
            }
        }
    }
    slot = manager->*old;
}

// Runs one step of teardown; a failure writes its line and the teardown goes on.
template <class F>
void Guarded(const char* failureLine, F&& step) {
    try {
        step();
    } catch (...) {
        WriteLog(QString::fromLatin1(failureLine));
    }
}

} // namespace

TToolbarManager::TToolbarManager(QWidget* owner) : QObject(owner), m_owner(owner) {
    Q_ASSERT_X(owner, "TToolbarManager", "a manager needs a host form");
    // The old value of the count is tested, so this block runs for the first manager, and again
    // for a new one made after the count has fallen back to 0.
    if (ManagerShared::ManagerCount++ == 0) {
        try {
            ManagerShared::HandleList = std::make_unique<QList<ManagerShared::HandleEntry>>();
            ManagerShared::DropDown();
            ManagerShared::Mouse();
            ManagerShared::EditForm = nullptr;
        } catch (...) {
        }
    }
    // The built-in context menus of every toolbar window are menus of managers.
    ManagerShared::ContextMenus = &ContextMenus::Instance();
    Categories = std::make_unique<tbCategories>();
    Toolbars = std::make_unique<tbToolbars>(Categories.get());
    // What the toolbar writer stores of each toolbar's window.
    Toolbars->WindowQuery.State = [this](const tbToolbar& toolbar) {
        ToolbarWindowState state;
        state.ownerAppActive = AppActive;
        if (const TfrmTB* window = toolbar.Window) {
            state.visible = window->isVisible();
            state.left = window->x();
            state.top = window->y();
        }
        return state;
    };
    // 0 stands for no dock area: FindDockArea counts from 1, and CreateToolbarWindows docks
    // nothing for a 0.
    Toolbars->WindowQuery.DockNumberOf = [](const tbToolbar& toolbar) {
        return toolbar.Window ? toolbar.Window->DockNumberOf() : 0;
    };
    ManagerShared::Mouse();
    // Asking for winId makes Qt create the native window if there is none yet, so the handle
    // exists before the manager is entered in the list under it.
    HostHandle = quintptr(owner->winId());
    Subclass();
    // The handle is stored twice: the destructor looks its entry up by the decimal text,
    // FindManager by the number.
    ManagerShared::HandleList->append({QString::number(HostHandle), this, HostHandle});
}

// Teardown goes from the outside in: hook, dialog, dock areas, windows, then the definitions, the
// shared list and the application's handlers. Each later step runs in its own Guarded, so a
// failure in one is logged and does not keep the rest from being freed.
TToolbarManager::~TToolbarManager() {
    PendingRefresh.clear();
    // Unsubclass also runs when the host closes, so the flag is looked at first.
    if (KeyboardHook)
        Unsubclass();
    try {
        // The dialog is shared by all managers: it is closed here just when it edits this one's
        // definitions, and another manager's dialog stays open.
        if (CustomiseForm* dialog = ManagerShared::EditForm;
            dialog && dialog->EditedManager() == this)
            ManagerShared::FreeEditForm();
    } catch (...) {
    }
    try {
        // A dock area can outlive the manager (it is the form's child): it must not keep
        // toolbars that are about to be freed.
        Guarded("Error leaving dock areas", [&] {
            for (tbToolbar* toolbar : *Toolbars) {
                TToolbarDockArea::ForgetToolbar(toolbar);
                toolbar->DockArea = nullptr;
            }
        });
        Guarded("Error Freeing Cats", [&] {
            // Guarded on its own inside the outer step, so that the catalogue is freed even when
            // closing the windows fails.
            Guarded("Error Closing ToolbarManager", [&] { FreeToolbarWindows(); });
            Categories.reset();
        });
        Guarded("Error freeing resources", [&] { Toolbars.reset(); });
        Guarded("Error freeing handle list item", [&] {
            if (!ManagerShared::HandleList)
                throw Error("no handle list");
            auto& list = *ManagerShared::HandleList;
            const QString key = QString::number(HostHandle);
            // The text alone would not do, since two managers can have the same host window; the
            // pointer picks this manager's own entry.
            const auto it = std::find_if(list.begin(), list.end(), [&](const auto& e) {
                return e.handle == key && e.manager == this;
            });
            if (it == list.end())
                throw Error("no handle list entry");
            list.erase(it);
        });
        Guarded("Error freeing resources (Edit form, handle list)", [&] {
            // Comes after the entry is erased, because the last manager takes the whole list with
            // it here.
            if (--ManagerShared::ManagerCount == 0) {
                ManagerShared::HandleList.reset();
                try {
                    ManagerShared::FreeEditForm();
                } catch (...) {
                    WriteLog(QStringLiteral("Error freeing Edit Form"));
                }
                ManagerShared::EditForm = nullptr;
            }
        });
        Guarded("Error reseting event handlers", [&] {
            // Loaded sets the flag. A manager that was never loaded has put nothing in the slots,
            // and restoring its empty old handlers would wipe out those of others.
            if (m_chainedHandlers) {
                auto& app = Application::Instance();
                Unchain(this, app.OnHint, &TToolbarManager::OldOnHint);
                Unchain(this, app.OnActivate, &TToolbarManager::OldOnActivate);
                Unchain(this, app.OnDeactivate, &TToolbarManager::OldOnDeactivate);
            }
        });
    } catch (...) {
        WriteLog(QStringLiteral("Error freeing TToolbarManager"));
    }
}

// The catalogue is read before the toolbars, in the order WriteCommands stores them; swapping the
// two in one place alone would make the data unreadable. m_owner is a QPointer and turns null once
// the host is destroyed, hence the fallback caption and font.
void TToolbarManager::ReadCommands(Stream& stream) {
    try {
        const QString caption = m_owner ? m_owner->windowTitle() : QString();
        WriteLog(QStringLiteral("Reading Toolbar data for form '%1'").arg(caption));
        Categories->ReadData(&stream);
        const Canvas canvas(m_owner ? m_owner->font() : QFont());
        Toolbars->ReadData(canvas, &stream);
    } catch (...) {
        WriteLog(QStringLiteral("Error reading Toolbar data"));
    }
}

void TToolbarManager::WriteCommands(Stream& stream) {
    Categories->WriteData(stream);
    Toolbars->WriteData(stream);
}

// Meant to run once for a manager. A second run would find this manager's own handler in each slot
// and store it as the one to call on to, so the handler would lead back to itself.
void TToolbarManager::Loaded() {
    m_loaded = true;
    AppActive = true;
    auto& app = Application::Instance();
    // Keeps the handler found in the slot, if there is one, and puts this manager's in its place.
    // The owner stored beside the function is what Unchain later compares to find its way along
    // the chain.
    auto chain = [this](AppHandler& slot, AppHandler& old, void (TToolbarManager::*mine)()) {
        if (slot)
            old = slot;
        slot = AppHandler{[this, mine] { (this->*mine)(); }, this};
    };
    chain(app.OnHint, OldOnHint, &TToolbarManager::Hint);
    chain(app.OnActivate, OldOnActivate, &TToolbarManager::Activate);
    chain(app.OnDeactivate, OldOnDeactivate, &TToolbarManager::DeActivate);
    m_chainedHandlers = true;
    try {
        CreateToolbarWindows();
    } catch (...) {
    }
}

bool TToolbarManager::Load(const QString& commandsFile) {
    // Remembered before anything can return, so ResetToDefaults knows the stored defaults even
    // when the user's own file is loaded instead.
    m_defaultsFile = commandsFile;
    // The user's own definitions, when there are some that read whole, stand in for the
    // stored ones.
    if (m_user && m_user->Load())
        return true;
    QFile file(commandsFile);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    MemoryStream stream(file.readAll());
    ReadCommands(stream);
    Loaded();
    return true;
}

// --- Command state

namespace {

// Every command of the catalogue, hidden categories included, in catalogue order.
template <class F>
void ForEachCommandNamed(tbCategories& categories, const QString& name, F&& f) {
    for (int i = 0; i < categories.Count(); ++i) {
        tbCategory* category = categories[i];
        for (int j = 0; j < category->Count(); ++j)
            if (tbCommand* command = category->Items(j); command->Name == name)
                f(command);
    }
}

} // namespace

// Works on every command of that name, as do the two setters below. A command that already has the
// value is skipped, so a host may call these as often as it likes without causing repaints.
void TToolbarManager::SetCommandDown(const QString& CommandName, bool Down) {
    ForEachCommandNamed(*Categories, CommandName, [&](tbCommand* command) {
        if (command->Down != Down) {
            command->Down = Down;
            RefreshCommand(command, false);
        }
    });
}

void TToolbarManager::SetCommandEnabled(const QString& CommandName, bool Enabled) {
    ForEachCommandNamed(*Categories, CommandName, [&](tbCommand* command) {
        if (command->Enabled != Enabled) {
            command->Enabled = Enabled;
            RefreshCommand(command, false);
        }
    });
}

void TToolbarManager::SetCommandText(const QString& CommandName, const QString& Text) {
    ForEachCommandNamed(*Categories, CommandName, [&](tbCommand* command) {
        if (command->EditText != Text) {
            command->EditText = Text;
            RefreshCommand(command, false);
        }
    });
}

// --- Repaints

void TToolbarManager::RefreshCommand(tbCommand* Command, bool Relayout) {
    if (!Command)
        return;
    if (Relayout) {
        // A copy, not a reference: ToolbarsHolding answers from an index that is rebuilt when the
        // structure changes, and laying a toolbar out again may do that in the middle of the loop.
        const std::vector<tbToolbar*> toolbars = ToolbarsHolding(Command);
        for (tbToolbar* toolbar : toolbars)
            if (toolbar->Window)
                toolbar->Window->Relayout();
        return;
    }
    // Invalidating changes nothing of the structure: the list stays meanwhile.
    for (tbToolbar* toolbar : ToolbarsHolding(Command)) {
        // A hidden window is painted whole when it shows: only a shown one is invalidated.
        const bool shown = toolbar->Docked ? toolbar->DockArea && toolbar->DockArea->isVisible()
                                           : toolbar->Window && toolbar->Window->isVisible();
        // DockToolbar hides a toolbar's floating window, so for a docked toolbar the visibility of
        // its dock area was the one to test.
        if (shown)
            InvalidateItem(*toolbar, Command);
    }
}

void TToolbarManager::RefreshToolbar(const QString& ToolbarName) {
    if (tbToolbar* toolbar = Toolbars->FindByName(ToolbarName); toolbar && toolbar->Window)
        toolbar->Window->RepaintToolbar();
}

void TToolbarManager::RefreshToolbars() {
    try {
        for (tbToolbar* toolbar : *Toolbars)
            if (toolbar->Window)
                toolbar->Window->RepaintToolbar();
    } catch (...) {
    }
}

// Calls nest. Example: after two BeginUpdate calls, two requests for one toolbar leave a single
// pending name; the first EndUpdate brings the count to 1 and returns, the second brings it to 0
// and repaints the toolbar once.
void TToolbarManager::BeginUpdate() {
    ++UpdateCount;
}

void TToolbarManager::EndUpdate() {
    if (--UpdateCount != 0)
        return;
    // The list is copied and cleared before the repaints, so that a handler adding names to it
    // cannot disturb the loop. The count is already 0 here, so DeferRepaint no longer holds these
    // repaints back.
    const QStringList pending = PendingRefresh;
    PendingRefresh.clear();
    for (const QString& name : pending)
        RefreshToolbar(name);
}

// True tells the caller that the repaint is put off and will come with EndUpdate; false means it
// should paint now. A name is kept once however often it is asked for.
bool TToolbarManager::DeferRepaint(const QString& toolbarName) {
    if (UpdateCount <= 0)
        return false;
    if (!PendingRefresh.contains(toolbarName))
        PendingRefresh.append(toolbarName);
    return true;
}

// The events and their signals are raised here and nowhere else. A handler may free the
// manager; then nothing is emitted.
void TToolbarManager::CommandSelected(const QString& category, const QString& command,
                                      const QString& caption, bool down) {
    // A QPointer turns null when the object is destroyed, so the check after the handler does not
    // touch a manager that is gone.
    const QPointer<TToolbarManager> alive(this);
    if (OnCommandSelected)
        OnCommandSelected(this, category, command, caption, down);
    if (alive)
        emit commandSelected(category, command, caption, down);
}

void TToolbarManager::EditChanged(const QString& category, const QString& command,
                                  const QString& oldText, const QString& newText,
                                  EditSource source) {
    const QPointer<TToolbarManager> alive(this);
    // A change made in the drop-down list reaches the event without a sender.
    if (OnEditChanged)
        OnEditChanged(source == EditSource::DropDownList ? nullptr : this, category, command,
                      oldText, newText);
    if (alive)
        emit editChanged(category, command, oldText, newText);
}

void TToolbarManager::Dropdown(const QString& category, const QString& command,
                               QStringList& values) {
    // The handler fills the caller's list in place; without a handler the list stays as it was
    // passed.
    if (OnDropdown)
        OnDropdown(this, category, command, values);
}

// --- Docking

void TToolbarManager::DockToolbar(const QString& ToolbarName, TToolbarDockArea* DockArea) {
    tbToolbar* toolbar = Toolbars->FindByName(ToolbarName);
    if (!toolbar || !DockArea)
        return;
    toolbar->Docked = true;
    if (toolbar->Window)
        toolbar->Window->hide();
    DockArea->AddToolbar(toolbar);
    toolbar->DockArea = DockArea;
    // Beyond the area's innermost edge: the toolbar goes into a row of its own there.
    QPoint beyond(0, 9999);
    // The offset points from the area's edge into the form: down for a top area (y 9999), up for a
    // bottom one (y -9999), right for a left one and left for a right one.
    switch (DockArea->Align()) {
    case TTBDAAlign::daTop:
        break;
    case TTBDAAlign::daBottom:
        beyond = QPoint(0, -9999);
        break;
    case TTBDAAlign::daLeft:
        beyond = QPoint(9999, 0);
        break;
    case TTBDAAlign::daRight:
        beyond = QPoint(-9999, 0);
        break;
    }
    DockArea->MoveToolbar(toolbar, beyond);
}

// Afterwards the toolbar is in no area and its window is hidden; it is not shown as a floating one
// until something like ShowToolbarAt does so.
void TToolbarManager::UndockToolbar(const QString& ToolbarName) {
    tbToolbar* toolbar = Toolbars->FindByName(ToolbarName);
    if (!toolbar || !toolbar->Docked)
        return;
    toolbar->Docked = false;
    if (toolbar->Window)
        toolbar->Window->hide();
    if (toolbar->DockArea)
        toolbar->DockArea->RemoveToolbar(toolbar);
    toolbar->DockArea = nullptr;
}

TToolbarDockArea* TToolbarManager::FindDockArea(int Number) const {
    const QList<TToolbarDockArea*> areas = TToolbarDockArea::AreasOf(m_owner);
    // Numbers start at 1 and the list at 0: with three areas, 3 gives areas[2], while 0 and 4 give
    // null.
    if (Number < 1 || Number > areas.size())
        return nullptr;
    return areas[Number - 1];
}

// --- Showing toolbars

TfrmTB* TToolbarManager::ShowToolbarAt(const QString& ToolbarName, int X, int Y, int CaptionStyle,
                                       TfrmTB* ParentWindow) {
    tbToolbar* toolbar = Toolbars->FindByName(ToolbarName);
    if (!toolbar || !toolbar->Window)
        return nullptr;
    TfrmTB* window = toolbar->Window;
    if (window->isVisible() || toolbar->Docked) {
        window->FlashToolbar();
        return nullptr;
    }
    toolbar->Left = X;
    toolbar->Top = Y;
    toolbar->FloatWidth = 0;
    toolbar->FloatHeight = 0;
    // A plain pop-up menu (style 0) stays one.
    if (toolbar->CaptionStyle != 0) {
        // The window's height includes its caption, so it changes by the difference of the two
        // captions. If the new style's caption were 12 pixels taller than the old one's, a window
        // 100 high would become 112. It must be worked out before the new style is stored.
        const int delta =
            CaptionHeightOfStyle(CaptionStyle) - CaptionHeightOfStyle(toolbar->CaptionStyle);
        window->ResizeTo(window->width(), window->height() + delta);
        toolbar->CaptionStyle = CaptionStyle;
    }
    // Clears what is left of the last showing, the hot item and the hint area, so that the pop-up
    // does not open with an item lit. Layout, position and parent are set too while the window is
    // still hidden.
    toolbar->HotCommand = nullptr;
    window->SetHintArea(-10, -10, -10, -10, QString());
    window->Relayout();
    window->MoveTo(X, Y);
    window->ParentPopup = ParentWindow;
    window->hide();
    toolbar->Visible = true;
    window->show();
    return window;
}

TfrmTB* TToolbarManager::PopupToolbar(const QString& ToolbarName, bool ShowTearOff) {
    const QPoint cursor = Desktop::Instance().CursorPos();
    // Style 1 gives the pop-up a caption to tear it off by, style 0 makes it a plain menu. It has
    // no parent pop-up.
    return ShowToolbarAt(ToolbarName, cursor.x(), cursor.y(), ShowTearOff ? 1 : 0, nullptr);
}

// --- Toolbar windows

bool TToolbarManager::CreateToolbarWindows() {
    try {
        for (tbToolbar* toolbar : *Toolbars) {
            // A toolbar keeps the window it has: a second window would be left behind,
            // showing a toolbar that may be freed before it.
            if (toolbar->Window)
                continue;
            // The window's constructor is given just the manager, so the toolbar it is made for is
            // handed over through this shared pointer. It is cleared right after, and in the catch
            // below, so that it does not linger for a window made elsewhere.
            ManagerShared::CreatingToolbar = toolbar;
            auto* window = new TfrmTB(this);
            ManagerShared::CreatingToolbar = nullptr;
            toolbar->Window = window;
            window->setWindowTitle(toolbar->Name);
            window->setVisible(toolbar->Visible);
            if (toolbar->DockIndex != 0) {
                try {
                    // A stored number of 2 asks for the second area of the host form. When the
                    // form has no such area the result is null and the toolbar stays floating.
                    toolbar->DockArea = FindDockArea(toolbar->DockIndex);
                    if (toolbar->DockArea)
                        DockToolbar(toolbar->Name, toolbar->DockArea);
                } catch (...) {
                }
            }
            // The stored number is used up by the first creation; a later call does not dock the
            // toolbar by it again.
            toolbar->DockIndex = 0;
        }
    } catch (...) {
        ManagerShared::CreatingToolbar = nullptr;
        return false;
    }
    return true;
}

void TToolbarManager::FreeToolbarWindows() {
    try {
        for (tbToolbar* toolbar : *Toolbars) {
            try {
                if (TfrmTB* window = toolbar->Window) {
                    // Cleared before the window is detached, so that code reached from there sees
                    // a toolbar without a window. The inner try lets the other toolbars' windows
                    // go even if this one fails.
                    toolbar->Window = nullptr;
                    window->Detach();
                    Desktop::Instance().FreeSoon(window);
                }
            } catch (...) {
            }
        }
    } catch (...) {
        WriteLog(QStringLiteral("Error closing ToolbarManager"));
    }
}

void TToolbarManager::ResetToolbars() {
    try {
        // Must come first, since CreateToolbarWindows leaves a toolbar that still has a window
        // alone.
        FreeToolbarWindows();
        CreateToolbarWindows();
    } catch (...) {
        WriteLog(QStringLiteral("Exception Reverting..."));
    }
}

void TToolbarManager::Customise() {
    ManagerShared::FreeEditForm();
    if (ManagerShared::CustomiseDialogs)
        ManagerShared::CustomiseDialogs->OpenCustomiseDialog(*this);
}

// --- Customisation that survives restarts

void TToolbarManager::KeepUserDefinitions(const QString& file) {
    // The old object goes before the new one is made; the assignment alone would have both
    // attached to this manager for a moment.
    m_user.reset();
    m_user = std::make_unique<UserDefinitions>(
        *this, file.isEmpty() ? DefaultUserDefinitionsPath(m_owner) : file);
}

QString TToolbarManager::UserDefinitionsFile() const {
    return m_user ? m_user->File() : QString();
}

bool TToolbarManager::SaveUserDefinitions() {
    return m_user && m_user->Save();
}

bool TToolbarManager::ResetToDefaults() {
    // The defaults are opened and read into memory before anything is taken apart, so a missing
    // file returns false with the present toolbars untouched.
    QFile file(m_defaultsFile);
    if (m_defaultsFile.isEmpty() || !file.open(QIODevice::ReadOnly))
        return false;
    MemoryStream stream(file.readAll());
    // The areas let go of the toolbars before they go.
    for (tbToolbar* toolbar : *Toolbars)
        if (toolbar->Docked)
            UndockToolbar(toolbar->Name);
    FreeToolbarWindows();
    // Toolbars go before the catalogue, because their items refer to its commands.
    Toolbars->ClearToolbars();
    while (!Categories->IsEmpty()) {
        // Taken out first: once the entry is deleted from the list, this pointer is what the
        // category is freed by.
        tbCategory* category = Categories->Last();
        Categories->Delete(Categories->Count() - 1);
        delete category;
    }
    ReadCommands(stream);
    // Not Loaded, which would chain the application's handlers a second time; they are still in
    // place from the first load.
    CreateToolbarWindows();
    SetToolbarsLocked(false);
    if (m_user)
        m_user->Remove();
    emit definitionsReset();
    return true;
}

bool TToolbarManager::ToolbarsLocked() const {
    // The lock counts just while the host allows it. m_locked keeps its value when AllowLock is
    // turned off, so turning it on again brings the lock back.
    return AllowLock && m_locked;
}

void TToolbarManager::SetToolbarsLocked(bool locked) {
    m_locked = locked;
}

void TToolbarManager::ReportUserDefinitions(const QString& line) {
    // The host form's status bar, where it has one, says so too.
    if (m_owner)
        if (auto* bar = m_owner->findChild<QStatusBar*>())
            bar->showMessage(line);
    emit userDefinitionsProblem(line);
}

} // namespace orrery
