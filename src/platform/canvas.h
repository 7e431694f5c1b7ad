#pragma once

#include <QFont>
#include <QHash>
#include <QImage>
#include <QString>

#include <cstdint>
#include <memory>

class QPainter;

namespace orrery {

// What the kit measures and draws with: a font, and for drawing a QPainter on an image.
// Text widths are integers, measured once per font, pixel ratio and text for the whole process
// (the layout engine asks for the same captions many times on every change).
class Canvas {
public:
    // A canvas that only measures.
    explicit Canvas(const QFont& font = QFont(), qreal devicePixelRatio = 1.0);
    // A canvas that draws onto target (which must outlive it); the font is the painter's.
    explicit Canvas(QImage* target, const QFont& font = QFont());
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    const QFont& Font() const { return m_font; }
    void SetFont(const QFont& font);
    qreal DevicePixelRatio() const { return m_ratio; }

    int TextWidth(const QString& text) const;
    int TextHeight() const;

    // Null for a measuring canvas.
    QPainter* Painter() const { return m_painter.get(); }
    QImage* Target() const { return m_target; }

    // How many widths were really measured, process-wide (the rest came from the cache).
    static std::uint64_t MeasureCount();

private:
    QFont m_font;
    qreal m_ratio = 1.0;
    QHash<QString, int>* m_widths = nullptr; // the widths measured in this font
    QImage* m_target = nullptr;
    std::unique_ptr<QPainter> m_painter;
};

} // namespace orrery
