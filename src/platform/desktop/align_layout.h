#pragma once

// The framework's alignment of controls within their parent: a control aligned to the top,
// bottom, left or right edge keeps its thickness (height for top and bottom, width for left and
// right) and spans what is left of the other direction; aligned controls stack from their edge
// in component order (top ones first, then bottom, left, right), and the client control fills
// what remains. AlignLayout, installed on a parent, applies the rule to the parent's direct
// children that carry an alignment; children without one are left where they are.

#include <QLayout>

namespace orrery {

enum class ControlAlign { None, Top, Bottom, Left, Right, Client };

void SetControlAlign(QWidget* control, ControlAlign align);
ControlAlign ControlAlignOf(const QWidget* control);

// The thickness a top or bottom (left or right) control keeps. Without one set, its size hint
// within its minimum and maximum size. The parent's alignment layout, if any, is applied at
// once, so that the controls after it move before anything else happens.
void SetAlignedThickness(QWidget* control, int thickness);

class AlignLayout : public QLayout {
    Q_OBJECT
public:
    explicit AlignLayout(QWidget* parent);
    ~AlignLayout() override;

    // Lays the parent's aligned children out at once.
    void Realign();

    // QLayout: the layout keeps no items of its own; it aligns its parent's children.
    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;
    Qt::Orientations expandingDirections() const override;

private:
    QList<QWidget*> AlignedChildren() const;
};

} // namespace orrery
