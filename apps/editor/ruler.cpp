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

QLabel* MakeMarker(QWidget* parent, char16_t mark, const QFont& font) {
    auto* label = new QLabel(QString(QChar(mark)), parent);
    label->setFont(font);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setContentsMargins(0, 0, 0, 0);
    return label;
}

// Points to screen pixels at 96 per inch, dropping the fraction.
int PointsToPixels(int points) {
    return points * 4 / 3;
}

} // namespace

TRuler::TRuler(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("Ruler"));
    setFixedHeight(29);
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
    FirstInd = MakeMarker(this, kFirstIndentMark, marks);
    FirstInd->setObjectName(QStringLiteral("FirstInd"));
    FirstInd->setGeometry(3, 3, 12, 11);
    LeftInd = MakeMarker(this, kLeftIndentMark, marks);
    LeftInd->setObjectName(QStringLiteral("LeftInd"));
    LeftInd->setGeometry(3, 15, 12, 14);

    RulerLine = new QFrame(this);
    RulerLine->setObjectName(QStringLiteral("RulerLine"));
    RulerLine->setFrameShape(QFrame::HLine);
    RulerLine->setFrameShadow(QFrame::Sunken);
    RulerLine->setGeometry(5, 15, 100, 3);
    RulerLine->lower();

    RightInd = MakeMarker(this, kRightIndentMark, marks);
    RightInd->setObjectName(QStringLiteral("RightInd"));
    RightInd->adjustSize();
    RightInd->move(728, 18);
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
