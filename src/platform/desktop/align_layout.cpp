/*
 * Docks child widgets against the edges of their parent. Alignment and thickness are stored as
 * dynamic properties on each control, and setting either one applies the parent's AlignLayout at
 * once, if it has one. AlignedChildren() collects the controls that take part afresh for each
 * pass, so the layout holds no list that could go stale. setGeometry() then cuts a strip for each
 * control off a shrinking rectangle, and sizeHint() adds up the same thicknesses.
 */
#include "platform/desktop/align_layout.h"

#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace orrery {
namespace {

const char* const kAlignProperty = "orreryControlAlign";
const char* const kThicknessProperty = "orreryAlignedThickness";

int ThicknessOf(const QWidget* w, bool vertically) {
    const QVariant set = w->property(kThicknessProperty);
    // A set thickness is taken as it is, without the size limits applied to the hint below; a
    // negative one counts as 0.
    if (set.isValid())
        return std::max(set.toInt(), 0);
    const QSize hint = w->sizeHint().expandedTo(w->minimumSize()).boundedTo(w->maximumSize());
    return std::max(vertically ? hint.height() : hint.width(), 0);
}

} // namespace

void SetControlAlign(QWidget* control, ControlAlign align) {
    control->setProperty(kAlignProperty, int(align));
    if (auto* layout = control->parentWidget()
                           ? qobject_cast<AlignLayout*>(control->parentWidget()->layout())
                           : nullptr)
        layout->Realign();
}

ControlAlign ControlAlignOf(const QWidget* control) {
    const QVariant v = control->property(kAlignProperty);
    return v.isValid() ? ControlAlign(v.toInt()) : ControlAlign::None;
}

void SetAlignedThickness(QWidget* control, int thickness) {
    control->setProperty(kThicknessProperty, thickness);
    if (auto* layout = control->parentWidget()
                           ? qobject_cast<AlignLayout*>(control->parentWidget()->layout())
                           : nullptr)
        layout->Realign();
}

AlignLayout::AlignLayout(QWidget* parent) : QLayout(parent) {
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
}

AlignLayout::~AlignLayout() = default;

void AlignLayout::addItem(QLayoutItem* item) {
    // Children are aligned by their own alignment, not by being added.
    delete item;
}

QLayoutItem* AlignLayout::itemAt(int) const {
    return nullptr;
}

QLayoutItem* AlignLayout::takeAt(int) {
    return nullptr;
}

int AlignLayout::count() const {
    return 0;
}

QList<QWidget*> AlignLayout::AlignedChildren() const {
    QList<QWidget*> aligned;
    // Hidden controls take no space, and their neighbours close up. isHidden() is used rather than
    // isVisible() because a child that merely waits for its parent to be shown must already be
    // counted. The order of children() decides which of two controls on the same edge lies nearer
    // to it.
    if (const QWidget* parent = parentWidget())
        for (QObject* child : parent->children())
            if (auto* w = qobject_cast<QWidget*>(child);
                w && !w->isWindow() && !w->isHidden() && ControlAlignOf(w) != ControlAlign::None)
                aligned.append(w);
    return aligned;
}

QSize AlignLayout::sizeHint() const {
    int across = 0, down = 0, clientW = 0, clientH = 0;
    for (QWidget* w : AlignedChildren()) {
        switch (ControlAlignOf(w)) {
        case ControlAlign::Top:
        case ControlAlign::Bottom:
            down += ThicknessOf(w, true);
            break;
        case ControlAlign::Left:
        case ControlAlign::Right:
            across += ThicknessOf(w, false);
            break;
        // Client controls share one area, so the largest hint counts, not the sum. With a top
        // control of 20, a left one of 30 and a client of 100 by 50, the result is 130 by 70.
        case ControlAlign::Client:
            clientW = std::max(clientW, w->sizeHint().width());
            clientH = std::max(clientH, w->sizeHint().height());
            break;
        case ControlAlign::None:
            break;
        }
    }
    return QSize(across + clientW, down + clientH);
}

QSize AlignLayout::minimumSize() const {
    return QSize(0, 0);
}

Qt::Orientations AlignLayout::expandingDirections() const {
    return Qt::Horizontal | Qt::Vertical;
}

void AlignLayout::Realign() {
    if (QWidget* parent = parentWidget())
        setGeometry(parent->contentsRect());
}

void AlignLayout::setGeometry(const QRect& rect) {
    // The base class must store the rectangle first, as contentsRect() is computed from it.
    QLayout::setGeometry(rect);
    QRect rest = contentsRect();
    const QList<QWidget*> aligned = AlignedChildren();
    // Each pass takes its strips from what earlier passes left. In an area of 100 by 80 at (0, 0),
    // a top control of 20 and a bottom one of 10 leave rows 20 to 69; a left one of 30 and a right
    // one of 15 then leave columns 30 to 84, so the client gets 55 by 50 at (30, 20).
    for (ControlAlign pass : {ControlAlign::Top, ControlAlign::Bottom, ControlAlign::Left,
                              ControlAlign::Right, ControlAlign::Client}) {
        for (QWidget* w : aligned) {
            if (ControlAlignOf(w) != pass)
                continue;
            QRect g;
            switch (pass) {
            case ControlAlign::Top: {
                // A strip never exceeds what is left: with 15 rows remaining, a thickness of 20
                // becomes 15, and the next top or bottom control gets 0.
                const int th = std::min(ThicknessOf(w, true), std::max(rest.height(), 0));
                g = QRect(rest.left(), rest.top(), rest.width(), th);
                rest.setTop(rest.top() + th);
                break;
            }
            case ControlAlign::Bottom: {
                const int th = std::min(ThicknessOf(w, true), std::max(rest.height(), 0));
                // QRect::bottom() is the last row inside the rectangle, so the strip starts at
                // bottom + 1 - th. With bottom 79 and a thickness of 10, it covers rows 70 to 79.
                // The right edge works the same way.
                g = QRect(rest.left(), rest.bottom() + 1 - th, rest.width(), th);
                rest.setBottom(rest.bottom() - th);
                break;
            }
            case ControlAlign::Left: {
                const int th = std::min(ThicknessOf(w, false), std::max(rest.width(), 0));
                g = QRect(rest.left(), rest.top(), th, rest.height());
                rest.setLeft(rest.left() + th);
                break;
            }
            case ControlAlign::Right: {
                const int th = std::min(ThicknessOf(w, false), std::max(rest.width(), 0));
                g = QRect(rest.right() + 1 - th, rest.top(), th, rest.height());
                rest.setRight(rest.right() - th);
                break;
            }
            case ControlAlign::Client:
                // rest is not reduced here, so several client controls get the same rectangle and
                // overlap.
                g = rest;
                break;
            case ControlAlign::None:
                break;
            }
            if (g.width() < 0)
                g.setWidth(0);
            if (g.height() < 0)
                g.setHeight(0);
            // Controls already in place are left alone, so repeating Realign() with nothing
            // changed moves nothing.
            if (w->geometry() != g)
                w->setGeometry(g);
        }
    }
}

} // namespace orrery
