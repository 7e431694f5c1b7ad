// The toolbar mouse engine.
//
//   Hit test                CommandAtPoint (cached positions) and the plain walk
//   Pop-up chain rules      the pop-up timer, the hot item changing, the mouse leaving
//   Mouse move              ToolbarMouseMove, PressedMouseMove
//   Press and release       ToolbarMouseDown, ToolbarMouseUp
//   Accelerators            PressByMnemonic
//   Synthetic input         SendMouseMoveUnderCursor, ClickAtCursor, ForwardToOpenEditor

#include "engine/mouse_engine.h"

#include "dock/dock_area.h"
#include "engine/hit_test_cache.h"
#include "layout/layouts.h"
#include "model/toolbars.h"
#include "paint/painter.h"
#include "paint/primitives.h"
#include "platform/canvas.h"
#include "platform/desktop/desktop.h"
#include "window/drop_down.h"
#include "window/edit_field.h"
#include "window/mouse_form.h"
#include "window/shared_state.h"
#include "window/toolbar_window.h"

#include <QApplication>
#include <QStyle>

#include <algorithm>

namespace orrery {

namespace {

bool IsFloatingMenu(const tbToolbar& t) {
    return t.IsMenu && !t.Docked;
}

bool IsMenuLike(const tbToolbar& t) {
    return t.IsMenu || t.IsMainMenu;
}

const tbLayout* HitLayout(const tbToolbar& t) {
    if (t.Docked)
        return t.Layouts && !t.Layouts->IsEmpty() ? t.Layouts->First() : nullptr;
    return t.Layout;
}

// Across, where the first row starts.
int FirstRowAcross(const tbToolbar& t) {
    if (t.Docked)
        return 1;
    return t.IsMenu ? CaptionHeight(t) : CaptionHeight(t) + 2;
}

// Along, where the first item starts.
int FirstItemAlong(const tbToolbar& t) {
    if (t.Docked)
        return 15;
    return t.IsMenu ? 3 : 6;
}

// Depth of an item within its row: a point deeper than this lies below the items.
int ItemDepth(const tbToolbar& t) {
    return IsMenuLike(t) ? 19 : 24;
}

} // namespace

// --- Hit test

tbCommand* CommandAtPointWalk(tbToolbar* t, const Canvas& canvas, QPoint& p, bool tolerant) {
    if (!t)
        return nullptr;
    t->InsertAfter = false;
    const tbLayout* layout = HitLayout(*t);
    if (!layout)
        return nullptr;
    const int along = p.x();
    const int across = p.y();
    int y = FirstRowAcross(*t);
    if (across - 1 < y)
        return nullptr;
    const tbLayoutRow* row = nullptr;
    for (const tbLayoutRow* r : *layout) {
        const int top = y;
        y += r->Height;
        if (across - 1 < y) {
            row = r;
            y = top;
            break;
        }
    }
    if (!row) {
        t->InsertAfter = true;
        return nullptr;
    }
    if (across - 1 > y + ItemDepth(*t)) {
        if (!tolerant)
            return nullptr;
        t->InsertAfter = true;
    }
    int x = FirstItemAlong(*t);
    if (along < x)
        return nullptr;
    tbCommand* last = nullptr;
    tbGroup* lastGroup = nullptr;
    int lastIndex = 0;
    int lastWidth = 0;
    int segment = 0;
    for (const tbGroupSeg* seg : *row) {
        for (int index = seg->First; index <= seg->Last; ++index) {
            tbCommand* command = seg->Group->Items(index);
            if (t->Vertical && command->IsEdit)
                continue;
            if (index == 0 && segment != 0) {
                if (along < x + 6) {
                    if (!tolerant || !last)
                        return nullptr;
                    p = QPoint(x - lastWidth + (t->Docked ? 0 : 1), y + 1);
                    t->HotGroup = lastGroup;
                    t->HotIndex = lastIndex;
                    t->InsertAfter = true;
                    return last;
                }
                x += 6;
            }
            const int w = command->Width(canvas, t->IsMenu, t->Docked);
            if (along < x + w) {
                p = QPoint(x + 1, y + 1);
                t->HotGroup = seg->Group;
                t->HotIndex = index;
                return command;
            }
            x += w;
            last = command;
            lastGroup = seg->Group;
            lastIndex = index;
            lastWidth = w;
        }
        ++segment;
    }
    if (!tolerant || !last)
        return nullptr;
    p = QPoint(x - lastWidth + 1, y + 1);
    t->HotGroup = lastGroup;
    t->HotIndex = lastIndex;
    t->InsertAfter = !IsFloatingMenu(*t);
    return last;
}

namespace {

bool CacheFits(const HitTestCache& cache, const tbToolbar& t, const tbLayout& layout,
               const Canvas& canvas) {
    if (!cache.valid || cache.layout != &layout || cache.layouts != t.Layouts.get() ||
        cache.docked != t.Docked || cache.vertical != t.Vertical || cache.isMenu != t.IsMenu ||
        cache.isMainMenu != t.IsMainMenu || cache.firstRow != FirstRowAcross(t) ||
        cache.ratio != canvas.DevicePixelRatio() || int(cache.rows.size()) != layout.Count())
        return false;
    for (int i = 0; i < layout.Count(); ++i) {
        const tbLayoutRow& row = *layout[i];
        const HitTestCache::Row& cached = cache.rows[size_t(i)];
        if (cached.height != row.Height || cached.width != row.Width || cached.count != row.Count())
            return false;
    }
    return cache.font == canvas.Font();
}

void FillCache(HitTestCache& cache, const tbToolbar& t, const tbLayout& layout,
               const Canvas& canvas) {
    cache = HitTestCache{};
    cache.layouts = t.Layouts.get();
    cache.layout = &layout;
    cache.docked = t.Docked;
    cache.vertical = t.Vertical;
    cache.isMenu = t.IsMenu;
    cache.isMainMenu = t.IsMainMenu;
    cache.firstRow = FirstRowAcross(t);
    cache.font = canvas.Font();
    cache.ratio = canvas.DevicePixelRatio();
    int y = cache.firstRow;
    for (const tbLayoutRow* row : layout) {
        HitTestCache::Row r{y, row->Height, row->Width, row->Count(), {}};
        int x = FirstItemAlong(t);
        int segment = 0;
        for (const tbGroupSeg* seg : *row) {
            for (int index = seg->First; index <= seg->Last; ++index) {
                // Painting skips a segment whose group changed before the layout was made anew;
                // so does the dock area's paint that finds its items here.
                if (!seg->Group || index < 0 || index >= seg->Group->Count())
                    continue;
                tbCommand* command = seg->Group->Items(index);
                if (t.Vertical && command->IsEdit)
                    continue;
                const bool gap = index == 0 && segment != 0;
                if (gap)
                    x += 6;
                const int w = command->Width(canvas, t.IsMenu, t.Docked);
                r.items.push_back({command, seg, segment, seg->Group, index, x, x + w, gap});
                x += w;
            }
            ++segment;
        }
        y += row->Height;
        cache.rows.push_back(std::move(r));
    }
    cache.valid = true;
}

} // namespace

const HitTestCache& MeasuredItems(tbToolbar* t, const Canvas& canvas) {
    HitTestCache& cache = t->Window->HitCache();
    const tbLayout* layout = HitLayout(*t);
    if (!layout)
        cache = HitTestCache{};
    else if (!CacheFits(cache, *t, *layout, canvas))
        FillCache(cache, *t, *layout, canvas);
    return cache;
}

// The same answers as the walk, from positions measured once per layout: the row by its top,
// the item by a binary search over the item ends.
tbCommand* CommandAtPoint(tbToolbar* t, const Canvas& canvas, QPoint& p, bool tolerant) {
    if (!t || !t->Window)
        return CommandAtPointWalk(t, canvas, p, tolerant);
    t->InsertAfter = false;
    const tbLayout* layout = HitLayout(*t);
    if (!layout)
        return nullptr;
    const HitTestCache& cache = MeasuredItems(t, canvas);

    const int along = p.x();
    const int across = p.y();
    if (across - 1 < cache.firstRow)
        return nullptr;
    const auto rowIt = std::upper_bound(
        cache.rows.begin(), cache.rows.end(), across - 1,
        [](int value, const HitTestCache::Row& row) { return value < row.top + row.height; });
    if (rowIt == cache.rows.end()) {
        t->InsertAfter = true;
        return nullptr;
    }
    const HitTestCache::Row& row = *rowIt;
    if (across - 1 > row.top + ItemDepth(*t)) {
        if (!tolerant)
            return nullptr;
        t->InsertAfter = true;
    }
    if (along < FirstItemAlong(*t))
        return nullptr;
    const auto& items = row.items;
    const auto it = std::upper_bound(
        items.begin(), items.end(), along,
        [](int value, const HitTestCache::Item& item) { return value < item.end; });
    if (it != items.end()) {
        const auto& item = *it;
        if (along >= item.start) {
            p = QPoint(item.start + 1, row.top + 1);
            t->HotGroup = item.group;
            t->HotIndex = item.index;
            return item.command;
        }
        // In the gap before an item that begins a group.
        if (!tolerant || it == items.begin())
            return nullptr;
        const auto& before = *(it - 1);
        p = QPoint(before.start + (t->Docked ? 0 : 1), row.top + 1);
        t->HotGroup = before.group;
        t->HotIndex = before.index;
        t->InsertAfter = true;
        return before.command;
    }
    if (!tolerant || items.empty())
        return nullptr;
    const auto& lastItem = items.back();
    p = QPoint(lastItem.start + 1, row.top + 1);
    t->HotGroup = lastItem.group;
    t->HotIndex = lastItem.index;
    t->InsertAfter = !IsFloatingMenu(*t);
    return lastItem.command;
}

// --- Pop-up chain rules

namespace {

void SwitchTimerOnMove(TfrmTB& w, const tbToolbar& t) {
    if (WindowShared::IgnoringMouse() || !t.MouseInside)
        w.timMouseNoMove.SetEnabled(false);
    else if (!w.ChildPopup && IsFloatingMenu(t))
        w.timMouseNoMove.SetEnabled(true);
}

// The mouse left the window: a child pop-up it went to keeps the chain, any other leave closes
// the child.
void MouseLeft(TfrmTB& w, tbToolbar& t, QWidget* under) {
    if (w.ChildActive && w.ChildPopup && under == w.ChildPopup.data())
        return;
    w.ChildActive = false;
    w.CloseChildPopup();
}

void HotItemChanged(TfrmTB& w, tbToolbar& t, tbCommand* previous, const MouseMessage& m,
                    QWidget* under) {
    Desktop& desktop = Desktop::Instance();
    if (w.ChildActive && w.ChildPopup) {
        TfrmTB* child = w.ChildPopup;
        w.timMouseNoMove.SetInterval(1);
        if (under == child) {
            // The item the child belongs to stays hot, and the child takes over the mouse.
            t.HotCommand = previous;
            if (previous) {
                const int right = IsFloatingMenu(t) ? w.width()
                                                    : t.HotX + previous->Width(w.WindowCanvas(),
                                                                               t.IsMenu, t.Docked);
                w.SetHintArea(t.HotX, t.HotY, right, t.HotY + 19, QString());
            }
            desktop.Send(child, MouseMsg::MouseMove, QPoint(0, 0), m.keys);
            return;
        }
        w.timMouseNoMove.SetEnabled(false);
        const bool atOrigin = m.x == 0 && m.y == 0;
        const QString childName = child->Toolbar ? child->Toolbar->Name : QString();
        if (!atOrigin && (!t.HotCommand || t.HotCommand->SubToolbar != childName))
            w.CloseChildPopup();
        if (!t.IsMenu && t.HotCommand && !t.HotCommand->SubToolbar.isEmpty())
            w.timMouseNoMove.SetEnabled(true);
    } else if (w.ChildActive) {
        w.timMouseNoMove.SetInterval(1);
        w.timMouseNoMove.SetEnabled(true);
    }
    if (IsFloatingMenu(t) && !w.ChildPopup) {
        if (!t.HotCommand || t.HotCommand->SubToolbar.isEmpty())
            w.timMouseNoMove.SetEnabled(false);
        else if (!WindowShared::IgnoringMouse())
            w.timMouseNoMove.SetEnabled(true);
    }
}

// A click on an enabled item with a sub-toolbar opens its pop-up at once, a second one closes
// it.
void TogglePopup(TfrmTB& w, tbToolbar& t) {
    if (!w.ChildActive) {
        w.ChildActive = true;
        w.timMouseNoMove.SetInterval(1);
        w.timMouseNoMove.SetEnabled(true);
    } else {
        w.ChildActive = false;
        w.CloseChildPopup();
        if (t.Docked) {
            if (t.DockArea)
                t.DockArea->Repaint();
        } else {
            w.Repaint();
        }
    }
}

// The pressed item's rectangle in toolbar (docked: area) coordinates.
QRect PressedRect(const tbToolbar& t, const tbCommand& command, const Canvas& canvas) {
    const int along = command.Width(canvas, t.IsMenu, t.Docked);
    const int across = IsMenuLike(t) ? 23 : 28;
    QRect r = t.Vertical ? QRect(t.PressedY, t.PressedX, across, along)
                         : QRect(t.PressedX, t.PressedY, along, across);
    if (t.Docked)
        r.translate(t.DockBounds.topLeft());
    return r;
}

} // namespace

// --- Mouse move

void ToolbarMouseMove(tbToolbar* t, const MouseMessage& m, TToolbarDockArea* area) {
    if (!t || !t->Window)
        return;
    TfrmTB& w = *t->Window;
    const QPointer<TfrmTB> guard(&w);
    Desktop& desktop = Desktop::Instance();
    const QPoint screen = w.mapToGlobal(m.Pos());

    t->DragMoving = false;
    t->HasCapture = desktop.Capture() == &w;
    if (t->EditCommand && ForwardToOpenEditor(t, m, screen)) {
        tbCommand* keep = t->HotCommand;
        w.ClearHot();
        t->HotCommand = keep;
        return;
    }
    if (w.ClosePressed) {
        w.CloseDown = w.CloseButtonHitRect().contains(m.Pos());
        w.Repaint();
        return;
    }
    if (t->PressedCommand) {
        PressedMouseMove(t, area);
        return;
    }
    tbCommand* const previous = t->HotCommand;
    // Where the message was generated decides; for real input that is the cursor.
    QWidget* const under = desktop.WindowAt(screen);
    // While the keyboard drives the mouse (real moves are ignored meanwhile) its moves are
    // over this window wherever another of our windows lies on top of it.
    t->MouseInside = under == &w || (WindowShared::IgnoringMouse() && w.rect().contains(m.Pos()) &&
                                     !(w.ChildPopup && under == w.ChildPopup.data()));
    SwitchTimerOnMove(w, *t);

    if (!t->HasCapture && t->MouseInside) {
        t->PrevCapture = desktop.SetCapture(&w) != nullptr;
        t->HasCapture = true;
        w.RepaintToolbar();
    }

    if (!t->MouseInside && !t->EditCommand) {
        // Pop-ups keep the capture, so that a click elsewhere can close them.
        if (!t->PressedCommand &&
            (t->Customising || ((!t->IsMenu || t->CaptionStyle == 2) && !w.ParentPopup))) {
            w.ReleaseMouse();
            t->HasCapture = false;
        }
        MouseLeft(w, *t, under);
        if (!guard)
            return;
        t->HotCommand = nullptr;
        w.SetHintArea(0, 0, 0, 0, QString());
    } else {
        QPoint hot = m.Pos();
        t->HotCommand = CommandAtPoint(t, w.WindowCanvas(), hot, t->IsMenu);
        t->HotX = hot.x();
        t->HotY = hot.y();
        w.ShowHoverTip(t->HotCommand, t->HotX, t->HotY, m.x, m.y, area);
    }

    const bool overWindow = t->MouseInside;
    if (t->CaptionStyle == 1 && !t->Customising)
        w.CaptionHot = overWindow && !t->HotCommand && 1 < m.y && m.y < 19;
    else
        w.CaptionHot = overWindow && !t->HotCommand && (t->CaptionStyle == 2 || t->Customising);
    // Painting for the hot item may have come first: the strip follows CaptionHot all the same.
    w.InvalidateCaptionIfChanged();

    // A pop-up hands the mouse back to the ancestor it moved over.
    for (TfrmTB* ancestor = w.ParentPopup; ancestor; ancestor = ancestor->ParentPopup) {
        tbToolbar* at = ancestor->Toolbar;
        if (!at)
            break;
        QWidget* receiver = nullptr;
        if (at->Docked) {
            TToolbarDockArea* dockArea = at->DockArea;
            if (dockArea && under == dockArea &&
                at->DockBounds.contains(dockArea->mapFromGlobal(screen)))
                receiver = dockArea;
        } else if (under == ancestor) {
            receiver = ancestor;
        }
        if (receiver) {
            w.ReleaseMouse();
            desktop.Send(receiver, MouseMsg::MouseMove, receiver->mapFromGlobal(screen), m.keys);
            return;
        }
    }

    if (t->HotCommand != previous)
        HotItemChanged(w, *t, previous, m, under);
}

void PressedMouseMove(tbToolbar* t, TToolbarDockArea* area) {
    if (!t || !t->PressedCommand || !t->Window)
        return;
    const QRect r = PressedRect(*t, *t->PressedCommand, t->Window->WindowCanvas());
    if (area) {
        area->InvalidateRect(r);
        area->UpdateNow();
        return;
    }
    t->Window->InvalidateRect(r);
    t->Window->UpdateNow();
}

// --- Press and release
//
// A left press goes through the steps below in order; the first that takes the press ends it.

namespace {

// Where the press is on the screen. A docked toolbar's press comes in its own coordinates
// (not turned for a vertical one), from its place in its area.
QPoint PressOnScreen(const TfrmTB& w, const tbToolbar& t, const MouseMessage& m,
                     TToolbarDockArea* area) {
    if (t.Docked)
        if (TToolbarDockArea* dockArea = area ? area : t.DockArea)
            return dockArea->mapToGlobal(t.DockBounds.topLeft() + m.Pos());
    return w.mapToGlobal(m.Pos());
}

// No window tracks the mouse: the hot state catches up with where the press is.
void CatchUpWithTheMouse() {
    if (!Desktop::Instance().Capture())
        SendMouseMoveUnderCursor();
}

// An open edit field or drop-down list takes the press when it lies on it; otherwise what is
// open is committed or closed and the press goes on. Returns whether the press is over (also
// when the window went away meanwhile).
bool PressReachesOpenEditor(const QPointer<TfrmTB>& w, tbToolbar& t, const MouseMessage& m,
                            const QPoint& screen) {
    const TfrmDD* list = WindowShared::DropDownForm;
    if (!t.EditCommand && !(list && list->isVisible()))
        return false;
    if (ForwardToOpenEditor(&t, m, screen))
        return true;
    CloseOpenEditor(&t);
    SendMouseMoveUnderCursor();
    return !w || !w->Toolbar;
}

// The sizing edges of a floating window hand a resize to the capture form; its close button is
// held down until the release decides.
bool PressOnFrame(TfrmTB& w, tbToolbar& t, const MouseMessage& m) {
    Desktop& desktop = Desktop::Instance();
    const int width = w.width();
    const int height = w.height();
    const int x = m.x;
    const int y = m.y;
    // The bands lie along the window's edges; a press elsewhere on the screen (a pop-up
    // holding the capture) is not one of them.
    const bool inRows = 0 <= y && y < height;
    const bool inColumns = 0 <= x && x < width;
    int edge = 0;
    if (inRows && width - 3 < x && x < width)
        edge = HTRIGHT;
    else if (inRows && 0 < x && x < 3)
        edge = HTLEFT;
    else if (inColumns && height - 3 < y && y < height)
        edge = HTBOTTOM;
    else if (inColumns && 0 < y && y < 3)
        edge = HTTOP;
    if (edge && w.ToolbarsLocked())
        return true; // locked toolbars keep their size: the press does nothing
    if (edge) {
        const bool horizontal = edge == HTLEFT || edge == HTRIGHT;
        t.HotCommand = nullptr;
        if (!horizontal)
            t.HasCapture = false;
        w.ReleaseMouse();
        desktop.SetCursorShape(horizontal ? Qt::SizeHorCursor : Qt::SizeVerCursor);
        WindowShared::Mouse().SizeAtFarEdge = edge == HTRIGHT || edge == HTBOTTOM;
        w.WMNCLButtonDown(edge);
        desktop.SetCursorShape(Qt::ArrowCursor);
        return true;
    }
    if (t.CaptionStyle == 2 && (!t.UserCannotClose || t.Customising) &&
        w.CloseButtonHitRect().contains(m.Pos())) {
        w.ClosePressed = true;
        w.CloseDown = true;
        const QRect close = w.CloseButtonHitRect();
        w.SetHintArea(close.left(), close.top(), RightOf(close), BottomOf(close), QString());
        w.UpdateNow();
        return true;
    }
    return false;
}

// A press on the caption strip starts a move by the capture form; on a tear-off strip only a
// drag does, and tears the menu off first.
void PressOnCaption(const QPointer<TfrmTB>& w, tbToolbar& t, const QPoint& screen) {
    // Locked toolbars stay where they are, and menus are not torn off.
    if (w->ToolbarsLocked())
        return;
    const auto startMove = [w] {
        if (!w || !w->Toolbar)
            return;
        w->ReleaseMouse();
        w->Toolbar->HasCapture = false;
        w->Toolbar->DragMoving = true;
        w->WMNCLButtonDown(HTCAPTION);
    };
    if (t.CaptionStyle == 1) {
        // A press that does not move leaves the menu a pop-up.
        Desktop::Instance().DetectDrag(screen,
                                       [w, startMove] {
                                           if (!w || !w->Toolbar)
                                               return;
                                           w->TearOff();
                                           startMove();
                                       },
                                       {});
        return;
    }
    startMove();
}

// While customising, a press neither presses nor chooses: dragged, it drags the command off.
// A toolbar docked down a side lies turned in its area: the press is turned back into the
// toolbar's own coordinates, as the area's hot tracking does.
void PressWhileCustomising(const QPointer<TfrmTB>& w, const tbToolbar& t, const MouseMessage& m,
                           const QPoint& screen) {
    const QPoint point = t.Docked && t.Vertical ? QPoint(m.y, m.x) : m.Pos();
    Desktop::Instance().DetectDrag(screen,
                                   [w, point] {
                                       if (w && w->Toolbar)
                                           DragCommandOffToolbar(w->Toolbar, point);
                                   },
                                   {});
}

// The hot item's parts that open something: the box of an edit field, a drop arrow, and an
// item with a sub-toolbar (its pop-up opens or closes). Returns whether one took the press.
bool PressOnHotItemParts(TfrmTB& w, tbToolbar& t, const MouseMessage& m, const QPoint& screen,
                         TToolbarDockArea* area) {
    tbCommand* command = t.HotCommand;
    if (!command)
        return false;
    const Canvas& canvas = w.WindowCanvas();
    const int itemWidth = command->Width(canvas, t.IsMenu, t.Docked);
    bool onBox = false;
    if (command->IsEdit && command->Enabled &&
        w.IsInEditBox(RectLTRB(t.HotX, t.HotY, t.HotX + itemWidth, t.HotY + 19), *command,
                      m.Pos())) {
        if (!command->ReadOnly) {
            w.OpenEdit(command);
            return true;
        }
        onBox = true; // the list opens instead of the field
    }
    TToolbarDockArea* dockArea = area ? area : t.DockArea;
    if (command->DropDownArrow || onBox) {
        int left = t.HotX + itemWidth - 16;
        if (command->ShowCaption || IsFloatingMenu(t))
            left += 3;
        // Along the item, across it; a vertical toolbar turns it.
        QRect arrow = t.Vertical ? QRect(t.HotY, left, 20, 11) : QRect(left, t.HotY, 11, 20);
        QPoint origin;
        if (t.Docked) {
            if (dockArea)
                origin = dockArea->mapToGlobal(QPoint(0, 0)) + t.DockBounds.topLeft();
        } else {
            origin = w.mapToGlobal(QPoint(0, 0));
        }
        arrow.translate(origin);
        if (arrow.contains(screen) || onBox) {
            t.PressedCommand = nullptr;
            if (t.Docked && dockArea)
                dockArea->PressedToolbar = nullptr;
            w.ClearHot();
            t.HotCommand = command;
            const int listLeft = RightOf(arrow) - (command->EditWidth + 11) - 1;
            const int listTop = BottomOf(arrow) - 1;
            const int listWidth = command->EditWidth + 11 +
                                  QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
            w.OpenDropDown(listLeft, listTop, &t, listWidth, arrow.top() + 1);
            return true;
        }
    }
    if (t.MouseInside && command->Enabled && !command->SubToolbar.isEmpty()) {
        TogglePopup(w, t);
        if (t.Docked && dockArea)
            dockArea->PressedToolbar = nullptr;
        return true;
    }
    return false;
}

// A floating window that holds the capture, pressed elsewhere: a pop-up closes and hands the
// press on to its parent, or lets it reach whatever lies under the cursor; a titled window
// closes its child pop-up and repeats the click there.
void PressOutsideWindow(const QPointer<TfrmTB>& w, tbToolbar& t, const MouseMessage& m,
                        const QPoint& screen) {
    Desktop& desktop = Desktop::Instance();
    t.HotCommand = nullptr;
    if (t.CaptionStyle < 2) {
        w->ReleaseMouse();
        if (TfrmTB* parent = w->ParentPopup) {
            QWidget* receiver = parent;
            if (parent->Toolbar && parent->Toolbar->Docked)
                receiver = parent->Toolbar->DockArea;
            if (receiver)
                desktop.Send(receiver, MouseMsg::LButtonDown, receiver->mapFromGlobal(screen),
                             m.keys);
        } else {
            w->hide();
            t.HasCapture = false;
            desktop.ReleaseCapture();
            SendMouseMoveUnderCursor();
            ClickAtCursor();
        }
        return;
    }
    w->CloseChildPopup();
    w->ChildActive = false;
    w->Repaint();
    // Repeated for the window under the cursor, which must not be this one again.
    if (desktop.Capture() == w.data())
        w->ReleaseMouse();
    if (desktop.WindowAt(desktop.CursorPos()) != w.data())
        ClickAtCursor();
}

// Toggles act on the press: Down flips and the command is chosen at once.
bool PressToggle(const QPointer<TfrmTB>& w, tbToolbar& t) {
    tbCommand* command = t.HotCommand;
    if (!command || !command->Enabled || command->IsEdit || !command->Toggle)
        return false;
    const QString name = command->Name;
    const QString caption = command->Caption;
    command->Down = !command->Down;
    w->ClearHot();
    w->FireCommand(name, caption);
    SendMouseMoveUnderCursor();
    if (!w || !w->Toolbar)
        return true;
    if (w->Toolbar->Docked) {
        if (TToolbarDockArea* dockArea = w->Toolbar->DockArea)
            dockArea->Repaint();
    } else {
        w->Repaint();
    }
    return true;
}

// Any other enabled item is pressed; the release over it chooses it.
void PressItem(TfrmTB& w, tbToolbar& t) {
    tbCommand* command = t.HotCommand;
    if (!command || !command->Enabled)
        return;
    t.PressedCommand = command;
    t.PressedX = t.HotX;
    t.PressedY = t.HotY;
    if (t.Docked) {
        if (TToolbarDockArea* dockArea = t.DockArea) {
            dockArea->InvalidateRect(dockArea->HintBox.BoundsRect());
            dockArea->Repaint();
        }
    } else {
        w.InvalidateRect(w.pbTooltip.BoundsRect());
    }
    // An edit field marked as a toggle gets here.
    if (command->Toggle) {
        const QString name = command->Name;
        const QString caption = command->Caption;
        w.ClearHot();
        w.FireCommand(name, caption);
        SendMouseMoveUnderCursor();
    }
}

} // namespace

void ToolbarMouseDown(tbToolbar* t, const MouseMessage& m, TToolbarDockArea* area) {
    if (!t || !t->Window)
        return;
    const QPointer<TfrmTB> w(t->Window);
    CatchUpWithTheMouse();
    if (!w || !w->Toolbar)
        return;
    const QPoint screen = PressOnScreen(*w, *t, m, area);
    if (PressReachesOpenEditor(w, *t, m, screen))
        return;
    if (!t->Docked && PressOnFrame(*w, *t, m))
        return;
    if (!t->Docked && w->CaptionHot) {
        PressOnCaption(w, *t, screen);
        return;
    }
    if (t->Customising) {
        PressWhileCustomising(w, *t, m, screen);
        return;
    }
    if (PressOnHotItemParts(*w, *t, m, screen, area))
        return;
    if (!t->Docked && !t->MouseInside) {
        PressOutsideWindow(w, *t, m, screen);
        return;
    }
    if (PressToggle(w, *t))
        return;
    // A floating menu chooses on the release.
    if (IsFloatingMenu(*t))
        return;
    PressItem(*w, *t);
}

void ToolbarMouseUp(tbToolbar* t, const MouseMessage& m, TToolbarDockArea* area) {
    if (!t || !t->Window || t->EditCommand)
        return;
    const QPointer<TfrmTB> w(t->Window);

    if (w->ClosePressed) {
        w->ClosePressed = false;
        if (w->CloseButtonHitRect().contains(m.Pos())) {
            w->hide();
            w->CloseDown = false;
            w->ReleaseMouse();
            t->HasCapture = false;
            return;
        }
        // Released elsewhere: the window stays, the button comes up.
        w->CloseDown = false;
        w->SetHintArea(0, 0, 0, 0, QString());
        w->Repaint();
    }
    if (t->Customising)
        return;

    if (tbCommand* command = t->PressedCommand) {
        const QRect r = PressedRect(*t, *command, w->WindowCanvas());
        t->PressedCommand = nullptr;
        t->HotCommand = nullptr;
        if (area) {
            area->PressedToolbar = nullptr;
            area->SetHintArea(-1, -1, -1, -1, QString());
            area->Repaint();
        } else {
            w->SetHintArea(-1, -1, -1, -1, QString());
            w->UpdateNow();
        }
        // A plain button is chosen on the release over the item it was pressed on.
        if (r.contains(m.Pos())) {
            const QString name = command->Name;
            const QString caption = command->Caption;
            w->ClearHot();
            w->FireCommand(name, caption);
            SendMouseMoveUnderCursor();
        }
        return;
    }

    // A menu item is chosen on the release over it, wherever the press was.
    tbCommand* command = t->HotCommand;
    if (t->IsMenu && command && command->Enabled && !command->IsEdit && !command->Toggle &&
        command->SubToolbar.isEmpty()) {
        const QString name = command->Name;
        const QString caption = command->Caption;
        if (t->CaptionStyle < 2) {
            w->hide();
            w->ReleaseMouse();
            t->HasCapture = false;
        }
        w->ClearHot();
        w->FireCommand(name, caption);
        SendMouseMoveUnderCursor();
    }
}

// --- Accelerators

bool PressByMnemonic(tbToolbar* t, const Canvas& canvas, int itemSize, QChar ch,
                     TToolbarDockArea* area) {
    if (!t || !t->Layout || !t->Window)
        return false;
    const QChar lc = ch.toLower();
    // The items where the painter draws them and the hit test finds them, row after row at
    // the painter's row heights (itemSize, the caller's idea of the item size, is not needed).
    Q_UNUSED(itemSize);
    const QRect origin = t->Docked ? QRect() : t->Window->ItemsRect();
    for (const PlacedItem& item : PlaceItems(*t, canvas, origin, ItemSizeFor(*t))) {
        const QString caption = item.command->Caption.toLower();
        const int amp = caption.indexOf(QLatin1Char('&'));
        if (amp < 0 || amp + 1 >= caption.size() || caption[amp + 1] != lc)
            continue;
        QPoint point = item.rect.topLeft() + QPoint(9, 9);
        if (t->Docked)
            point += t->DockBounds.topLeft();
        WindowShared::Mouse().IgnoreMouseForAMoment();
        if (t->Docked) {
            // The area's own handling, not its messages: real moves are being ignored
            // meanwhile, generated ones are not.
            if (TToolbarDockArea* dockArea = area ? area : t->DockArea) {
                dockArea->setFocus();
                Desktop::HandlerScope scope;
                dockArea->AreaMouseMove({MouseMsg::MouseMove, 0, point.x(), point.y()});
                dockArea->AreaLButtonDown(
                    {MouseMsg::LButtonDown, MK_LBUTTON, point.x(), point.y()});
                dockArea->AreaLButtonUp({MouseMsg::LButtonUp, 0, point.x(), point.y()});
            }
        } else {
            ToolbarMouseMove(t, {MouseMsg::MouseMove, 0, point.x(), point.y()}, nullptr);
            ToolbarMouseDown(t, {MouseMsg::LButtonDown, MK_LBUTTON, point.x(), point.y()}, nullptr);
            ToolbarMouseUp(t, {MouseMsg::LButtonUp, 0, point.x(), point.y()}, nullptr);
        }
        return true;
    }
    return false;
}

// --- Synthetic input

void SendMouseMoveUnderCursor() {
    Desktop& desktop = Desktop::Instance();
    const QPoint cursor = desktop.CursorPos();
    if (QWidget* under = desktop.WindowAt(cursor))
        desktop.Send(under, MouseMsg::MouseMove, under->mapFromGlobal(cursor), 0);
}

void ClickAtCursor() {
    Desktop& desktop = Desktop::Instance();
    desktop.PostInput(MouseMsg::LButtonDown, desktop.CursorPos(), MK_LBUTTON);
}

bool ForwardToOpenEditor(tbToolbar* t, const MouseMessage& m, const QPoint& screen) {
    return t && t->Window && t->Window->ForwardToEditor(m, screen);
}

// The edit field keeps what was typed; the list chooses its selected line.
void CloseOpenEditor(tbToolbar* t) {
    if (t && t->Window && t->Window->ed->isVisible())
        t->Window->CommitEdit();
    else if (WindowShared::DropDownForm && WindowShared::DropDownForm->isVisible())
        WindowShared::DropDownForm->ChooseFromList();
}

} // namespace orrery
