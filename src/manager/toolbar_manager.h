#pragma once

// TToolbarManager: the component a host form owns to get the kit's menus and toolbars. It owns
// the command catalogue and the toolbar definitions of the form, reads and writes them as the
// form's "Commands" data, hooks the host window and the application, and reports what the
// user does through three events. The chosen command and the changed edit text are also Qt
// signals (commandSelected, editChanged), emitted right after the event is raised, so that a
// host can connect them instead; the drop-down request stays an event (its handler fills the
// list).

#include "model/catalogue.h"
#include "model/toolbars.h"
#include "platform/application.h"
#include "platform/desktop/key_message.h"
#include "platform/shortcut.h"
#include "window/shared_state.h"
#include "window/window_owner.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace orrery {

class CustomiseForm;
class Stream;
class TToolbarDockArea;
class TToolbarManager;
class TfrmTB;
class UserDefinitions;

using TOnCommandSelected =
    std::function<void(TToolbarManager* Sender, QString strCategory, QString strCommand,
                       QString strCaption, bool flgValue)>;
using TOnEditChanged =
    std::function<void(TToolbarManager* Sender, QString strCategory, QString strCommand,
                       QString strOldText, QString strNewText)>;
using TOnDropdown = std::function<void(TToolbarManager* Sender, QString strCategory,
                                       QString strCommand, QStringList& slValues)>;

class TToolbarManager : public QObject, public ToolbarWindowOwner, public KeyHook {
    Q_OBJECT
public:
    // owner is the host form (or, for the short-lived managers of context menus, a toolbar
    // window). Its native window is created here: the manager is keyed by its handle.
    explicit TToolbarManager(QWidget* owner);
    ~TToolbarManager() override;

    QWidget* Owner() const { return m_owner; }

    // Stored properties.
    bool AllowEdit = false;
    QPointer<QWidget> MainFocusControl;

    // Events.
    TOnCommandSelected OnCommandSelected;
    TOnEditChanged OnEditChanged;
    TOnDropdown OnDropdown;

    // The "Commands" data: the catalogue section, then the toolbar section. Reading never
    // fails its caller: a damaged stream logs "Error reading Toolbar data" and keeps what was
    // read before the damage.
    void ReadCommands(Stream& stream);
    void WriteCommands(Stream& stream);

    // What the form does once its stored data is read: chain the application's handlers and
    // create the toolbar windows.
    void Loaded();
    // Reads the stored "Commands" data from a file or Qt resource, then runs Loaded. Returns
    // false (and loads nothing) when the data cannot be opened.
    bool Load(const QString& commandsFile);
    bool IsLoaded() const { return m_loaded; }

    // The application's handlers while loaded (they call on to the ones found at loading).
    // Going to the background hides the floating titled toolbars and the drop-down list;
    // coming back shows those toolbars again.
    void Activate();
    void DeActivate();
    void Hint();

    // --- Operations for the host application, the windows and the Customise dialog.
    // Commands are addressed by name (every command so named), toolbars by name (the first
    // toolbar so named); names nothing has change nothing.
    void SetCommandDown(const QString& CommandName, bool Down);
    void SetCommandEnabled(const QString& CommandName, bool Enabled);
    void SetCommandText(const QString& CommandName, const QString& Text);
    // Repaints the command's item on every toolbar that holds it (its last occurrence on each),
    // or lays those toolbars out again. Not deferred by BeginUpdate.
    void RefreshCommand(tbCommand* Command, bool Relayout) override;
    void RefreshToolbar(const QString& ToolbarName);
    void RefreshToolbars();
    // Whole-toolbar repaints asked for in between are made once, at the outermost EndUpdate.
    void BeginUpdate() override;
    void EndUpdate() override;
    void DockToolbar(const QString& ToolbarName, TToolbarDockArea* DockArea);
    void UndockToolbar(const QString& ToolbarName);
    // Pops the toolbar up at a screen point; flashes it instead (and returns null) when it is
    // already showing or docked.
    TfrmTB* ShowToolbarAt(const QString& ToolbarName, int X, int Y, int CaptionStyle,
                          TfrmTB* ParentWindow) override;
    TfrmTB* PopupToolbar(const QString& ToolbarName, bool ShowTearOff);
    // The Number-th dock area (from 1) among the host form's, in component order, or null.
    TToolbarDockArea* FindDockArea(int Number) const;

    // Creates one window per toolbar, shows the visible ones and docks those with a dock
    // number; frees them again. A window freed while one of its handlers runs goes later.
    bool CreateToolbarWindows();
    void FreeToolbarWindows();
    void ResetToolbars();

    // Opens a new Customise dialog for this manager's definitions (an open one is closed and
    // freed first) and returns at once. Needs the dialog's library (orrery_customise), which
    // plugs itself in; without it nothing opens.
    void Customise();

    // --- Customisation that survives restarts. Each is off until the host asks for it; a host
    // that asks for none gets exactly the behaviour above.
    //
    // User definitions (user_definitions.h): call before Load. Load then reads the user's file
    // instead of the stored defaults and puts every toolbar back where it was; closing the host
    // form writes the file again. An empty file name means DefaultUserDefinitionsPath of the
    // host form. A file that cannot be read whole is kept aside and the defaults load; every
    // such problem is written to the log and reported by userDefinitionsProblem, in one line.
    void KeepUserDefinitions(const QString& file = QString());
    bool KeepsUserDefinitions() const { return m_user != nullptr; }
    QString UserDefinitionsFile() const;
    // Writes the user definitions now (closing the host form does it by itself). False when
    // they could not be written (reported); nothing of the running session changes either way.
    bool SaveUserDefinitions();
    // Everything the user changed goes: the stored defaults that Load was given load again
    // (the toolbar windows are made anew), the toolbars are unlocked and the user file is
    // removed. False when there are no defaults to load.
    bool ResetToDefaults();
    // Locked toolbars: with AllowLock the toolbars context menu ends with "Lock the toolbars".
    // While they are locked no toolbar can be moved, docked, undocked or resized by the mouse
    // (presses on captions, grab handles and edges do nothing); their items still work. The
    // lock is kept with the user definitions.
    bool AllowLock = false;
    bool ToolbarsLocked() const override;
    void SetToolbarsLocked(bool locked);
    // The Customise dialog refuses to give a command a shortcut that another command on a
    // toolbar already has.
    bool RefuseShortcutConflicts = false;
    // Used by the user definitions to report a problem (log line and signal).
    void ReportUserDefinitions(const QString& line);

    // ToolbarWindowOwner
    QWidget* HostForm() const override { return m_owner; }
    tbToolbars* OwnedToolbars() const override { return Toolbars.get(); }
    tbCategories* OwnedCategories() const override { return Categories.get(); }
    QWidget* FocusControl() const override { return MainFocusControl; }
    bool ApplicationActive() const override { return AppActive; }
    bool DeferRepaint(const QString& toolbarName) override;
    void CommandSelected(const QString& category, const QString& command, const QString& caption,
                         bool down) override;
    void EditChanged(const QString& category, const QString& command, const QString& oldText,
                     const QString& newText, EditSource source) override;
    void Dropdown(const QString& category, const QString& command, QStringList& values) override;

    // --- Host hooks (host_hooks.cpp). Subclass runs at creation and installs the keyboard
    // hook (every key of the application passes it first) and the host window's filter (the
    // menu key, closing); Unsubclass runs at destruction, or when the host closes.
    void Subclass();
    void Unsubclass();
    // KeyHook: finds the manager of the window with the keyboard (a host, or the owner
    // of a toolbar window) and lets HandleShortcut use the key.
    bool KeyboardHookProc(const KeyMessage& key, QWidget* foreground) override;
    bool WouldUse(const KeyMessage& key, QWidget* foreground) const override;
    // Tab, Return and Escape end an open drop-down list or edit field; a command shortcut
    // chooses its command (execute is false for the key's release, which is used up all the
    // same). Returns whether the key was used.
    static bool HandleShortcut(TToolbarManager* manager, const KeyMessage& key, bool execute);
    // Alt, F10 and Alt+character: the character's menu-bar item opens, else the menu bar's
    // first item becomes hot.
    static void MenuKey(TToolbarManager* manager, QChar character);
    static bool OwnsWindow(const TToolbarManager* manager, const QWidget* window);
    // The manager whose host or toolbar window that is: the host's first, else the first
    // manager (in handle-list order) owning it.
    static TToolbarManager* ManagerOfWindow(const QWidget* window);
    // The command whose shortcut the key is, searched on every toolbar with a window in list
    // order, each toolbar's groups and their commands from the last to the first. Disabled
    // commands are passed over. Null when none; toolbar is set to where it was found.
    // It answers from an index of the shortcuts in that order, made again whenever the
    // structure changed (StructureGeneration); windows and enabled states are looked at as the
    // key comes.
    tbCommand* FindShortcut(TShortCut shortCut, tbToolbar** toolbar = nullptr) const;
    // The toolbars command is on, in list order, each once; from an index made again whenever
    // the structure changed. The list stays while the structure does.
    const std::vector<tbToolbar*>& ToolbarsHolding(const tbCommand* command) const;

    std::unique_ptr<tbCategories> Categories;
    std::unique_ptr<tbToolbars> Toolbars;

    quintptr HostHandle = 0;
    bool KeyboardHook = false;
    bool AppActive = false;
    AppHandler OldOnHint;
    AppHandler OldOnActivate;
    AppHandler OldOnDeactivate;

    int UpdateCount = 0;
    QStringList PendingRefresh;

signals:
    // The user chose a command: as OnCommandSelected, which is raised just before.
    void commandSelected(const QString& category, const QString& command, const QString& caption,
                         bool down);
    // The user changed the text of an edit field, in the field or through its drop-down list:
    // as OnEditChanged, which is raised just before.
    void editChanged(const QString& category, const QString& command, const QString& oldText,
                     const QString& newText);
    // The user definitions could not be read, written or removed: what happened and what the
    // kit did about it, in one line (also written to the log).
    void userDefinitionsProblem(const QString& line);
    // ResetToDefaults made the definitions anew: every command has its stored state again, and
    // the host sets what it keeps up to date (down, enabled, texts) once more.
    void definitionsReset();

private:
    QPointer<QWidget> m_owner;
    bool m_loaded = false;
    bool m_chainedHandlers = false;
    std::unique_ptr<QObject> m_hostFilter;
    QString m_defaultsFile; // what Load was given
    std::unique_ptr<UserDefinitions> m_user;
    bool m_locked = false;

    struct ShortcutPlace {
        tbToolbar* toolbar;
        tbCommand* command;
    };
    // What the shortcut search and the repaints work out from the toolbars: every command on
    // a toolbar by shortcut, in the search order, and the toolbars each command is on, in list
    // order. Made at generation made, again whenever the structure changed.
    struct StructureIndex {
        QHash<TShortCut, std::vector<ShortcutPlace>> shortcuts;
        QHash<const tbCommand*, std::vector<tbToolbar*>> toolbarsOf;
        std::uint64_t made = 0;
        bool valid = false;
    };
    const StructureIndex& Index() const;
    mutable StructureIndex m_index;
    // The commands of a key in the search order, or null; they stay while the structure does.
    const std::vector<ShortcutPlace>* PlacesOf(TShortCut shortCut) const;
    // The first of places that fires: on a toolbar with a window, and enabled.
    static tbCommand* FirstToFire(const std::vector<ShortcutPlace>& places, tbToolbar** toolbar);
    // What WouldUse found for the key Qt asked about, for the press that follows it: the
    // key's places in the index made at generation made.
    struct Asked {
        TShortCut code = 0;
        std::uint64_t made = 0;
        const std::vector<ShortcutPlace>* places = nullptr;
    };
    mutable Asked m_asked;
};

// What opens the Customise dialog. The dialog is a layer above the manager; its library
// installs itself as ManagerShared::CustomiseDialogs.
class CustomiseDialogFactory {
public:
    virtual ~CustomiseDialogFactory();
    // Creates the dialog for manager without owner and without a form designer (application
    // mode), with the host form's font, initialises it for the manager's definitions and
    // shows it modeless in front. The dialog is WindowShared::EditForm from then on.
    virtual CustomiseForm* OpenCustomiseDialog(TToolbarManager& manager) = 0;
};

// State shared by every manager of the process. The first manager creates it; the last frees
// the handle list and the Customise dialog. The drop-down and capture windows live until the
// process ends.
struct ManagerShared : WindowShared {
    struct HandleEntry {
        QString handle; // decimal text of the host window handle
        TToolbarManager* manager;
        quintptr id; // the handle itself, which FindManager compares
    };

    static int ManagerCount;
    static std::unique_ptr<QList<HandleEntry>> HandleList;
    // DropDownForm, MouseForm, CreatingToolbar and EditForm come from WindowShared.
    static CustomiseDialogFactory* CustomiseDialogs;

    // Closes the Customise dialog if it is shown, frees it and forgets it.
    static void FreeEditForm();

    // The manager of a host window, or null.
    static TToolbarManager* FindManager(quintptr hostHandle);
};

} // namespace orrery
