#pragma once

// The toolbar painter: one routine draws every toolbar of the kit, docked or floating, looking
// like a toolbar, a drop-down menu or the main menu bar. The caller (a toolbar window or a dock
// area) prepares an off-screen canvas and fills its background; the painter walks the layout
// the toolbar shows, works out each item's state and draws the items that touch the update
// rectangle. It draws the toolbar's current state and changes nothing but the rectangle a
// docked toolbar was painted in (DockBounds).

#include <QRect>
#include <QSize>

#include <optional>
#include <vector>

namespace orrery {

class Canvas;
class ToolbarSurface;
class tbCommand;
class tbGroup;
class tbToolbar;

// The state bits of an item.
constexpr int kItemHot = 1;
constexpr int kItemDown = 2;
constexpr int kItemDisabled = 4;

// The item sizes the callers pass: toolbars, and menus and the main menu.
constexpr int kToolbarItemSize = 22;
constexpr int kMenuItemSize = 19;
int ItemSizeFor(const tbToolbar& toolbar);

// Height of the strip at the top of the floating window: 19 while customising, else 4, 10 or
// 19 for caption style 0, 1 or 2, and 0 for any other style.
int CaptionHeight(const tbToolbar& toolbar);
int CaptionHeightOfStyle(int captionStyle);

// A stretch of a docked toolbar's one row, for a paint whose update rectangle is a small part
// of a long toolbar: the segments from firstSegment up to endSegment (not included), the walk
// standing at along (toolbar coordinates, along the row) before the first of them, and where
// the walk over all of the row ends. Those who know the items' positions (the dock area, from
// the measured items) pick the stretch that holds every item and separator the update touches.
struct DockedStretch {
    int firstSegment = 0;
    int endSegment = 0;
    int along = 0;
    int end = 0;
};

// Paints the items, separators and, docked, the gripper and border of the toolbar's layout
// (the first candidate when docked) onto canvas, below origin: the items rectangle of the
// window, or (0, 0, 0, 0) for a dock area's scratch image. Only items that touch update are
// drawn (update is in the dock area's coordinates for a docked toolbar); with stretch, only
// those of the stretch are looked at. A docked toolbar records where it was painted in
// DockBounds. Returns the size the toolbar needs, or nothing when the toolbar has no current
// layout.
std::optional<QSize> PaintToolbar(tbToolbar& toolbar, Canvas& canvas, const QRect& update,
                                  const QRect& origin, int itemSize, const ToolbarSurface* dockArea,
                                  const DockedStretch* stretch = nullptr);

// The state bits of command's item with top-left (x, y), from the open edit field, the pressed
// command and the cursor, the hot command, and the command's own Down and Enabled. canvas
// measures when the toolbar has no window; dockArea gives the cursor of a docked toolbar.
int ItemState(const tbToolbar& toolbar, const tbCommand& command, int x, int y, int itemSize,
              const Canvas& canvas, const ToolbarSurface* dockArea);

// Paints one item in item (its full slot) in the given state.
void PaintItem(const tbToolbar& toolbar, Canvas& canvas, const tbCommand& command, int itemSize,
               int state, QRect item);

// The frame or highlight of a hot or down item (state bits kItemHot and kItemDown).
void DrawItemFrame(const tbToolbar& toolbar, Canvas& canvas, const tbCommand& command,
                   const QRect& item, int state, int itemSize);

// The box of an edit field, from its top-left and the right edge of the rule (box); state bits
// kItemHot and kItemDisabled.
void DrawEditBox(const tbToolbar& toolbar, Canvas& canvas, const tbCommand& command, QRect box,
                 int state);

// A group separator. Along a row: an etched vertical line in columns x + 2 and x + 3 from y to
// y + extent, after which x moves 6 px on. Across the toolbar: an etched line in rows y and
// y + 1 (2 px lower when lowered), from x = 0 to 999; x stays.
enum class SeparatorKind { Along, Across };
enum class SeparatorOffset { None, Lowered };
void DrawSeparator(Canvas& canvas, int& x, int y, SeparatorOffset offset, int extent,
                   SeparatorKind kind);

// The gripper of a docked toolbar: two raised bars, across the top of a vertical toolbar.
void DrawGripper(Canvas& canvas, int x, int y, int itemSize, Qt::Orientation orientation);

// Asks the toolbar's window, or its dock area while docked, to repaint the item(s) of command,
// without erasing.
void InvalidateItem(const tbToolbar& toolbar, const tbCommand* command);

// Where PaintToolbar puts each item of the toolbar's layout, in painting order: the item's
// slot, whose top-left is the origin that hot and pressed positions record.
struct PlacedItem {
    tbCommand* command = nullptr;
    tbGroup* group = nullptr;
    int index = 0;
    QRect rect;
};
std::vector<PlacedItem> PlaceItems(const tbToolbar& toolbar, const Canvas& canvas,
                                   const QRect& origin, int itemSize);

} // namespace orrery
