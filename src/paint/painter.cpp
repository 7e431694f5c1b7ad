// The toolbar painter.
//
//   Walking the layout   where items and separators go (shared by painting and PlaceItems)
//   Item state           ItemState
//   Items                PaintItem, DrawItemFrame, DrawEditBox
//   Toolbar parts        DrawSeparator, DrawGripper, PaintToolbar
//   Invalidation         InvalidateItem

#include "paint/painter.h"

#include "layout/layouts.h"
#include "model/toolbars.h"
#include "paint/primitives.h"
#include "paint/shared.h"
#include "paint/surface.h"
#include "platform/canvas.h"
#include "platform/shortcut.h"

#include <QPainter>

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace orrery {
namespace {

// A rectangle as the drawing rules write it. Text rectangles of vertical items have their left
// edge right of their right edge, which QRect would not keep apart from an empty one.
struct Box {
    // Right and bottom are the edges themselves, so a box's width is right - left; an item at 16
    // that is 22 wide has right 38, where the next one starts.
    int left = 0, top = 0, right = 0, bottom = 0;
    QRect Rect() const { return RectLTRB(left, top, right, bottom); }
    Box Moved(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
};

Box BoxOf(const QRect& r) {
    return {r.x(), r.y(), RightOf(r), BottomOf(r)};
}

// A docked menu is laid out and drawn as a toolbar; only the floating one gets full-width rows, a
// glyph column and shortcut texts.
bool IsFloatingMenu(const tbToolbar& t) {
    return t.IsMenu && !t.Docked;
}

bool IsMenuLike(const tbToolbar& t) {
    return t.IsMenu || t.IsMainMenu;
}

// A command may have no bitmap object at all, or one without a glyph in it; both count as having
// none.
bool HasGlyph(const tbCommand& c) {
    return c.bmap && c.bmap->HasGlyph();
}

bool ShowsCaption(const tbToolbar& t, const tbCommand& c) {
    return c.ShowCaption || IsFloatingMenu(t);
}

// The layout the toolbar shows: a docked toolbar always shows its first candidate.
const tbLayout* ShownLayout(const tbToolbar& t) {
    // Without a current pick nothing is shown, even when a docked toolbar has candidates:
    // PaintToolbar, PlaceItems and InvalidateItem then do nothing.
    if (!t.Layout)
        return nullptr;
    // The pick may be a candidate wrapped for floating; docked painting lays items out in one row,
    // so it goes back to the first candidate.
    if (t.Docked && t.Layouts && !t.Layouts->IsEmpty())
        return t.Layouts->First();
    return t.Layout;
}

// Items are drawn in the window's font.
void SelectToolbarFont(const tbToolbar& t, Canvas& canvas) {
    // Item widths depend on the font, so drawing in another one would not fit the places measured
    // for the window. A toolbar without a window keeps the canvas's font.
    if (const ToolbarSurface* window = WindowSurface(t)) {
        const QFont& font = window->MeasuringCanvas().Font();
        if (!(canvas.Font() == font))
            canvas.SetFont(font);
    }
}

void Fill(QPainter& painter, const Box& b, SysColour colour) {
    painter.fillRect(b.Rect(), SysColor(colour));
}

// ---- Walking the layout -----------------------------------------------------------------------

struct SeparatorAt {
    // The walk's position before it steps over the separator; Lowered asks DrawSeparator to draw 2
    // px further down.
    int x = 0;
    int y = 0;
    SeparatorKind kind = SeparatorKind::Along;
    SeparatorOffset offset = SeparatorOffset::None;
};

struct WalkEnd {
    int x = 0;
    int y = 0;
};

// Visits separators and items in painting order, placing them as the painter does, and returns
// the position after the last row. With stretch (docked only), just that stretch of the first
// row is visited and the end is the stretch's.
template <class OnSeparator, class OnItem>
WalkEnd WalkLayout(const tbToolbar& t, const tbLayout& layout, const Canvas& canvas,
                   const QRect& origin, int s, OnSeparator&& onSeparator, OnItem&& onItem,
                   const DockedStretch* stretch = nullptr) {
    const bool docked = t.Docked;
    const bool vertical = t.Vertical;
    const int left = origin.x();
    // Size of an item's rectangle across the row. It equals the step from one full row to the next
    // further down: 19 + 4 = 23 for menus, 24 + 4 = 28 for toolbars.
    const int thickness = IsMenuLike(t) ? 23 : 28;
    // Floating items start 1 px inside origin. Docked ones start 2 px down and 16 px along, clear
    // of the gripper, whose bars end 9 px along. In a vertical toolbar x is set again for each
    // item.
    int x = docked ? left : left + 1;
    int y = docked ? origin.y() + 2 : origin.y() + 1;
    if (docked) {
        if (vertical)
            y = origin.y() + (stretch ? stretch->along : 16);
        else
            x = left + (stretch ? stretch->along : 16);
    }
    const int rows = stretch ? std::min(layout.Count(), 1) : layout.Count();
    for (int r = 0; r < rows; ++r) {
        const tbLayoutRow& row = *layout[r];
        if (!docked)
            x = left + 1;
        // The caller's segment range is clamped to the row, so a range kept from a longer row
        // visits fewer segments instead of reading past the end.
        const int firstSegment = stretch ? std::max(stretch->firstSegment, 0) : 0;
        const int endSegment = stretch ? std::min(stretch->endSegment, row.Count()) : row.Count();
        for (int si = firstSegment; si < endSegment; ++si) {
            const tbGroupSeg& seg = *row[si];
            // Index 0 marks the start of a group. A segment that continues a group broken over
            // rows has First above 0 and so gets no separator. In a stretch si keeps its number in
            // the whole row, so a stretch that begins at segment 2 still draws the separator
            // before it.
            for (int index = seg.First; index <= seg.Last; ++index) {
                if (!seg.Group || index < 0 || index >= seg.Group->Count())
                    continue; // a stale segment: the groups changed and the layout is not new yet
                tbCommand& c = *seg.Group->Items(index);
                if (vertical) {
                    x = left + 1;
                    // Edit fields do not fit across a vertical toolbar and are left out.
                    if (c.IsEdit)
                        continue;
                }
                // A group begins with a separator, except at the start of a row or the top of
                // a vertical toolbar.
                if (index == 0 && ((vertical && y > s) || si > 0 || (x > left + s && docked))) {
                    if (vertical) {
                        // Lowered so that the line sits in the middle of its 6 px, as it does
                        // across a row.
                        onSeparator(
                            SeparatorAt{x, y, SeparatorKind::Across, SeparatorOffset::Lowered});
                        y += 6;
                    } else {
                        onSeparator(SeparatorAt{x, y, SeparatorKind::Along});
                        x += 6;
                    }
                }
                // Width is the item's length along the toolbar; in a vertical toolbar it becomes
                // the height of the rectangle.
                const int w = c.Width(canvas, t.IsMenu, t.Docked);
                QRect item = vertical ? RectLTRB(x, y, x + thickness, y + w)
                                      : RectLTRB(x, y, x + w, y + thickness);
                // Rows of a floating menu reach to the right edge of origin however short their
                // caption, which makes the highlight span the menu and lines the shortcuts up on
                // the right.
                if (IsFloatingMenu(t))
                    item = RectLTRB(x, y, RightOf(origin), BottomOf(item));
                onItem(c, *seg.Group, index, item);
                if (vertical)
                    y += c.Width(canvas, t.IsMenu, true);
                else
                    x += w;
            }
        }
        if (stretch) {
            // The rest of the row is not walked: it ends where the whole walk would.
            if (vertical)
                y = origin.y() + stretch->end;
            else
                x = left + stretch->end;
            continue;
        }
        if (docked)
            continue; // a docked toolbar has one row
        // The row's height without the 4 px gap, which is added at the end of the loop body unless
        // a menu row stops in the middle of a group.
        y += IsMenuLike(t) ? 19 : 24;
        const tbGroupSeg* last = row.Last();
        const bool endsGroup = last && last->Group && last->Last == last->Group->Count() - 1;
        // Rows of one menu group follow each other at 19 px, without gap or separator.
        if (t.IsMenu && !endsGroup)
            continue;
        if (r < rows - 1) {
            if (t.IsMenu) {
                // Between menu groups the line has 4 px above it, and the next row starts 10 px
                // below this one: a row at y 1 gives a line at 24 and the next row at 30.
                onSeparator(SeparatorAt{x, y + 4, SeparatorKind::Across});
                y += 6;
            } else if (endsGroup) {
                // No extra room is taken here: the line falls in the 4 px gap added below.
                onSeparator(SeparatorAt{x, y, SeparatorKind::Across});
            }
        }
        y += 4;
    }
    // For a docked toolbar the coordinate along it is where the next item would go; PaintToolbar
    // derives the toolbar's length from it.
    return {x, y};
}

// ---- Item state ------------------------------------------------------------------------------

// The cursor in toolbar coordinates: a docked toolbar's are its dock area's less the origin
// of its painted rectangle; a floating toolbar's are its window's.
std::optional<QPoint> CursorInToolbar(const tbToolbar& t, const ToolbarSurface* dockArea) {
    if (t.Docked) {
        // A caller that is painting passes the dock area it paints; otherwise it is looked up.
        // Without one the cursor is unknown, and ItemState shows a pressed item as hot but not
        // down.
        if (!dockArea)
            dockArea = DockAreaSurface(t);
        if (!dockArea)
            return std::nullopt;
        return dockArea->CursorPosition() - t.DockBounds.topLeft();
    }
    if (const ToolbarSurface* window = WindowSurface(t))
        return window->CursorPosition();
    return std::nullopt;
}

} // namespace

int ItemSizeFor(const tbToolbar& toolbar) {
    return IsMenuLike(toolbar) ? kMenuItemSize : kToolbarItemSize;
}

// Customising gives the toolbar the height of the title caption (style 2), whatever its own style
// is.
int CaptionHeight(const tbToolbar& toolbar) {
    return toolbar.Customising ? 19 : CaptionHeightOfStyle(toolbar.CaptionStyle);
}

// Even style 0 keeps 4 px above the items; a value outside 0 to 2 gives 0.
int CaptionHeightOfStyle(int captionStyle) {
    switch (captionStyle) {
    case 0:
        return 4;
    case 1:
        return 10;
    case 2:
        return 19;
    default:
        return 0;
    }
}

// The active edit field comes before the pressed item, and that before the item under the mouse:
// while one of the first two is set, the later ones are not looked at, even for other commands.
// The place x, y is compared as well as the command, because one command can stand on a toolbar
// twice and just one of the two should light up. Down and Enabled are applied last, in every mode.
int ItemState(const tbToolbar& t, const tbCommand& c, int x, int y, int s, const Canvas& canvas,
              const ToolbarSurface* dockArea) {
    int state = 0;
    const bool vertical = t.Vertical;
    if (t.EditCommand) {
        // A difference of 1 px is accepted, as the recorded place need not come from the same walk
        // as x and y.
        if (t.EditCommand == &c && std::abs(x - t.EditX) < 2 && std::abs(y - t.EditY) < 2)
            state |= kItemHot;
    } else if (t.PressedCommand) {
        // Vertical toolbars record the pressed origin transposed, its left 1 px further in.
        const bool here =
            vertical ? x == t.PressedY - 1 && y == t.PressedX : x == t.PressedX && y == t.PressedY;
        // Unlike the other two modes, this wants the exact place. In a vertical toolbar PressedX
        // 40 and PressedY 2 stand for the item at x 1, y 40.
        if (t.PressedCommand == &c && here) {
            state |= kItemHot;
            // The item looks pressed only while the cursor is over it, so dragging off it lifts it
            // and coming back presses it again; it stays hot meanwhile.
            if (const std::optional<QPoint> cursor = CursorInToolbar(t, dockArea)) {
                const ToolbarSurface* window = WindowSurface(t);
                const int w =
                    c.Width(window ? window->MeasuringCanvas() : canvas, t.IsMenu, t.Docked);
                const int cx = cursor->x(), cy = cursor->y();
                // The item's width w runs along the toolbar and s across it, so the two change
                // places when vertical. The far edges are outside.
                const bool inside = vertical ? x <= cx && cx < x + s && y <= cy && cy < y + w
                                             : x <= cx && cx < x + w && y <= cy && cy < y + s;
                if (inside)
                    state |= kItemDown;
            }
        }
    } else if (t.HotCommand == &c && c.Enabled) {
        // HotX counts along the toolbar and HotY across it, so they are swapped for a vertical
        // one.
        const bool here = vertical ? std::abs(x - t.HotY) < 2 && std::abs(y - t.HotX) < 2
                                   : std::abs(x - t.HotX) < 2 && std::abs(y - t.HotY) < 2;
        if (here) {
            state |= kItemHot;
            // The item whose sub-menu is open stays pressed on toolbars and the menu bar.
            const ToolbarSurface* window = WindowSurface(t);
            if (window && window->ChildActive() && !c.SubToolbar.isEmpty() && !IsFloatingMenu(t))
                state |= kItemDown;
        }
    }
    // A checked command looks pressed with or without the mouse. An edit field ignores Down.
    if (!c.IsEdit && c.Down)
        state |= kItemDown;
    // This comes last so that it also takes the hot look from a disabled item that is pressed or
    // being edited. A disabled checked item stays down.
    if (!c.Enabled) {
        state |= kItemDisabled;
        state &= ~kItemHot;
    }
    return state;
}

// ---- Items -----------------------------------------------------------------------------------

void DrawItemFrame(const tbToolbar& t, Canvas& canvas, const tbCommand& c, const QRect& item,
                   int state, int s) {
    QPainter* painter = canvas.Painter();
    if (!painter)
        return;
    const bool hot = state & kItemHot;
    const bool down = state & kItemDown;
    const int x0 = item.x();
    const int y0 = item.y();
    const int right = RightOf(item);
    const int w = c.Width(canvas, t.IsMenu, t.Docked);
    const FrameDepth depth = down ? FrameDepth::Sunken : FrameDepth::Raised;

    // In a floating menu the highlight covers the whole row and the frame surrounds just the glyph
    // or check mark. Edit fields go on to the code at the end.
    if (IsFloatingMenu(t) && !c.IsEdit) {
        if (hot)
            Fill(*painter, {x0, y0, right, y0 + s}, SysColour::Highlight);
        // The square is drawn after the highlight and over its left end. Its face colour is filled
        // 1 px wider than the frame, which parts the frame from the highlight.
        if (HasGlyph(c)) {
            if (!hot && !down)
                return;
            // The glyph stands in a raised or sunken square of its own.
            Fill(*painter, {x0, y0, x0 + s + 1, y0 + s}, SysColour::BtnFace);
            DrawFrame(canvas, RectLTRB(x0, y0, x0 + s, y0 + s), 1, depth,
                      FrameEmphasis::Emphasised);
        } else if (down) {
            DrawFrame(canvas, RectLTRB(x0, y0, x0 + s, y0 + s), 1, FrameDepth::Sunken,
                      FrameEmphasis::Emphasised);
            // Filled 1 px inside, so that the frame just drawn stays.
            Fill(*painter, {x0 + 1, y0 + 1, x0 + s - 1, y0 + s - 1},
                 hot ? SysColour::BtnFace : SysColour::Light3D);
        }
        return;
    }
    // Items other than edit fields in a floating menu have returned above, so the floating case
    // here serves edit fields alone. The highlight replaces the frame.
    if (t.Customising && hot) {
        // While customising, the item under the mouse is the one a drop or a click acts on.
        if (IsFloatingMenu(t))
            Fill(*painter, {x0 - 1, y0, right, y0 + s + 1}, SysColour::Highlight);
        else if (t.Vertical)
            Fill(*painter, {x0, y0 - 1, x0 + s + 1, y0 + w}, SysColour::Highlight);
        else
            Fill(*painter, {x0 - 1, y0, x0 + w, y0 + s}, SysColour::Highlight);
        return;
    }
    if (!c.IsEdit) {
        // The vertical frame starts 1 px further right, as PaintItem's glyph square does, and is
        // one pixel wider when the item has no glyph.
        Box frame = t.Vertical ? Box{x0 + 1, y0, x0 + s + 2, y0 + w} : Box{x0, y0, x0 + w, y0 + s};
        if (t.Vertical && !HasGlyph(c))
            frame.right += 1;
        // An item that is down without the mouse over it gets a light ground, except a docked one
        // with a caption alone. PaintItem picks the glyph's and caption's background to match
        // these fills, so change them together.
        if (down && !hot && !(t.Docked && !HasGlyph(c)))
            Fill(*painter, frame, SysColour::Light3D);
        DrawFrame(canvas, frame.Rect(), 1, depth, FrameEmphasis::Emphasised);
        return;
    }
    if (hot) {
        // The frame lies 2 px outside the field DrawEditBox draws, so both sums must change
        // together. With a caption 30 wide and EditWidth 60, the frame runs from x0 + 35 to x0 +
        // 97 and the field from x0 + 37 to x0 + 95.
        const int captionWidth = ShowsCaption(t, c) ? CaptionTextWidth(canvas, c.Caption) + 6 : 0;
        Fill(*painter, {x0, y0, x0 + captionWidth, y0 + s},
             IsFloatingMenu(t) ? SysColour::Highlight : SysColour::BtnFace);
        const int l = x0 + captionWidth - 1;
        // A drop-down arrow widens the frame by 11 px, and its button takes the last 11 of them,
        // less the 2 px margin on the right.
        const int r = x0 + captionWidth + c.EditWidth + 1 + (c.DropDownArrow ? 11 : 0);
        const Box box = IsMenuLike(t) ? Box{l, y0, r, y0 + 20} : Box{l, y0 + 1, r, y0 + 21};
        DrawFrame(canvas, box.Rect(), 1, FrameDepth::Sunken, FrameEmphasis::Emphasised);
        if (c.DropDownArrow)
            DrawFrame(canvas, RectLTRB(r - 11, box.top + 2, r - 2, box.bottom - 2), 1,
                      FrameDepth::Raised, FrameEmphasis::Emphasised);
    }
}

void DrawEditBox(const tbToolbar& t, Canvas& canvas, const tbCommand& c, QRect box, int state) {
    QPainter* painter = canvas.Painter();
    if (!painter)
        return;
    const bool hot = state & kItemHot;
    // Only the left and top of box count: the right edge comes from EditWidth and the height is
    // 16, so PaintItem can pass a rectangle without height.
    Box e = BoxOf(box);
    if (ShowsCaption(t, c))
        e.left += CaptionTextWidth(canvas, c.Caption) + 3;
    e.right = e.left + c.EditWidth - 2;
    if (IsMenuLike(t))
        e.top += 1;
    e.bottom = e.top + 16;
    // A disabled field is a plain light block, with neither text nor arrow.
    if (state & kItemDisabled) {
        Fill(*painter, e, SysColour::Light3D);
        return;
    }
    Fill(*painter, e, SysColour::Window);
    // Moved after the fill, so the text stands 1 px in while the ground still reaches the field's
    // edge.
    e.left += 1;
    painter->setPen(SysColor(SysColour::WindowText));
    painter->setBackground(SysColor(SysColour::Window));
    DrawPlainText(canvas, e.Rect(), c.EditText);
    if (!c.DropDownArrow)
        return;
    const Box a{e.right, e.top, e.right + 11, e.bottom};
    const SysColour arrowBack = hot && t.Customising ? SysColour::Highlight : SysColour::BtnFace;
    // When hot, DrawItemFrame has already drawn a raised frame around the arrow, and the fill must
    // stay inside it. Otherwise the button's light edge is made here, by filling it light and then
    // its inside in the face colour.
    if (hot) {
        Fill(*painter, {a.left + 3, a.top + 2, a.right - 1, a.bottom - 2}, arrowBack);
    } else {
        Fill(*painter, a, SysColour::BtnHighlight);
        Fill(*painter, {a.left + 3, a.top + 1, a.right - 1, a.bottom - 1}, SysColour::BtnFace);
    }
    painter->setBrush(SysColor(arrowBack));
    DrawDownArrow(canvas, a.left + 1, a.top + 4, 8);
}

void PaintItem(const tbToolbar& t, Canvas& canvas, const tbCommand& c, int s, int state,
               QRect item) {
    QPainter* painter = canvas.Painter();
    if (!painter)
        return;
    // Must come before anything is measured: the widths below have to agree with those the layout
    // was made with.
    SelectToolbarFont(t, canvas);
    const bool vertical = t.Vertical;
    const bool floatingMenu = IsFloatingMenu(t);
    const bool menuLike = IsMenuLike(t);
    const bool glyph = HasGlyph(c);
    Box r = BoxOf(item);
    // The glyph's square, 1 px inside the item on each side. The caption's rectangle is derived
    // from it further down, so moving it moves the caption too.
    Box g{r.left + 1, r.top + 1, r.left + s - 1, r.top + s - 1};
    if (vertical)
        g = g.Moved(1, 0);
    // ItemState does not look at Highlightable, so the hot look is dropped here, before the frame,
    // the caption and the edit field use it. The pressed look stays.
    if (!c.Highlightable)
        state &= ~kItemHot;
    const bool hot = state & kItemHot;
    const bool down = state & kItemDown;
    const bool disabled = state & kItemDisabled;

    // The frame goes first because it fills the ground that the glyph and the caption are drawn
    // on.
    if (hot || down)
        DrawItemFrame(t, canvas, c, item, state, s);

    // The glyph, or in a menu the check mark of a checked item without one.
    if (!c.IsEdit) {
        if (down)
            g = g.Moved(1, 1);
        if (glyph) {
            // The glyph brings its own background, which has to be the colour DrawItemFrame put
            // under it.
            const SysColour back = t.Customising && hot ? SysColour::Highlight
                                   : down && !hot       ? SysColour::Light3D
                                                        : SysColour::BtnFace;
            DrawGlyph(c.bmap.get(), canvas, g.Rect(), s, SysColor(back),
                      disabled ? GlyphState::Disabled : GlyphState::Enabled);
        } else if (down && floatingMenu) {
            painter->setBrush(SysColor(!disabled && hot ? SysColour::BtnFace : SysColour::Light3D));
            DrawCheck(canvas, g.left, g.top, s);
        }
        // Done after the glyph or check mark is drawn, so that just the caption's place goes back.
        if (floatingMenu && down)
            g = g.Moved(-1, -1); // menus show no pressed offset
        // A floating menu keeps the glyph column even for items without a glyph, so all its
        // captions start at the same x.
        if (glyph || floatingMenu)
            g.left += s; // the text starts after the glyph column
    }

    // The caption's rectangle, also needed to place a drop-down arrow when no caption shows.
    const int w = c.Width(canvas, t.IsMenu, t.Docked);
    Box tr;
    // With a glyph the text's right edge is measured from the item's left edge, since the text
    // start has already moved past the glyph; without one it is measured from the text start.
    if (!vertical) {
        tr = glyph ? Box{g.left, g.top - 1, r.left + w - 1, g.bottom}
                   : Box{g.left, g.top - 1, g.left + w - 1, g.bottom};
    } else {
        // Turned text is drawn from the point left, top, which is near the right side of the item,
        // and runs down from there: below the glyph if there is one, else from the item's top. For
        // a docked toolbar the right edge is not used.
        tr = glyph ? Box{r.left + s, g.bottom, g.left, g.top + w}
                   : Box{r.left + s, g.top, g.left, g.top + w};
        if (down) {
            tr.left += 1;
            tr.top += 1;
        }
        if (!menuLike)
            tr.left -= 2;
    }
    if (!c.IsEdit) {
        if (vertical)
            tr.top += 3;
        else
            tr.left += 3;
    }

    if (ShowsCaption(t, c)) {
        QColor back = SysColor(SysColour::BtnFace);
        QColor text = SysColor(SysColour::BtnText);
        // Text is drawn with an opaque background, so its colour must match the fill under it, or
        // a differently coloured block would show behind the caption. Outside menus and
        // customising a hot item keeps the face colour.
        if (hot && (floatingMenu || t.Customising)) {
            back = SysColor(SysColour::Highlight);
            text = SysColor(SysColour::HighlightText);
        } else if (down && !hot && glyph && (t.Docked || !menuLike)) {
            back = SysColor(SysColour::Light3D);
        }
        painter->setBackground(back);
        painter->setBackgroundMode(Qt::OpaqueMode);
        painter->setPen(text);
        // The text of a pressed item gets 3 px less room. This is undone after drawing, because
        // the drop-down arrow is placed from the right edge.
        if (down)
            tr.right -= 3;
        const QString caption = vertical ? TurnedCaption(c.Caption) : QString(c.Caption);
        const bool shortcut = floatingMenu && !c.IsEdit && c.ShortCut != 0;
        // One width for all the menu's shortcuts: each starts ShortcutWidth + 3 px left of the
        // item's right edge, so they form a column.
        const int shortcutWidth = t.Layouts ? t.Layouts->ShortcutWidth : 0;
        auto draw = [&](const Box& at, int shortcutShift) {
            if (vertical)
                DrawTurnedText(canvas, QPoint(at.left, at.top), caption);
            else
                DrawCaptionText(canvas, at.Rect(), caption);
            // Placed from the item's right edge and not from the caption, so the engraved copy's
            // sideways shift has to be passed separately.
            if (shortcut)
                DrawCaptionText(canvas,
                                RectLTRB(r.right - shortcutWidth - 3 + shortcutShift, at.top,
                                         r.right + shortcutShift, at.bottom),
                                ShortCutToText(c.ShortCut));
        };
        if (disabled) {
            // Engraved: a light copy one pixel down and right, the shadow-coloured text over it.
            painter->setPen(SysColor(SysColour::EngravedEdge));
            draw(vertical ? tr.Moved(-1, 1) : tr.Moved(1, 1), 1);
            painter->setPen(SysColor(SysColour::EngravedText));
            // With an opaque background the second drawing would wipe out the light copy under it.
            painter->setBackgroundMode(Qt::TransparentMode);
        }
        draw(tr, 0);
        if (down)
            tr.right += 3;
        painter->setBackgroundMode(Qt::OpaqueMode);
        // Room between the caption and the edit field; DrawItemFrame counts the same 3 px in its
        // caption width of text + 6.
        if (c.IsEdit)
            r.left += 3;
    }
    if (!c.IsEdit) {
        if (vertical)
            tr.top -= 2;
        else
            tr.left -= 2;
    }

    if (c.DropDownArrow && !c.IsEdit) {
        const QColor back =
            SysColor(hot && floatingMenu ? SysColour::Highlight : SysColour::BtnFace);
        painter->setBrush(back);
        painter->setBackground(back);
        // A floating menu's arrow marks a sub-menu at the right end of the row; a vertical
        // toolbar's sits at the bottom end of the item and points left.
        if (floatingMenu)
            DrawSideArrow(canvas, r.right - 13, r.top, s, ArrowDirection::Right);
        else if (vertical)
            DrawSideArrow(canvas, r.left + (menuLike ? 3 : 5), tr.bottom - 19, s,
                          ArrowDirection::Left);
        else
            DrawDownArrow(canvas, tr.right - (down ? 10 : 11), tr.top + 1, s);
    }

    if (c.IsEdit) {
        const int top = menuLike ? r.top + 1 : r.top + 3;
        DrawEditBox(t, canvas, c, RectLTRB(r.left + 1, top, r.left + c.EditWidth, top), state);
    }
}

// ---- Toolbar parts ---------------------------------------------------------------------------

void DrawSeparator(Canvas& canvas, int& x, int y, SeparatorOffset offset, int extent,
                   SeparatorKind kind) {
    QPainter* painter = canvas.Painter();
    const QColor shadow = SysColor(SysColour::BtnShadow);
    const QColor highlight = SysColor(SysColour::BtnHighlight);
    if (kind == SeparatorKind::Across) {
        // The line is drawn 999 px wide without asking for the toolbar's width, and relies on
        // clipping to cut it. Lowered at y 40 draws at 42, and the walk goes on at 46.
        if (painter)
            DrawEtchedRows(*painter, offset == SeparatorOffset::Lowered ? y + 2 : y, 0, 999, shadow,
                           highlight);
        return;
    }
    if (painter)
        DrawEtchedColumns(*painter, x + 2, y, y + extent, shadow, highlight);
    // The caller's x moves on even without a painter; a separator across leaves it alone.
    x += 6;
}

void DrawGripper(Canvas& canvas, int x, int y, int s, Qt::Orientation orientation) {
    const auto bar = [&](const QRect& r) {
        DrawFrame(canvas, r, 1, FrameDepth::Raised, FrameEmphasis::Emphasised);
    };
    // Two bars side by side, from 3 to 9 px along. For a vertical toolbar x counts along and y
    // across, so the coordinates are exchanged: with origin 0, 0 PaintToolbar passes x 0 and y 2,
    // and the bars start at left 3, tops 3 and 6.
    if (orientation == Qt::Horizontal) {
        bar(RectLTRB(x + 3, y + 1, x + 6, y + s));
        bar(RectLTRB(x + 6, y + 1, x + 9, y + s));
    } else {
        bar(RectLTRB(y + 1, x + 3, y + s, x + 6));
        bar(RectLTRB(y + 1, x + 6, y + s, x + 9));
    }
}

std::vector<PlacedItem> PlaceItems(const tbToolbar& t, const Canvas& canvas, const QRect& origin,
                                   int s) {
    // Uses the painter's own walk, so the places match what is drawn. The font is not selected
    // here as PaintToolbar does: canvas must already have the toolbar's. The pointers refer to the
    // toolbar's own groups and commands and are good as long as those stay.
    std::vector<PlacedItem> placed;
    if (const tbLayout* layout = ShownLayout(t))
        WalkLayout(
            t, *layout, canvas, origin, s, [](const SeparatorAt&) {},
            [&](tbCommand& c, tbGroup& group, int index, const QRect& item) {
                placed.push_back({&c, &group, index, item});
            });
    return placed;
}

std::optional<QSize> PaintToolbar(tbToolbar& t, Canvas& canvas, const QRect& update,
                                  const QRect& origin, int s, const ToolbarSurface* dockArea,
                                  const DockedStretch* stretch) {
    const tbLayout* layout = ShownLayout(t);
    // A stretch makes sense only in the single row of a docked toolbar; a floating one is walked
    // whole.
    if (!t.Docked)
        stretch = nullptr;
    // DockBounds stays as it was in this case.
    if (!layout)
        return std::nullopt;
    // May be null. The walk then still measures, DockBounds is still set and the size returned,
    // but nothing is drawn.
    QPainter* painter = canvas.Painter();
    SelectToolbarFont(t, canvas);
    if (painter)
        painter->setBackground(SysColor(SysColour::BtnFace));
    const bool docked = t.Docked;
    const bool vertical = t.Vertical;
    if (docked)
        DrawGripper(canvas, origin.x(), origin.y() + 2, s,
                    vertical ? Qt::Vertical : Qt::Horizontal);

    // A docked toolbar's update rectangle comes in its dock area's coordinates.
    QRect clip = update;
    // The walk works in toolbar coordinates, so the update is moved there before anything is
    // compared with it.
    if (docked)
        clip.translate(-t.DockBounds.topLeft());

    const WalkEnd end = WalkLayout(
        t, *layout, canvas, origin, s,
        [&](const SeparatorAt& at) {
            // Where its etched lines may fall (a pixel to spare for fractional scales): one
            // that misses the update is not drawn, as an item that misses it is not.
            const int top = at.offset == SeparatorOffset::Lowered ? at.y + 2 : at.y;
            const QRect reach = at.kind == SeparatorKind::Across
                                    ? RectLTRB(-1, top - 1, 1000, top + 4)
                                    : RectLTRB(at.x, at.y - 1, at.x + 6, at.y + s + 1);
            if (!reach.intersects(clip))
                return;
            // DrawSeparator moves its x on, but the walk has its own step of 6 px, so it gets a
            // copy.
            int x = at.x;
            DrawSeparator(canvas, x, at.y, at.offset, s, at.kind);
        },
        [&](tbCommand& c, tbGroup&, int, const QRect& item) {
            // The state is worked out just for items that are drawn, since it may ask for the
            // cursor and measure again.
            if (item.intersects(clip))
                PaintItem(t, canvas, c, s, ItemState(t, c, item.x(), item.y(), s, canvas, dockArea),
                          item);
        },
        stretch);

    const bool menuLike = IsMenuLike(t);
    // A docked main menu's bounds take the whole length of its dock area, which is known only when
    // the caller passes the area.
    const bool dockedMainMenu = docked && t.IsMainMenu && dockArea;
    if (docked) {
        QRect bounds;
        if (vertical) {
            bounds = RectLTRB(0, 0, menuLike ? 24 : 27, end.y + 6);
            if (dockedMainMenu)
                bounds.setHeight(dockArea->ClientSize().height());
        } else {
            bounds = RectLTRB(0, 0, end.x + 3, menuLike ? 23 : 26);
            if (dockedMainMenu)
                bounds.setWidth(dockArea->ClientSize().width());
        }
        // Replaced only after the walk: the clip and CursorInToolbar need the old top left corner
        // to convert from dock area coordinates. The new rectangle starts at 0, 0.
        t.DockBounds = bounds;
        const ToolbarSurface* window = WindowSurface(t);
        const bool strong = t.Customising || (window && window->Flashing());
        DrawFrame(canvas, bounds, strong ? 4 : 1, FrameDepth::Raised, FrameEmphasis::Emphasised);
    }
    if (vertical)
        return QSize(menuLike ? 24 : 27, dockedMainMenu ? BottomOf(t.DockBounds) : end.y + 6);
    // The returned width covers the items even when the area is narrower. With items ending at
    // 300, an area of 800 gives 800 and one of 200 gives 303, while DockBounds is 200 wide.
    const int width =
        dockedMainMenu && RightOf(t.DockBounds) > end.x + 3 ? RightOf(t.DockBounds) : end.x + 3;
    return QSize(width, menuLike ? 23 : 26);
}

// ---- Invalidation ----------------------------------------------------------------------------

namespace {

// The rectangle that repaints an item laid out at place, in target's client coordinates.
QRect ItemUpdateRect(const tbToolbar& t, const ToolbarSurface& target, const ItemPlace& place) {
    const int x = place.along;
    const int y = place.across;
    QRect rect = RectLTRB(x, y, x + place.width + 1, y + place.depth + 1);
    // A floating menu's items span the menu: so does their highlight.
    if (IsFloatingMenu(t))
        rect = RectLTRB(x, y, target.ClientSize().width(), BottomOf(rect));
    // Places are given along and across, so a vertical toolbar's are exchanged here. This must
    // come before the move into dock area coordinates, which are not exchanged.
    if (t.Vertical)
        rect = RectLTRB(rect.y(), rect.x(), BottomOf(rect), RightOf(rect));
    if (t.Docked)
        rect.translate(t.DockBounds.topLeft());
    return rect;
}

} // namespace

void InvalidateItem(const tbToolbar& t, const tbCommand* command) {
    const tbLayout* layout = ShownLayout(t);
    if (!layout || !command)
        return;
    // A docked toolbar is painted on its dock area, so that is what must be repainted; widths are
    // still measured with the toolbar's window if it has one.
    ToolbarSurface* target = t.Docked ? DockAreaSurface(t) : WindowSurface(t);
    if (!target)
        return;
    const ToolbarSurface* window = WindowSurface(t);
    const ToolbarSurface& measuring = window ? *window : *target;
    // The window keeps the items' places for the layout it shows: only this item's are needed.
    ItemPlaces places;
    // False means there are no kept places to use, and the walk below finds them. True with an
    // empty list repaints nothing.
    if (measuring.MeasuredPlaces(t, *layout, command, places)) {
        for (const ItemPlace& place : places)
            target->InvalidateRect(ItemUpdateRect(t, *target, place));
        return;
    }
    const Canvas& canvas = measuring.MeasuringCanvas();
    const bool docked = t.Docked;
    // Docked, this walk starts 1 px before the painter's 16 and 2, and ItemUpdateRect adds 1 px at
    // the far side. An item 22 wide painted from 16 to 38 is repainted from 15 to 38, which
    // includes the customising highlight's extra pixel on the left.
    const int startX = docked ? 15 : t.IsMenu ? 3 : 6;
    int y = docked ? 1 : CaptionHeight(t) + (t.IsMenu ? 0 : 2);
    for (const tbLayoutRow* row : *layout) {
        int x = startX;
        for (int si = 0; si < row->Count(); ++si) {
            const tbGroupSeg& seg = *(*row)[si];
            for (int index = seg.First; index <= seg.Last; ++index) {
                if (!seg.Group || index < 0 || index >= seg.Group->Count())
                    continue;
                const tbCommand& c = *seg.Group->Items(index);
                // Painting leaves edit fields out of vertical toolbars; so does the walk, or
                // every item after one would be looked for in the wrong place.
                if (t.Vertical && c.IsEdit)
                    continue;
                // The same 6 px the painter's walk leaves for a separator between groups; a
                // different step here would shift the rectangles of all later items in the row.
                if (index == 0 && si > 0)
                    x += 6;
                const int w = c.Width(canvas, t.IsMenu, t.Docked);
                // The walk goes on after a match, as the command may stand on the toolbar more
                // than once.
                if (&c == command)
                    target->InvalidateRect(ItemUpdateRect(t, *target, {x, w, y, row->Height}));
                x += w;
            }
        }
        y += row->Height;
    }
}

} // namespace orrery
