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

// What the toolbar writer asks of the windows: the window's state just before a toolbar's
// records are written. The windows layer installs one; without it, toolbars keep their stored
// fields.
struct ToolbarWindowState {
    bool ownerAppActive = false; // the owning manager's application is active
    bool visible = false;
    int left = 0;
    int top = 0;
    int dockNumber = 0; // DockNumberOf; throws to report a failed walk
};
using ToolbarWindowQuery = std::function<ToolbarWindowState(const tbToolbar&)>;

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

    // The toolbar section of the definition stream.
    void SaveToStream(Stream& stream);
    void WriteData(Stream& stream);
    void LoadFromStream(const Canvas& canvas, Stream* stream);
    void ReadData(const Canvas& canvas, Stream* stream);
    void SaveToFile(const QString& fileName);
    bool LoadFromFile(const Canvas& canvas, const QString& fileName);

    // Installed by the windows layer.
    ToolbarWindowQuery WindowQuery;
};

} // namespace orrery
