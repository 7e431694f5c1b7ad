#include "platform/canvas.h"

#include <QFontMetrics>
#include <QHash>
#include <QPainter>

#include <unordered_map>

namespace orrery {
namespace {

struct WidthCache {
    // Font key -> text -> width. The outer map keeps its entries in place, so that a canvas
    // holds on to its font's table.
    std::unordered_map<QString, QHash<QString, int>> byFont;
    std::uint64_t measured = 0;
    // A font's key is a long string built anew on every call, and every paint makes a canvas:
    // the last font asked for is remembered with its table.
    QFont lastFont;
    qreal lastRatio = 0;
    QHash<QString, int>* lastWidths = nullptr;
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
    auto& cache = Cache();
    if (!cache.lastWidths || cache.lastRatio != m_ratio || !(cache.lastFont == font)) {
        const QString key = font.key() + QLatin1Char('@') + QString::number(m_ratio);
        cache.lastWidths = &cache.byFont[key];
        cache.lastFont = font;
        cache.lastRatio = m_ratio;
    }
    m_widths = cache.lastWidths;
    if (m_painter)
        m_painter->setFont(font);
}

int Canvas::TextWidth(const QString& text) const {
    if (text.isEmpty())
        return 0;
    auto& cache = Cache();
    auto& widths = *m_widths;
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
