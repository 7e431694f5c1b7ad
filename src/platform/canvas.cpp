#include "platform/canvas.h"

#include <QFontMetrics>
#include <QHash>
#include <QPainter>

namespace orrery {
namespace {

struct WidthCache {
    QHash<QString, QHash<QString, int>> byFont; // font key -> text -> width
    std::uint64_t measured = 0;
};

WidthCache& Cache() {
    static WidthCache cache;
    return cache;
}

} // namespace

Canvas::Canvas(const QFont& font, qreal devicePixelRatio) : m_ratio(devicePixelRatio) {
    SetFont(font);
}

Canvas::Canvas(QImage* target, const QFont& font)
    : m_ratio(target->devicePixelRatio()), m_target(target),
      m_painter(std::make_unique<QPainter>(target)) {
    SetFont(font);
}

Canvas::~Canvas() = default;

void Canvas::SetFont(const QFont& font) {
    m_font = font;
    m_fontKey = font.key() + QLatin1Char('@') + QString::number(m_ratio);
    if (m_painter)
        m_painter->setFont(font);
}

int Canvas::TextWidth(const QString& text) const {
    if (text.isEmpty())
        return 0;
    auto& cache = Cache();
    auto& widths = cache.byFont[m_fontKey];
    const auto it = widths.constFind(text);
    if (it != widths.constEnd())
        return *it;
    ++cache.measured;
    const int width = QFontMetrics(m_font).horizontalAdvance(text);
    widths.insert(text, width);
    return width;
}

int Canvas::TextHeight() const {
    return QFontMetrics(m_font).height();
}

std::uint64_t Canvas::MeasureCount() {
    return Cache().measured;
}

} // namespace orrery
