#pragma once

// The Customise dialog's list boxes. Items are plain texts; an owner-drawn list paints each
// item itself through the kit's canvas and drawing primitives (OnDrawItem), at a fixed item
// height. TCBListbox, the command list, is also where commands are dragged from.

#include "platform/desktop/drag_session.h"

#include <QListWidget>

#include <functional>

namespace orrery {

class Canvas;

class TListBox : public QListWidget {
    Q_OBJECT
public:
    explicit TListBox(QWidget* parent, int itemHeight);

    // Paints the item at index into rect (the item's rectangle on canvas). The canvas's
    // painter brush is the item's background: the highlight colour when selected.
    using DrawItem =
        std::function<void(int index, const QRect& rect, bool selected, Canvas& canvas)>;
    DrawItem OnDrawItem;
    // The mouse was released over the list (button and point in the list's coordinates).
    std::function<void(Qt::MouseButton button, const QPoint& point)> OnMouseUp;

    // The fixed item height, or the font's line height when that is taller (a host font larger
    // than the form's would otherwise be cut off).
    int ItemHeight() const;
    // What kind of list it is, for drop targets that take only one kind.
    int Tag() const { return m_tag; }
    void SetTag(int tag) { m_tag = tag; }

    // The selected item's index, -1 without one; setting it runs no handler.
    int ItemIndex() const { return currentRow(); }
    void SetItemIndex(int index);
    // The text of item index, or of the selected item.
    QString ItemText(int index) const;
    QString SelectedText() const { return ItemText(currentRow()); }
    int IndexOfText(const QString& text) const;

    // The image of item index as the list draws it (its owner drawing, or the plain text).
    QImage RenderItem(int index, qreal devicePixelRatio = 1.0) const;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int m_itemHeight;
    int m_tag = 0;
};

// The command list: one line per command of the selected category, its text the caption. A
// press on a line followed by a move starts dragging that line (automatic drag mode); a copy
// request shows "Copy???".
class TCBListbox : public TListBox, public DragSource {
    Q_OBJECT
public:
    explicit TCBListbox(QWidget* parent, int itemHeight);

    // Starts a drag of the selected line, as a press and move on it does.
    void BeginDrag();
    // The answer to a copy request.
    void WMCopy();

    // DragSource
    QWidget* SourceWidget() override { return this; }
    int Tag() const override { return TListBox::Tag(); }
    QString DraggedText() const override { return SelectedText(); }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool m_pressed = false;
    QPoint m_pressPos;
};

} // namespace orrery
