#pragma once

// Toolbar definitions: which commands a toolbar or menu shows, in which groups, and how and
// where it is shown. The windows that show them live in higher layers and are only referred to.

#include "model/catalogue.h"

#include <QRect>
#include <QString>

#include <functional>
#include <memory>

namespace orrery {

class Canvas;
class TfrmTB;
class TToolbarDockArea;
class tbLayout;
class tbLayouts;
class tbGroup;
class tbToolbar;

// A toolbar's groups, and the manager's toolbars.
template <>
inline constexpr bool kListIsStructure<tbGroup> = true;
template <>
inline constexpr bool kListIsStructure<tbToolbar> = true;

// An ordered run of commands shown together; refers to catalogue commands, owns none.
class tbGroup : public tCList<tbCommand, Holds::References> {};

// The groups of one toolbar, in display order; owns them.
class tbGroups : public tCList<tbGroup> {
public:
    int CommandCount() const;
};

// One segment of a layout row: commands First..Last of Group.
struct tbGroupSeg {
    tbGroup* Group = nullptr;
    int First = 0;
    int Last = 0;
};

class tbToolbar {
public:
    tbToolbar();
    ~tbToolbar();
    tbToolbar(const tbToolbar&) = delete;
    tbToolbar& operator=(const tbToolbar&) = delete;

    // Stored definition.
    QString Name;
    std::unique_ptr<tbGroups> Groups;
    bool IsMenu = false;
    bool IsMainMenu = false;
    int CaptionStyle = 2; // 0 none, 1 tear-off strip, 2 title caption with close button
    int Left = 0;
    int Top = 0;
    bool Docked = false;
    int DockIndex = 0;
    bool UserCannotClose = false;
    bool AuxFlag = true;
    bool Visible = false;

    // Computed from Groups; replaced whole on every change of the groups.
    std::unique_ptr<tbLayouts> Layouts;

    // Run-time state.
    TfrmTB* Window = nullptr;
    tbLayout* Layout = nullptr;
    int FloatWidth = 0;
    int FloatHeight = 0;
    bool Vertical = false;
    TToolbarDockArea* DockArea = nullptr;
    int DockRow = -1;
    int DockOffset = -1;
    QRect DockBounds;
    QRect PressRect;
    bool Customising = false;
    bool IsContextMenu = false;
    bool DragMoving = false;
    tbCommand* HotCommand = nullptr;
    int HotX = 0;
    int HotY = 0;
    tbGroup* HotGroup = nullptr;
    int HotIndex = 0;
    bool InsertAfter = false;
    tbCommand* EditCommand = nullptr;
    int EditX = 0;
    int EditY = 0;
    tbCommand* PressedCommand = nullptr;
    int PressedX = 0;
    int PressedY = 0;
    bool HasCapture = false;
    bool PrevCapture = false;
    bool MouseInside = false;
    bool InPosChange = false;
    bool WasShown = false;

    // Recomputes Layouts from Groups, measuring with canvas. Layout (the floating pick) is
    // reset to the first candidate; the window picks again when it resizes.
    void ComputeLayouts(const Canvas& canvas);
};

// What the toolbar writer asks of the windows layer, which installs it: the state of a
// toolbar's window just before the toolbar's records are written. Only asked for toolbars that
// have a Window. Without it, toolbars are written with their own fields.
struct ToolbarWindowState {
    bool ownerAppActive = false; // the manager owning the window has its application active
    bool visible = false;        // the window is shown
    int left = 0;                // the window's current position
    int top = 0;
};
struct ToolbarWindowQuery {
    std::function<ToolbarWindowState(const tbToolbar&)> State;
    // DockNumberOf: the 1-based number, in the host form's component order, of the dock area
    // whose toolbar list holds the toolbar; 0 if none. Throws when the walk fails.
    std::function<int(const tbToolbar&)> DockNumberOf;
};

// The toolbar definitions of one manager; owns them, and knows the catalogue their groups
// refer to.
class tbToolbars : public tCList<tbToolbar> {
public:
    explicit tbToolbars(tbCategories* categories) : Categories(categories) {}

    tbCategories* Categories; // not owned

    // Destroys every toolbar and empties the list. Free their windows first.
    void ClearToolbars();
    // The first toolbar named name, or null.
    tbToolbar* FindByName(const QString& name) const;

    // The toolbar section of the definition stream. The readers append toolbars, resolving
    // group entries by caption in Categories and computing each toolbar's layouts with canvas;
    // ReadData also writes the toolbar count to the log before and after. Writing refreshes
    // Visible, Left and Top from the windows first (WindowQuery). Errors of the stream are
    // passed on; a toolbar whose records were being read when one happened is dropped.
    void SaveToStream(Stream& stream);
    void WriteData(Stream& stream);
    void LoadFromStream(const Canvas& canvas, Stream* stream);
    void ReadData(const Canvas& canvas, Stream* stream);
    // A toolbar file: the toolbar section alone. SaveToFile replaces the file only once the
    // whole section is written (SaveFileStream); failing to open, write or replace it throws
    // FileError, leaving the old file as it was. LoadFromFile throws FileError when the file
    // cannot be opened.
    void SaveToFile(const QString& fileName);
    bool LoadFromFile(const Canvas& canvas, const QString& fileName);

    // Installed by the windows layer.
    ToolbarWindowQuery WindowQuery;

    // Told of every group entry that names no command; the reader drops such entries. The
    // group is the one being read (position = its count at the call), of the toolbar being
    // read, which is not in the list yet (or of none, before the first toolbar record).
    std::function<void(const tbToolbar* toolbar, const tbGroup& group, const QString& caption)>
        OnUnresolvedEntry;
};

} // namespace orrery
