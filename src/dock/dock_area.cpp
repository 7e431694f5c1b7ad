// The dock area: alignment, arranging the rows, painting.
//
//   Creation and alignment   constructor, SetAlign, AreasOf, the surface for the painter
//   Arranging                AddToolbar, RemoveToolbar, MoveToolbar, FindDropRow, ArrangeRows,
//                            FitRow, PushBack, the catch rectangle
//   Painting                 PaintArea, cutting off, paintEvent

#include "dock/dock_area.h"

#include "engine/hit_test_cache.h"
#include "engine/mouse_engine.h"
#include "layout/layouts.h"
#include "model/toolbars.h"
#include "paint/painter.h"
#include "paint/primitives.h"
#include "paint/surface.h"
#include "platform/colours.h"
#include "platform/desktop/align_layout.h"
#include "platform/desktop/desktop.h"
#include "window/accessibility.h"
#include "window/toolbar_window.h"

#include <QApplication>
#include <QLayout>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace orrery {
namespace {

bool IsMenuLike(const tbToolbar& t) {
    return t.IsMenu || t.IsMainMenu;
}

// The area as the painter sees it.
class AreaSurface final : public ToolbarSurface {
public:
    explicit AreaSurface(TToolbarDockArea& area) : m_area(area) {}

    const Canvas& MeasuringCanvas() const override { return m_area.AreaCanvas(); }
    QPoint CursorPosition() const override {
        return Desktop::ScreenToClient(&m_area, Desktop::Instance().CursorPos());
    }
    QSize ClientSize() const override { return m_area.size(); }
    void InvalidateRect(const QRect& rect) override { m_area.InvalidateRect(rect); }

private:
    TToolbarDockArea& m_area;
};

// Makes image at least size (logical pixels) at ratio; it grows and never shrinks.
void Grow(QImage& image, const QSize& size, qreal ratio) {
    const QSize needed(int(size.width() * ratio + 0.5), int(size.height() * ratio + 0.5));
    if (!image.isNull() && image.devicePixelRatio() == ratio && image.width() >= needed.width() &&
        image.height() >= needed.height())
        return;
    const QSize keep = image.devicePixelRatio() == ratio ? image.size() : QSize();
    QImage grown(needed.expandedTo(keep), QImage::Format_ARGB32_Premultiplied);
    grown.setDevicePixelRatio(ratio);
    grown.fill(SysColor(SysColour::BtnFace));
    image = grown;
}

// The stretch of a docked toolbar's row that holds every item and every separator reaching
// into clip (toolbar coordinates), found by halving over the measured items, so that a hover's
// paint looks at a few items of a long toolbar and not at all of them. Nothing (walk all of the
// row) when the items were not measured as the painter places them.
std::optional<DockedStretch> StretchFor(tbToolbar& t, const Canvas& canvas, const QRect& clip) {
    if (!t.Window || !t.Layouts || t.Layouts->IsEmpty() || !t.Layout)
        return std::nullopt;
    const tbLayout* layout = t.Layouts->First();
    if (layout->Count() != 1)
        return std::nullopt;
    // The painter measures in the window's font.
    if (!(canvas.Font() == t.Window->WindowCanvas().Font()))
        return std::nullopt;
    const HitTestCache& cache = MeasuredItems(&t, canvas);
    if (!cache.valid || cache.layout != layout || cache.rows.size() != 1 ||
        cache.rows.front().items.empty())
        return std::nullopt;
    const auto& items = cache.rows.front().items;
    // The measured positions are one pixel short of the painted ones along the row. A pixel or
    // two to spare either side, for scales that are not whole.
    const int from = (t.Vertical ? clip.top() : clip.left()) - 2;
    const int to = (t.Vertical ? clip.bottom() : clip.right()) + 2;
    const auto first = std::partition_point(items.begin(), items.end(),
                                            [&](const auto& item) { return item.end + 1 <= from; });
    const auto past = std::partition_point(items.begin(), items.end(), [&](const auto& item) {
        return item.start + 1 - (item.gapBefore ? 6 : 0) <= to;
    });
    DockedStretch stretch;
    stretch.end = items.back().end + 1;
    if (first < past) {
        stretch.firstSegment = first->segmentIndex;
        stretch.endSegment = (past - 1)->segmentIndex + 1;
        stretch.along = first->start + 1 - (first->gapBefore ? 6 : 0);
    }
    return stretch;
}

// Every dock area alive, so that a toolbar being freed can leave the ones that hold it.
QList<TToolbarDockArea*>& LiveAreas() {
    static QList<TToolbarDockArea*> areas;
    return areas;
}

} // namespace

// --- Creation and alignment

TToolbarDockArea::TToolbarDockArea(QWidget* owner)
    : QWidget(owner), HintBox(this, [this](const QRect& r) { InvalidateRect(r); }) {
    InstallAccessibility();
    static quint64 created = 0;
    m_created = ++created;
    LiveAreas().append(this);
    m_surface = std::make_unique<AreaSurface>(*this);
    // Every pixel comes from AreaBitmap: the background is never erased.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    setAttribute(Qt::WA_AlwaysShowToolTips);
    setFocusPolicy(Qt::ClickFocus);
    setContextMenuPolicy(Qt::NoContextMenu);
    const QFont font = ToolbarFontFrom(owner ? owner->font() : QApplication::font());
    setFont(font);
    m_canvas.SetFont(font);
    SetAlign(TTBDAAlign::daTop);
    TfrmTB::InstallSurfaces();
    // New system colours (the application's palette changed): all of the area again.
    connect(&SysColourNotifier::Instance(), &SysColourNotifier::changed, this,
            [this] { InvalidateRect(rect()); });
}

TToolbarDockArea::~TToolbarDockArea() {
    LiveAreas().removeOne(this);
    // The toolbars are the manager's: they only forget this area.
    for (tbToolbar* t : DockedToolbars)
        if (t->DockArea == this) {
            t->DockArea = nullptr;
            t->Docked = false;
        }
    if (Desktop::Instance().Capture() == this)
        Desktop::Instance().ReleaseCapture();
}

void TToolbarDockArea::SetAlign(TTBDAAlign align) {
    m_align = align;
    switch (align) {
    case TTBDAAlign::daTop:
        SetControlAlign(this, ControlAlign::Top);
        break;
    case TTBDAAlign::daBottom:
        SetControlAlign(this, ControlAlign::Bottom);
        break;
    case TTBDAAlign::daLeft:
        SetControlAlign(this, ControlAlign::Left);
        break;
    case TTBDAAlign::daRight:
        SetControlAlign(this, ControlAlign::Right);
        break;
    }
    SetThickness(0);
}

int TToolbarDockArea::Length() const {
    return IsHorizontal() ? width() : height();
}

int TToolbarDockArea::Thickness() const {
    return IsHorizontal() ? height() : width();
}

QList<TToolbarDockArea*> TToolbarDockArea::AreasOf(const QWidget* host) {
    if (!host)
        return {};
    // The form's components are in the order they were made, wherever they were put.
    QList<TToolbarDockArea*> areas = host->findChildren<TToolbarDockArea*>();
    std::stable_sort(areas.begin(), areas.end(),
                     [](const TToolbarDockArea* a, const TToolbarDockArea* b) {
                         return a->m_created < b->m_created;
                     });
    return areas;
}

// The area is as thick as its rows. A top area is put at −1 and a bottom one grows upwards,
// its bottom edge staying; the parent's alignment layout, if any, then places it again.
void TToolbarDockArea::SetThickness(int total) {
    QRect g = geometry();
    switch (m_align) {
    case TTBDAAlign::daTop:
        if (g.height() == total)
            return;
        g = QRect(g.x(), -1, g.width(), total);
        break;
    case TTBDAAlign::daBottom:
        if (g.height() == total)
            return;
        g = QRect(g.x(), g.y() - (total - g.height()), g.width(), total);
        break;
    case TTBDAAlign::daLeft:
    case TTBDAAlign::daRight:
        if (g.width() == total)
            return;
        g.setWidth(total);
        break;
    }
    setGeometry(g);
    SetAlignedThickness(this, total);
}

// --- Arranging

int TToolbarDockArea::RowThickness(const tbToolbar& first, bool horizontal) {
    if (horizontal)
        return IsMenuLike(first) ? 23 : 26;
    return IsMenuLike(first) ? 24 : 27;
}

QRect TToolbarDockArea::CatchRect() const {
    const int m = DockMargin;
    const int w = width();
    const int h = height();
    switch (m_align) {
    case TTBDAAlign::daTop:
        return RectLTRB(-m, 0, w + m, h + m);
    case TTBDAAlign::daBottom:
        return RectLTRB(-m, -m, w + m, h);
    case TTBDAAlign::daLeft:
        return RectLTRB(0, 0, w + m, h);
    case TTBDAAlign::daRight:
        return RectLTRB(-m, 0, w, h);
    }
    return {};
}

void TToolbarDockArea::AddToolbar(tbToolbar* t) {
    if (!t || DockedToolbars.contains(t))
        return;
    DockedToolbars.append(t);
    t->DockRow = int(DockedToolbars.size()) - 1;
    t->DockOffset = -1;
    t->Vertical = !IsHorizontal();
}

// Takes the toolbar at index out; when it was alone in its row, the rows after it move in.
void TToolbarDockArea::TakeOut(int index) {
    tbToolbar* t = DockedToolbars[index];
    const bool before = index > 0 && DockedToolbars[index - 1]->DockRow == t->DockRow;
    const bool after =
        index + 1 < DockedToolbars.size() && DockedToolbars[index + 1]->DockRow == t->DockRow;
    DockedToolbars.removeAt(index);
    if (!before && !after)
        for (int i = index; i < DockedToolbars.size(); ++i)
            --DockedToolbars[i]->DockRow;
}

void TToolbarDockArea::RemoveToolbar(tbToolbar* t) {
    const int index = int(DockedToolbars.indexOf(t));
    if (index < 0)
        return;
    TakeOut(index);
    if (HotToolbar == t)
        HotToolbar = nullptr;
    if (PressedToolbar == t)
        PressedToolbar = nullptr;
    t->Vertical = false;
    ArrangeRows();
}

void TToolbarDockArea::ForgetToolbar(const tbToolbar* t) {
    for (TToolbarDockArea* area : LiveAreas()) {
        const int index = int(area->DockedToolbars.indexOf(t));
        if (index < 0)
            continue;
        area->TakeOut(index);
        if (area->HotToolbar == t)
            area->HotToolbar = nullptr;
        if (area->PressedToolbar == t)
            area->PressedToolbar = nullptr;
    }
}

int TToolbarDockArea::FindDropRow(int distance, const tbToolbar* t, bool horizontal,
                                  DropAnswer& answer) const {
    if (distance < 0) {
        answer = DropAnswer::NewRowBefore;
        return -1;
    }
    int pos = 0;
    bool passed = false;
    const int count = int(DockedToolbars.size());
    for (int i = 0; i < count; ++i) {
        const tbToolbar* first = DockedToolbars[i];
        passed = passed || first == t;
        if (i > 0 && DockedToolbars[i - 1]->DockRow == first->DockRow)
            continue;
        const int th = RowThickness(*first, horizontal);
        if (pos + th <= distance) {
            pos += th;
            continue;
        }
        const int m = distance - pos;
        if (m <= int(th * 0.5))
            answer = DropAnswer::NewRowBefore;
        else if (m <= int(th * 0.9))
            answer = DropAnswer::JoinRow;
        else
            answer = DropAnswer::NewRowAfter;
        // Menus and plain toolbars keep to rows of their own kind, and the main menu to a row
        // of its own; joining the last toolbar's row is always allowed.
        if (answer == DropAnswer::JoinRow && i != count - 1) {
            if (passed) {
                const tbToolbar* next = DockedToolbars[i + 1];
                if (t->IsMainMenu || next->IsMainMenu || t->IsMenu != next->IsMenu)
                    answer = DropAnswer::NewRowBefore;
            } else if (t->IsMainMenu || first->IsMainMenu) {
                answer = DropAnswer::NewRowAfter;
            } else if (t->IsMenu != first->IsMenu) {
                answer = IsMenuLike(*t) ? DropAnswer::NewRowAfter : DropAnswer::NewRowBefore;
            }
        }
        return first->DockRow;
    }
    answer = DropAnswer::NewRowAfter;
    return 99;
}

void TToolbarDockArea::MoveToolbar(tbToolbar* t, QPoint point) {
    const int index = int(DockedToolbars.indexOf(t));
    if (index < 0)
        return;
    const bool horizontal = IsHorizontal();
    int along = horizontal ? point.x() : point.y();
    int across = horizontal ? point.y() : point.x();
    if (m_align == TTBDAAlign::daBottom)
        across = height() - across;
    else if (m_align == TTBDAAlign::daRight)
        across = width() - across;

    DropAnswer answer;
    int row = FindDropRow(across, t, horizontal, answer);
    if (answer == DropAnswer::NewRowAfter) {
        ++row;
        answer = DropAnswer::NewRowBefore;
    }
    TakeOut(index);

    int at = -1;
    for (int i = 0; i < DockedToolbars.size(); ++i)
        if (DockedToolbars[i]->DockRow == row) {
            at = i;
            break;
        }
    if (at < 0) {
        at = int(DockedToolbars.size());
    } else if (answer == DropAnswer::JoinRow) {
        int i = at;
        while (i < DockedToolbars.size() && DockedToolbars[i]->DockRow <= row &&
               DockedToolbars[i]->DockOffset <= along)
            ++i;
        at = i;
    }
    DockedToolbars.insert(at, t);
    if (answer != DropAnswer::JoinRow)
        for (int i = at + 1; i < DockedToolbars.size(); ++i)
            ++DockedToolbars[i]->DockRow;

    along = std::max(along, 0);
    const int length =
        t->Layouts ? (horizontal ? t->Layouts->DockedWidth : t->Layouts->DockedHeight) : 0;
    if (along + length > Length())
        along = Length() - length; // may be negative: the toolbar is cut off
    t->DockOffset = along;
    t->DockRow = row;
    ArrangeRows();
}

void TToolbarDockArea::ArrangeRows() {
    Arrange();
    InvalidateRect(rect());
}

bool TToolbarDockArea::Arrange() {
    const bool horizontal = IsHorizontal();
    const int length = Length();
    bool changed = false;
    const auto set = [&changed](int& field, int value) {
        if (field != value) {
            field = value;
            changed = true;
        }
    };
    int prev = -1, shift = 0, total = 0, used = 0, start = 0;
    const int count = int(DockedToolbars.size());
    for (int i = 0; i < count; ++i) {
        tbToolbar& t = *DockedToolbars[i];
        set(t.DockRow, t.DockRow - shift);
        // A full row wraps: this toolbar and all after it move one row inwards.
        if (t.DockRow <= prev && used > length - 30) {
            for (int j = i; j < count; ++j)
                ++DockedToolbars[j]->DockRow;
            changed = true;
        }
        if (t.DockRow > prev)
            used = 0;
        used += horizontal ? t.DockBounds.width() : t.DockBounds.height();
        if (t.DockRow > prev + 1) {
            shift += t.DockRow - (prev + 1);
            set(t.DockRow, prev + 1);
        }
        if (t.DockRow != prev) {
            start = total;
            total += RowThickness(t, horizontal);
        }
        if (t.IsMainMenu)
            set(t.DockOffset, 0);
        QRect bounds = t.DockBounds;
        if (t.Vertical) {
            bounds.setLeft(start);
            bounds.setRight(total - 1);
        } else {
            bounds.setTop(start);
            bounds.setBottom(total - 1);
        }
        // The paint places every toolbar across anew: the bounds alone change no pixel.
        t.DockBounds = bounds;
        prev = t.DockRow;
    }
    if (Thickness() != total)
        changed = true;
    SetThickness(total);
    return changed;
}

bool TToolbarDockArea::FitRows() {
    bool changed = false;
    for (int i = 0; i < DockedToolbars.size(); ++i) {
        if (i > 0 && DockedToolbars[i - 1]->DockRow == DockedToolbars[i]->DockRow)
            continue;
        QList<int> offsets;
        for (const tbToolbar* t : DockedToolbars)
            offsets.append(t->DockOffset);
        FitRow(i);
        for (int j = 0; j < DockedToolbars.size() && !changed; ++j)
            changed = offsets[j] != DockedToolbars[j]->DockOffset;
    }
    return changed;
}

void TToolbarDockArea::FitRow(int index) {
    const bool horizontal = IsHorizontal();
    const int length = Length();
    const int count = int(DockedToolbars.size());
    const int row = DockedToolbars[index]->DockRow;
    for (int i = index; i < count && DockedToolbars[i]->DockRow == row; ++i) {
        tbToolbar& t = *DockedToolbars[i];
        const int end = horizontal ? RightOf(t.DockBounds) : BottomOf(t.DockBounds);
        if (end > length) {
            t.DockOffset -= PushBack(i, end - length);
        } else if (i + 1 < count && DockedToolbars[i + 1]->DockRow == row &&
                   DockedToolbars[i + 1]->DockOffset < end) {
            t.DockOffset -= PushBack(i, end - DockedToolbars[i + 1]->DockOffset);
        }
    }
}

int TToolbarDockArea::PushBack(int index, int need) {
    tbToolbar& t = *DockedToolbars[index];
    if (t.DragMoving)
        return 0;
    const bool first = index == 0 || DockedToolbars[index - 1]->DockRow != t.DockRow;
    if (first) {
        const int room = t.Vertical ? t.DockBounds.top() : t.DockBounds.left();
        return room > 0 ? std::min(need, room) : 0;
    }
    tbToolbar& before = *DockedToolbars[index - 1];
    const int gap = t.Vertical ? t.DockBounds.top() - BottomOf(before.DockBounds)
                               : t.DockBounds.left() - RightOf(before.DockBounds);
    if (gap >= need)
        return need;
    // The room made in front of the toolbar is used by the next paint.
    before.DockOffset -= PushBack(index - 1, need - gap);
    return gap;
}

// --- Painting

void TToolbarDockArea::InvalidateRect(const QRect& rect) {
    const QRect r = rect & this->rect();
    if (r.isEmpty())
        return;
    m_invalid += r;
    if (m_holdingUpdates > 0) {
        m_held += r;
        Desktop::Instance().NoteInvalidate(this, r);
        return;
    }
    Desktop::Instance().Invalidate(this, r);
}

void TToolbarDockArea::UpdateNow() {
    if (!isVisible() || m_invalid.isEmpty())
        return;
    const QRegion region = m_invalid;
    repaint(region);
}

void TToolbarDockArea::SetHintArea(int left, int top, int right, int bottom, const QString& hint) {
    HintBox.SetBounds(QRect(left - 1, top, right - left + 3, bottom - top + 3), hint);
}

void TToolbarDockArea::ForgetPointer() {
    PressedToolbar = nullptr;
    SetHintArea(0, 0, 0, 0, QString());
}

void TToolbarDockArea::Repaint() {
    InvalidateRect(rect());
    UpdateNow();
}

// Arranging and fitting the rows come first. When they change nothing, only the update
// rectangle is painted (AreaBitmap holds the rest as it is); otherwise all of it, as if the
// changes had been invalidated before the paint. Fitting a row reads the bounds painted last
// time, which painting the rows before it does not touch, so fitting every row first is the
// same as fitting each as its turn comes.
QRect TToolbarDockArea::PaintArea(const QRect& requested) {
    const bool arranged = Arrange();
    const bool fitted = FitRows();
    const QRect update = arranged || fitted ? rect() : requested & rect();
    const int w = width();
    const int h = height();
    const qreal ratio = devicePixelRatioF();
    Grow(ToolbarBitmap, QSize(w, h), ratio);
    Grow(AreaBitmap, QSize(w, h), ratio);
    if (update.isEmpty())
        return update;
    const QColor face = SysColor(SysColour::BtnFace);
    QPainter area(&AreaBitmap);
    area.setClipRect(update);
    area.fillRect(update, face);

    const bool horizontal = IsHorizontal();
    const int length = Length();
    const auto fillAlong = [&](int from, int to, int rowPos, int thick) {
        if (to > from && thick > 0)
            area.fillRect(horizontal ? RectLTRB(from, rowPos, to, rowPos + thick)
                                     : RectLTRB(rowPos, from, rowPos + thick, to),
                          face);
    };

    int pos = 0;
    int rowPos = 0;
    if (m_align == TTBDAAlign::daBottom || m_align == TTBDAAlign::daRight) {
        // Row 0 lies at the form's edge, the later rows above it (left of it).
        const int edge = m_align == TTBDAAlign::daBottom ? h : w;
        rowPos =
            DockedToolbars.isEmpty() ? edge : edge - RowThickness(*DockedToolbars.first(), true);
    }
    int prev = -1;
    int thick = 0;
    Canvas canvas(&ToolbarBitmap, m_canvas.Font());
    QPainter& scratch = *canvas.Painter();
    for (int i = 0; i < DockedToolbars.size(); ++i) {
        tbToolbar& t = *DockedToolbars[i];
        if (t.DockRow != prev) {
            const int prevThick = thick;
            thick = RowThickness(t, horizontal);
            if (prev >= 0)
                fillAlong(pos, length, rowPos, prevThick);
            if (m_align == TTBDAAlign::daTop || m_align == TTBDAAlign::daLeft)
                rowPos += prevThick;
            else if (prevThick > 0)
                rowPos -= thick;
            pos = 0;
            prev = t.DockRow;
        }
        if (pos < t.DockOffset) {
            fillAlong(pos, t.DockOffset, rowPos, thick);
            pos = t.DockOffset;
        }
        // Painted at its origin, with the update rectangle seen from where it goes.
        const QPoint at = horizontal ? QPoint(pos, rowPos) : QPoint(rowPos, pos);
        const QPoint to = m_align == TTBDAAlign::daRight ? QPoint(rowPos - 1, pos) : at;
        t.DockBounds.moveTopLeft(at);
        // Only the update reaches the area, so only that much of the scratch image is drawn
        // (and put back to button face after it is copied).
        const QRect drawn = update.translated(-to).adjusted(-2, -2, 2, 2);
        scratch.save();
        scratch.setClipRect(drawn);
        const std::optional<DockedStretch> stretch =
            StretchFor(t, m_canvas, update.translated(-at));
        scratch.save();
        const std::optional<QSize> painted =
            PaintToolbar(t, canvas, update, QRect(), ItemSizeFor(t), m_surface.get(),
                         stretch ? &*stretch : nullptr);
        scratch.restore();
        if (!painted) {
            scratch.restore();
            continue;
        }
        const QSize size = *painted;
        const int extent = horizontal ? size.width() : size.height();
        const bool cut = pos + extent > length;
        if (cut)
            CutOff(t, canvas, pos, size, w, h);
        const qreal r = ToolbarBitmap.devicePixelRatio();
        area.drawImage(QRectF(to, QSizeF(size)), ToolbarBitmap,
                       QRectF(0, 0, size.width() * r, size.height() * r));
        t.DockBounds = QRect(at, size);
        if (cut) {
            if (horizontal)
                t.PressRect = RectLTRB(t.PressRect.left(), t.DockBounds.top(), RightOf(t.PressRect),
                                       BottomOf(t.DockBounds));
            else
                t.PressRect = RectLTRB(t.DockBounds.left(), t.PressRect.top(),
                                       RightOf(t.DockBounds), BottomOf(t.PressRect));
        } else {
            t.PressRect = t.DockBounds;
        }
        scratch.fillRect(horizontal ? QRect(QPoint(0, 0), size)
                                    : QRect(0, 0, size.width() + 10, size.height()),
                         face);
        scratch.restore();
        pos += extent;
    }
    fillAlong(pos, length, rowPos, thick);
    return update;
}

// The toolbar runs past the area's end: its border goes round the visible part, and from its
// first hidden item on the more arrow stands in for the rest, which takes no presses.
void TToolbarDockArea::CutOff(tbToolbar& t, Canvas& canvas, int pos, const QSize& size, int w,
                              int h) {
    const bool horizontal = IsHorizontal();
    const int visible = (horizontal ? w : h) - pos;
    if (horizontal)
        t.PressRect = RectLTRB(pos, 0, w, 0);
    else
        t.PressRect = RectLTRB(0, pos, 0, h);
    const QRect frame =
        horizontal ? RectLTRB(0, 0, visible, size.height()) : RectLTRB(0, 0, size.width(), visible);
    const bool strong = t.Customising || (t.Window && t.Window->Flashing);
    DrawFrame(canvas, frame, strong ? 4 : 1, FrameDepth::Raised, FrameEmphasis::Emphasised);

    QPoint probe(visible - 16, 4);
    tbCommand* hidden = CommandAtPoint(&t, m_canvas, probe, false);
    if (!hidden) {
        probe = QPoint(visible - 8, 4);
        hidden = CommandAtPoint(&t, m_canvas, probe, false);
    }
    if (!hidden)
        return;
    const int s = probe.x() - 1;
    QPainter& p = *canvas.Painter();
    const QColor face = SysColor(SysColour::BtnFace);
    if (horizontal) {
        t.PressRect.setRight(pos + s - 1);
        p.fillRect(RectLTRB(s + 1, 1, visible - 1, size.height() - 2), face);
        p.setBrush(face);
        DrawMoreArrow(canvas, visible - 17, 1, ArrowDirection::Right);
    } else {
        t.PressRect.setBottom(pos + s - 1);
        p.fillRect(RectLTRB(1, s + 1, size.width() - 1, visible - 1), face);
        p.setBrush(face);
        DrawMoreArrow(canvas, 1, visible - 17, ArrowDirection::Down);
    }
    p.setBrush(Qt::NoBrush);
}

void TToolbarDockArea::paintEvent(QPaintEvent* event) {
    Desktop::HandlerScope scope;
    const QRect update = event->rect() & rect();
    if (update.isEmpty())
        return;
    const QRect painted = PaintArea(update);
    const qreal ratio = AreaBitmap.devicePixelRatio();
    QPainter painter(this);
    painter.drawImage(QRectF(update), AreaBitmap,
                      QRectF(update.x() * ratio, update.y() * ratio, update.width() * ratio,
                             update.height() * ratio));
    m_invalid -= event->region();
    // Arranging changed more than this paint may show: the rest follows.
    if (!update.contains(painted))
        InvalidateRect(QRegion(painted).subtracted(update).boundingRect());
}

} // namespace orrery
