#pragma once

// The ruler strip above the text: a bar at every default tab stop, and markers for the first
// line, left and right indents of the paragraph at the selection.

#include <QFrame>
#include <QLabel>

namespace orrery::editor {

class TRuler : public QFrame {
    Q_OBJECT
public:
    explicit TRuler(QWidget* parent = nullptr);

    // Components of the ruler.
    QLabel* FirstInd;
    QLabel* LeftInd;
    QFrame* RulerLine;
    QLabel* RightInd;

    // One bar per tab stop; the caption is painted with its tabs expanded at the editor's tab
    // distance, starting where the editor's text starts.
    QString Caption() const { return m_caption; }
    void SetCaption(const QString& caption);
    void SetTabGeometry(qreal textLeft, qreal tabStopDistance);

    // Indents in whole points, as the editor reports them: the first line's indent from the
    // left edge, the other lines' indent from the first line's, and the right indent.
    void PlaceMarkers(int firstIndent, int leftIndent, int rightIndent);

    // The ruler's own resize handler: the base line spans the ruler.
    void RulerResize();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString m_caption;
    qreal m_textLeft = 6;
    qreal m_tabStopDistance = 80;
};

} // namespace orrery::editor
