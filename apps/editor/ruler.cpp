#include "ruler.h"

#include <QPainter>
#include <QTextOption>

namespace orrery::editor {

namespace {

// The markers are arrows: first-line indent pointing down at the base line, left indent
// pointing up at it, right indent a hollow up arrow.
constexpr char16_t kFirstIndentMark = u'\u2B07';
constexpr char16_t kLeftIndentMark = u'\u2B06';
constexpr char16_t kRightIndentMark = u'\u21E7';

// A marker: its arrow drawn inside its box, whatever the font. The arrow's ink is centred
// across the box and stands one pixel off its top edge (an arrow pointing up) or its bottom edge
// (pointing down); a font whose arrow is too tall for the box is drawn smaller until it fits.
class IndentMark : public QLabel {
public:
    IndentMark(QWidget* parent, char16_t mark, const QFont& font, Qt::Edge edge, QRect box)
        : QLabel(QString(QChar(mark)), parent), m_edge(edge) {
        setFont(font);
        setContentsMargins(0, 0, 0, 0);
        setGeometry(box);
        FitFont();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.setFont(m_font);
        const QRect ink = QFontMetrics(m_font).tightBoundingRect(text());
        const int x = (width() - ink.width()) / 2 - ink.x();
        const int y = m_edge == Qt::TopEdge ? 1 - ink.y() : height() - 1 - (ink.y() + ink.height());
        painter.drawText(x, y, text());
    }

private:
    void FitFont() {
        m_font = font();
        int pixels = m_font.pixelSize() > 0 ? m_font.pixelSize() : 12;
        for (; pixels > 4; --pixels) {
            m_font.setPixelSize(pixels);
            const QRect ink = QFontMetrics(m_font).tightBoundingRect(text());
            if (ink.height() <= height() - 2 && ink.width() <= width())
                break;
        }
    }

    Qt::Edge m_edge;
    QFont m_font;
};

constexpr int kRulerHeight = 29;

// Points to screen pixels at 96 per inch, dropping the fraction.
int PointsToPixels(int points) {
    return points * 4 / 3;
}

} // namespace

TRuler::TRuler(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("Ruler"));
    setFixedHeight(kRulerHeight);
    setFrameShape(QFrame::NoFrame);
    setLineWidth(1);
    setAutoFillBackground(true);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(15);
    setFont(font);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);

    QFont marks(QStringLiteral("DejaVu Sans"));
    marks.setPixelSize(12);
    FirstInd = new IndentMark(this, kFirstIndentMark, marks, Qt::BottomEdge, QRect(3, 3, 12, 11));
    FirstInd->setObjectName(QStringLiteral("FirstInd"));
    LeftInd = new IndentMark(this, kLeftIndentMark, marks, Qt::TopEdge, QRect(3, 15, 12, 14));
    LeftInd->setObjectName(QStringLiteral("LeftInd"));

    RulerLine = new QFrame(this);
    RulerLine->setObjectName(QStringLiteral("RulerLine"));
    RulerLine->setFrameShape(QFrame::HLine);
    RulerLine->setFrameShadow(QFrame::Sunken);
    RulerLine->setGeometry(5, 15, 100, 3);
    RulerLine->lower();

    // Its box ends at the ruler's bottom edge: the marker is never cut off by it.
    RightInd = new IndentMark(this, kRightIndentMark, marks, Qt::TopEdge,
                              QRect(728, 18, 12, kRulerHeight - 18));
    RightInd->setObjectName(QStringLiteral("RightInd"));
}

void TRuler::SetCaption(const QString& caption) {
    m_caption = caption;
    update();
}

void TRuler::SetTabGeometry(qreal textLeft, qreal tabStopDistance) {
    if (qFuzzyCompare(textLeft, m_textLeft) && qFuzzyCompare(tabStopDistance, m_tabStopDistance))
        return;
    m_textLeft = textLeft;
    m_tabStopDistance = tabStopDistance > 0 ? tabStopDistance : 80;
    update();
}

void TRuler::PlaceMarkers(int firstIndent, int leftIndent, int rightIndent) {
    FirstInd->move(PointsToPixels(firstIndent) + 2, FirstInd->y());
    LeftInd->move(PointsToPixels(firstIndent + leftIndent) + 2, LeftInd->y());
    RightInd->move(width() - PointsToPixels(rightIndent + 6) - 6, RightInd->y());
}

void TRuler::RulerResize() {
    RulerLine->resize(width() - 2 * RulerLine->x(), RulerLine->height());
}

void TRuler::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    RulerResize();
}

void TRuler::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    if (m_caption.isEmpty())
        return;
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    QTextOption option(Qt::AlignLeft | Qt::AlignVCenter);
    option.setWrapMode(QTextOption::NoWrap);
    option.setTabStopDistance(m_tabStopDistance);
    // The caption's first tab lands on the editor's first tab stop.
    const QRectF text(m_textLeft, lineWidth(), width() * 2.0, height() - 2 * lineWidth());
    painter.drawText(text, m_caption, option);
}

} // namespace orrery::editor
