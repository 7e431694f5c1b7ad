#pragma once

// TToolbarDockArea: a child control of the host form, aligned to one of its edges, that holds
// docked toolbars in rows parallel to that edge. It sizes itself to exactly the rows it holds
// (zero thickness when empty) and paints every docked toolbar itself, through two off-screen
// bitmaps; a docked toolbar's window stays hidden but keeps the toolbar's interaction. The area
// does the hot tracking of its toolbars and hands presses and releases to the mouse engine.
//
//   Alignment and numbering   Align, AreasOf (the host's areas in component order)
//   Arranging                 AddToolbar, RemoveToolbar, MoveToolbar, ArrangeRows,
//                             FindDropRow, FitRow, PushBack, the catch rectangle
//   Painting                  PaintArea: each toolbar into ToolbarBitmap, composed into
//                             AreaBitmap; a toolbar past the area's end is cut off
//   Input (dock_input.cpp)    AreaMouseMove, the presses and releases, the pop-up chain of a
//                             docked menu bar, keys for the hot toolbar
//   Dropping (dock_drop.cpp)  dragged commands offered to the docked toolbar under the point
//
// Terms: a horizontal area is aligned daTop or daBottom, a vertical one daLeft or daRight.
// Along is the direction of the area's edge, across the other; across is measured from the
// form's edge. Rows count inwards from the form's edge (row 0 lies next to it).

#include "platform/canvas.h"
#include "platform/desktop/drag_session.h"
#include "platform/desktop/hint_area.h"
#include "platform/desktop/key_message.h"
#include "platform/desktop/mouse_message.h"

#include <QImage>
#include <QList>
#include <QWidget>

#include <memory>

namespace orrery {

class ToolbarSurface;
class tbCommand;
class tbToolbar;

enum class TTBDAAlign { daTop, daBottom, daLeft, daRight };

// Where a point across the rows falls.
enum class DropAnswer { NewRowBefore, JoinRow, NewRowAfter };

class TToolbarDockArea : public QWidget,
                         public MouseReceiver,
                         public KeyboardReceiver,
                         public DropTarget {
    Q_OBJECT
public:
    // A child of owner (the host form), aligned daTop with thickness 0.
    explicit TToolbarDockArea(QWidget* owner);
    ~TToolbarDockArea() override;

    // --- Alignment. Setting it aligns the control to that edge of its parent and makes it
    // zero thick; toolbars already docked are not turned.
    TTBDAAlign Align() const { return m_align; }
    void SetAlign(TTBDAAlign align);
    bool IsHorizontal() const {
        return m_align == TTBDAAlign::daTop || m_align == TTBDAAlign::daBottom;
    }
    // The area's length along and its thickness across.
    int Length() const;
    int Thickness() const;

    // The host's dock areas in component order: area number n (from 1) is the n-th.
    static QList<TToolbarDockArea*> AreasOf(const QWidget* host);

    // The docked toolbars in row order (by DockRow, within a row by position). Not owned.
    QList<tbToolbar*> DockedToolbars;
    // The docked toolbar under the mouse, and the one the left button went down on.
    tbToolbar* HotToolbar = nullptr;
    tbToolbar* PressedToolbar = nullptr;
    // Laid over the hot item; carries its hint.
    HintArea HintBox;
    // One toolbar at a time is painted into ToolbarBitmap, and the rows into AreaBitmap. Both
    // only ever grow.
    QImage ToolbarBitmap;
    QImage AreaBitmap;
    // How far beyond its open sides the area catches a toolbar that is being dragged.
    int DockMargin = 20;

    // --- Arranging
    // Appends the toolbar in a row of its own after all others (unplaced: DockOffset -1); the
    // caller places it with MoveToolbar. Neither arranges nor repaints.
    void AddToolbar(tbToolbar* toolbar);
    // Takes the toolbar out, closes its row if it was alone there, and arranges.
    void RemoveToolbar(tbToolbar* toolbar);
    // Takes a toolbar that is about to be freed out of every area that holds it, without
    // arranging or repainting: its owner, and perhaps the areas' form, are going away.
    static void ForgetToolbar(const tbToolbar* toolbar);
    // Puts the toolbar (already in the list) at the row and offset that point (client
    // coordinates) selects, and arranges.
    void MoveToolbar(tbToolbar* toolbar, QPoint point);
    // Numbers the rows without gaps, wraps full rows, sets every toolbar's extent across and
    // the area's thickness, and invalidates the area.
    void ArrangeRows();
    // The row a point distance pixels across from the form's edge falls in, and whether it
    // opens a new row before or after it or joins it, for toolbar (which may be in the list).
    int FindDropRow(int distance, const tbToolbar* toolbar, bool horizontal,
                    DropAnswer& answer) const;
    // Shifts the toolbars of the row that begins at index back so that they neither overlap
    // nor run past the area's end.
    void FitRow(int index);
    // How far the toolbar at index may move back towards its row's start (need at most),
    // pushing the ones before it back too.
    int PushBack(int index, int need);
    // The thickness of a row whose first toolbar is first.
    static int RowThickness(const tbToolbar& first, bool horizontal);
    // The area widened by DockMargin on its open sides, in client coordinates.
    QRect CatchRect() const;
    bool Holds(const tbToolbar* toolbar) const { return DockedToolbars.contains(toolbar); }

    // --- Painting
    // Invalidates the whole area and paints it at once.
    void Repaint();
    // Paints update (client coordinates) into AreaBitmap, arranging first; returns what was
    // painted (all of the area when arranging changed something).
    QRect PaintArea(const QRect& update);
    const Canvas& AreaCanvas() const { return m_canvas; }
    // The area as the painter sees it.
    ToolbarSurface* Surface() const { return m_surface.get(); }
    void InvalidateRect(const QRect& rect);

    // Paints what is invalid at once.
    void UpdateNow();

    // Places HintBox at (left − 1, top), right − left + 3 wide and bottom − top + 3 high, with
    // the hint text.
    void SetHintArea(int left, int top, int right, int bottom, const QString& hint);
    // A pop-up of a docked toolbar closed: the area forgets its pressed toolbar and clears its
    // hint area.
    void ForgetPointer();

    // --- Input (area coordinates). The area tracks the mouse over its toolbars itself and
    // hands presses and releases to the mouse engine.
    // Hot tracking; the area holds the capture among our windows while the mouse is over it.
    void AreaMouseMove(const MouseMessage& message);
    // A move the keys make (the hot item stepping along a docked toolbar), taken even while
    // real moves are ignored.
    void KeyboardMove(const QPoint& point);
    // A press on an item goes to the engine; one on a toolbar outside its items drags it.
    void AreaLButtonDown(const MouseMessage& message);
    void AreaLButtonUp(const MouseMessage& message);
    // Records the hot state in the hot toolbar's window and opens its context menu: the
    // toolbars menu, or while customising the command menu.
    void AreaRButtonUp(const MouseMessage& message);
    // I-beam over the box of an enabled, writable edit field of toolbar, else the default.
    void UpdateCursor(tbToolbar* toolbar);
    // Closes the pop-ups of every docked toolbar whose window has one active.
    void ClosePopups();
    // The toolbar of the first child pop-up (of the docked toolbars, in list order) whose
    // window lies under the screen point, or null.
    tbToolbar* PopupUnderPoint(const QPoint& screen) const;
    // The point (area coordinates) in toolbar coordinates of toolbar: along, across.
    static QPoint ToolbarPoint(const tbToolbar& toolbar, const QPoint& point);

    // MouseReceiver
    void MouseInput(const MouseMessage& message) override;
    // KeyboardReceiver: the keys while the area has the keyboard (a docked menu bar or toolbar
    // driven by the keys) go to the hot toolbar's window.
    void KeyInput(const KeyMessage& key) override;

    // DropTarget: what is dragged over the area goes to the window of the first docked toolbar
    // whose bounds hold the point, at that toolbar's coordinates, and its answer is the
    // area's. Over no toolbar nothing is accepted (and the caret goes), and a drop does
    // nothing.
    void DragOver(DragSource& source, const QPoint& point, DragState state, bool& accept) override;
    void DragDrop(DragSource& source, const QPoint& point) override;
    // The first docked toolbar whose DockBounds hold the point (client coordinates), or null.
    tbToolbar* ToolbarAt(const QPoint& point) const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // ArrangeRows without invalidating; whether rows, offsets or the thickness changed.
    bool Arrange();
    // FitRow for every row; whether an offset changed.
    bool FitRows();
    void SetThickness(int total);
    void TakeOut(int index);
    void CutOff(tbToolbar& t, Canvas& canvas, int pos, const QSize& size, int w, int h);
    void StartToolbarDrag(tbToolbar& t, const QPoint& point, const QPoint& screen);
    void ChainOfPreviousHot(tbToolbar* previous, tbCommand* previousCommand, tbToolbar* hot);
    void MouseLeft(tbToolbar* previous);

    TTBDAAlign m_align = TTBDAAlign::daTop;
    Canvas m_canvas;
    std::unique_ptr<ToolbarSurface> m_surface;
    QRegion m_invalid;
    // While a mouse move is handled, invalid parts wait in m_invalid for its own paint instead
    // of asking Qt for an update each; what that paint leaves is handed to Qt at the end.
    class HeldUpdates;
    int m_holdingUpdates = 0;
    QRegion m_held;
    quint64 m_created = 0; // the area's place among the components made
};

} // namespace orrery
