#pragma once

// Images to paint on and the colours the checks name: every pixel test of the painter says
// which palette colour it expects where, never which numbers.

#include "platform/canvas.h"
#include "platform/colours.h"

#include <QColor>
#include <QImage>
#include <QRect>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

// Readable rectangles and points in failure messages.
inline void PrintTo(const QRect& r, std::ostream* os) {
    *os << "QRect(" << r.x() << ", " << r.y() << " " << r.width() << "x" << r.height() << ")";
}
inline void PrintTo(const QPoint& p, std::ostream* os) {
    *os << "(" << p.x() << ", " << p.y() << ")";
}

namespace orrery::test {

// An image of logical size w × h at the given pixel ratio, filled with one colour, and a
// canvas that draws on it.
struct Surface {
    QImage image;
    std::unique_ptr<Canvas> canvas;
    Canvas measuring; // measures with the same font, also after Done

    Surface(int w, int h, const QColor& fill, qreal ratio = 1.0, const QFont& font = PaintFont())
        : image(int(w * ratio), int(h * ratio), QImage::Format_RGB32), measuring(font, ratio) {
        image.setDevicePixelRatio(ratio);
        image.fill(fill);
        canvas = std::make_unique<Canvas>(&image, font);
    }

    // Ends the painting so that the pixels can be read.
    const QImage& Done() {
        canvas.reset();
        return image;
    }

    // The font the painter tests draw and measure with: a fixed pixel size, so that text lines
    // fit the item heights the way the kit's 15-px window font does.
    static QFont PaintFont() {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(12);
        return font;
    }
};

inline QRgb Sys(SysColour c) {
    return SysColor(c).rgb();
}

// A device pixel, without alpha.
inline QRgb At(const QImage& image, int x, int y) {
    return image.pixel(x, y) | 0xFF000000u;
}

// Names for the colours of the fixed palette, so failures read "BtnShadow", not 4286611584.
inline std::string ColourName(QRgb c) {
    struct Named {
        SysColour colour;
        const char* name;
    };
    static const Named names[] = {
        {SysColour::BtnFace, "BtnFace"},
        {SysColour::BtnShadow, "BtnShadow"},
        {SysColour::BtnHighlight, "BtnHighlight/white"},
        {SysColour::Light3D, "Light3D"},
        {SysColour::DarkShadow3D, "black"},
        {SysColour::Highlight, "Highlight"},
    };
    for (const Named& n : names)
        if (Sys(n.colour) == (c | 0xFF000000u))
            return n.name;
    return QColor(c).name().toStdString();
}

// Every device pixel of rect (device coordinates) has colour c.
inline ::testing::AssertionResult AllOf(const QImage& image, const QRect& rect, QRgb c) {
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (At(image, x, y) != (c | 0xFF000000u))
                return ::testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << ") is " << ColourName(At(image, x, y))
                       << ", not " << ColourName(c);
    return ::testing::AssertionSuccess();
}

// How many device pixels of rect have colour c.
inline int CountOf(const QImage& image, const QRect& rect, QRgb c) {
    int n = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            n += At(image, x, y) == (c | 0xFF000000u);
    return n;
}

// The bounding box of the pixels of rect that are darker than mid-grey (text and arrows).
inline QRect DarkBox(const QImage& image, const QRect& rect) {
    QRect box;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (qGray(image.pixel(x, y)) < 100)
                box = box.united(QRect(x, y, 1, 1));
    return box;
}

} // namespace orrery::test
