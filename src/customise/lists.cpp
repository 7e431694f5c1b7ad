/*
 * Paints and drives the dialog's list boxes. Item painting passes through a delegate, which gives
 * OnDrawItem an off-screen image and copies the result to the widget; RenderItem uses the same
 * drawing outside a widget paint. The command list adds a press, move and threshold sequence that
 * ends in a drag session, and it answers the copy shortcut itself. Its press state is set anew by
 * each press and cleared when a drag begins or a move arrives without the left button.
 */
#include "customise/lists.h"

#include "platform/canvas.h"
#include "platform/colours.h"
#include "platform/desktop/desktop.h"
#include "platform/messagebox.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>

namespace orrery {
namespace {

// Paints an item through the list's OnDrawItem onto an image of the item, then copies it.
class OwnerDrawDelegate final : public QStyledItemDelegate {
public:
    explicit OwnerDrawDelegate(TListBox* list) : QStyledItemDelegate(list), m_list(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // Without a handler Qt paints the item, so a plain list needs no callback.
        if (!m_list->OnDrawItem) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        const bool selected = option.state & QStyle::State_Selected;
        const QImage image = Draw(index.row(), option.rect.size(), selected, ratio);
        painter->drawImage(option.rect.topLeft(), image);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // The same height as RenderItem uses, so its image matches a row on screen.
        size.setHeight(m_list->ItemHeight());
        return size;
    }

    QImage Draw(int row, const QSize& size, bool selected, qreal ratio) const {
        // Sized in device pixels, rounded to the nearest: 101 logical pixels at ratio 1.5 give
        // 152. With the ratio set on the image, the handler still draws in logical pixels.
        QImage image(QSize(int(size.width() * ratio + 0.5), int(size.height() * ratio + 0.5)),
                     QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        // A new QImage holds undefined pixels, so whatever the handler leaves unpainted must be
        // filled here.
        image.fill(m_list->palette().color(QPalette::Base));
        Canvas canvas(&image, m_list->font());
        QPainter& p = *canvas.Painter();
        const QColor brush =
            selected ? SysColor(SysColour::Highlight) : m_list->palette().color(QPalette::Base);
        p.setBrush(brush);
        p.setPen(selected ? SysColor(SysColour::HighlightText) : SysColor(SysColour::WindowText));
        p.setBackgroundMode(Qt::TransparentMode);
        // The rectangle starts at (0, 0) because the image holds this item alone; paint moves it
        // to the item's place.
        m_list->OnDrawItem(row, QRect(QPoint(0, 0), size), selected, canvas);
        return image;
    }

private:
    TListBox* m_list;
};

} // namespace

TListBox::TListBox(QWidget* parent, int itemHeight)
    : QListWidget(parent), m_itemHeight(itemHeight) {
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setItemDelegate(new OwnerDrawDelegate(this));
    // The selection shows in the kit's highlight colour, also in lists Qt draws itself.
    QPalette colours = palette();
    colours.setColor(QPalette::Highlight, SysColor(SysColour::Highlight));
    colours.setColor(QPalette::HighlightedText, SysColor(SysColour::HighlightText));
    setPalette(colours);
}

int TListBox::ItemHeight() const {
    // An item height of 16 with a 19 pixel font gives 19.
    return std::max(m_itemHeight, fontMetrics().height());
}

void TListBox::SetItemIndex(int index) {
    // Holds back the list's own signals until return, on both paths below.
    const QSignalBlocker blocker(this);
    // An index outside the list clears the selection: with three items, both -1 and 3 do.
    if (index < 0 || index >= count()) {
        setCurrentRow(-1);
        clearSelection();
        return;
    }
    setCurrentRow(index);
}

QString TListBox::ItemText(int index) const {
    // item() gives null outside the list, so the -1 of a list without a current row yields an
    // empty text.
    const QListWidgetItem* it = item(index);
    return it ? it->text() : QString();
}

int TListBox::IndexOfText(const QString& text) const {
    // An exact, case-sensitive comparison; among duplicates the first index wins.
    for (int i = 0; i < count(); ++i)
        if (item(i)->text() == text)
            return i;
    return -1;
}

QImage TListBox::RenderItem(int index, qreal devicePixelRatio) const {
    // The cast relies on the delegate set in the constructor still being installed.
    const auto* delegate = static_cast<const OwnerDrawDelegate*>(itemDelegate());
    const QSize size(viewport()->width(), ItemHeight());
    if (!OnDrawItem) {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(palette().color(QPalette::Base));
        return image;
    }
    const QListWidgetItem* it = item(index);
    return delegate->Draw(index, size, it && it->isSelected(), devicePixelRatio);
}

void TListBox::mouseReleaseEvent(QMouseEvent* event) {
    // The base class goes first, so the handler sees the list after Qt has dealt with the release.
    QListWidget::mouseReleaseEvent(event);
    if (OnMouseUp)
        OnMouseUp(event->button(), event->position().toPoint());
}

// --- The command list

TCBListbox::TCBListbox(QWidget* parent, int itemHeight) : TListBox(parent, itemHeight) {
    // Qt's own item dragging stays off, since DragSession does the dragging.
    setDragEnabled(false);
}

void TCBListbox::BeginDrag() {
    // Cleared before the session starts, so later moves of the same press don't begin a second
    // drag.
    m_pressed = false;
    DragSession::Begin(this);
}

void TCBListbox::WMCopy() {
    ShowMessage(QStringLiteral("Copy???"));
}

void TCBListbox::mousePressEvent(QMouseEvent* event) {
    QListWidget::mousePressEvent(event);
    // A press on the empty space below the items finds no item and so can't start a drag.
    m_pressed = event->button() == Qt::LeftButton && itemAt(event->position().toPoint());
    m_pressPos = event->globalPosition().toPoint();
}

// While the button is held on a line the selection stays there; moving far enough drags it.
void TCBListbox::mouseMoveEvent(QMouseEvent* event) {
    // Releases don't clear m_pressed; the first move without the left button does.
    if (!m_pressed || !(event->buttons() & Qt::LeftButton)) {
        m_pressed = false;
        QListWidget::mouseMoveEvent(event);
        return;
    }
    const QPoint d = event->globalPosition().toPoint() - m_pressPos;
    // Each axis is measured alone: with a threshold of 5, a move of (4, 4) does nothing and (5, 0)
    // starts the drag.
    if (std::abs(d.x()) >= Desktop::DragThreshold() || std::abs(d.y()) >= Desktop::DragThreshold())
        BeginDrag();
}

void TCBListbox::keyPressEvent(QKeyEvent* event) {
    // Returning here keeps Qt's item view from copying the current item to the clipboard.
    if (event->matches(QKeySequence::Copy)) {
        WMCopy();
        return;
    }
    TListBox::keyPressEvent(event);
}

} // namespace orrery
