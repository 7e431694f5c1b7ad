#include "paint/primitives.h"

#include "paint/shared.h"
#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/colours.h"

#include <QCache>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QHashFunctions>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>

namespace orrery {
namespace {

// ---- Device pixels ------------------------------------------------------------------------

qreal RatioOf(const QPainter& painter) {
    return painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
}

int ToDevice(int logical, qreal ratio) {
    return qRound(logical * ratio);
}

// Fills the device-pixel rectangle [x0, x1) × [y0, y1), given in device pixels, through the
// painter's logical coordinates.
void FillDevice(QPainter& painter, qreal ratio, int x0, int y0, int x1, int y1,
                const QColor& colour) {
    if (x1 <= x0 || y1 <= y0)
        return;
    painter.fillRect(QRectF(x0 / ratio, y0 / ratio, (x1 - x0) / ratio, (y1 - y0) / ratio), colour);
}

// ---- Transparent copies ---------------------------------------------------------------------

// How a transparent copy shows the bitmap's own colours. As they are on a light palette, and
// for the embossed "more" chevrons, which are drawn for any face. On a dark palette glyphs and
// the small black bitmaps are drawn for a dark face: their lightness is turned over between the
// face (white) and the button text (black), hue and saturation kept, so that black strokes take
// the text colour and white fills the face's; a disabled glyph's classic engraving colours take
// the palette's (see SysColour::EngravedEdge).
enum class Recolour { None, Dark, DarkEngraved };

Recolour RecolourFor(bool disabledGlyph) {
    if (!IsDarkScheme())
        return Recolour::None;
    return disabledGlyph ? Recolour::DarkEngraved : Recolour::Dark;
}

// The colour a pixel of a glyph takes on a dark face.
class DarkGlyphColours {
public:
    DarkGlyphColours()
        : m_text(SysColor(SysColour::BtnText)), m_face(SysColor(SysColour::BtnFace)),
          m_edge(SysColor(SysColour::EngravedEdge).rgb()),
          m_engraved(SysColor(SysColour::EngravedText).rgb()) {}

    QRgb Of(QRgb c, Recolour recolour) const {
        if (recolour == Recolour::DarkEngraved) {
            if (c == (kClassicHighlight & 0x00FFFFFFu))
                return m_edge;
            if (c == (kClassicShadow & 0x00FFFFFFu))
                return m_engraved;
        }
        if (c == 0)
            return m_text.rgb();
        if (c == 0x00FFFFFFu)
            return m_face.rgb();
        const QColor colour = QColor::fromRgb(c);
        float h, sat, l;
        colour.getHslF(&h, &sat, &l);
        const float lt = m_text.lightnessF(), lf = m_face.lightnessF();
        return QColor::fromHslF(h, sat, lt + (lf - lt) * l).rgb();
    }

private:
    QColor m_text, m_face;
    QRgb m_edge, m_engraved;
};

// The part of a bitmap that DrawTransparent copies, with its transparent pixels (and those
// outside the bitmap) made fully transparent. Built once per bitmap content, part, colour and
// recolouring: glyphs are drawn on every paint, and the mask would otherwise be made anew each
// time.
struct MaskKey {
    qint64 image = 0;
    int x = 0, y = 0, w = 0, h = 0;
    QRgb transparent = 0;
    Recolour recolour = Recolour::None;
    quint64 colours = 0; // the colour table the recolouring was made with
    bool operator==(const MaskKey&) const = default;
};

size_t qHash(const MaskKey& key, size_t seed = 0) {
    return qHashMulti(seed, key.image, key.x, key.y, key.w, key.h, key.transparent,
                      int(key.recolour), key.colours);
}

QImage MakeMasked(const QImage& image, const QRect& source, QRgb transparent, Recolour recolour) {
    QImage out(source.size(), QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    const QRect inside = source.intersected(image.rect());
    const QRgb key = transparent & 0x00FFFFFFu;
    const DarkGlyphColours dark;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y - source.y()));
        for (int x = inside.left(); x <= inside.right(); ++x) {
            QRgb c = in[x] & 0x00FFFFFFu;
            if (c == key)
                continue;
            if (recolour != Recolour::None)
                c = dark.Of(c, recolour);
            line[x - source.x()] = c | 0xFF000000u;
        }
    }
    return out;
}

const QImage& Masked(const Bitmap& bitmap, const QRect& source, QRgb transparent,
                     Recolour recolour) {
    static QCache<MaskKey, QImage> cache(1024);
    const QImage& image = bitmap.Image();
    const MaskKey key{image.cacheKey(), source.x(),
                      source.y(),       source.width(),
                      source.height(),  transparent & 0x00FFFFFFu,
                      recolour,         recolour == Recolour::None ? 0 : SysColoursGeneration()};
    if (QImage* hit = cache.object(key))
        return *hit;
    auto* made = new QImage(MakeMasked(image.format() == QImage::Format_RGB32
                                           ? image
                                           : image.convertToFormat(QImage::Format_RGB32),
                                       source, transparent, recolour));
    cache.insert(key, made, 1);
    return *made;
}

void DrawMasked(Canvas& canvas, const QRect& destination, const Bitmap* bitmap, const QRect& source,
                QRgb transparent, Recolour recolour) {
    QPainter* painter = canvas.Painter();
    if (!painter || !bitmap || bitmap->IsEmpty() || destination.isEmpty() || source.isEmpty())
        return;
    // Where the mask shows the transparent colour the destination takes the brush, elsewhere
    // the image: the same as filling with the brush and laying the masked image over it.
    if (painter->brush().style() != Qt::NoBrush)
        painter->fillRect(destination, painter->brush());
    painter->drawImage(QRectF(destination), Masked(*bitmap, source, transparent, recolour));
}

// ---- Caption close button --------------------------------------------------------------------

// The cross of the close button: two 2-px-wide diagonals in a box size wide and size - 1 high.
void DrawCross(QPainter& painter, int left, int top, int size, const QColor& colour) {
    for (int i = 0; i < size - 1; ++i) {
        painter.fillRect(left + i, top + i, 2, 1, colour);
        painter.fillRect(left + size - 2 - i, top + i, 2, 1, colour);
    }
}

// ---- Text lines -----------------------------------------------------------------------------

// Captions are drawn on every paint of every item, and laying a line out in a rectangle with
// an accelerator costs far more than drawing it at a point. A caption is prepared once per
// font: the text shown, its width, and the span of its underlined character.
enum class Mnemonics { Show, Literal };

struct PreparedLine {
    QString text; // as shown
    qreal width = 0;
    int ascent = 0;
    qreal underlineFrom = 0; // the accelerator's extent along the line; empty when none
    qreal underlineTo = 0;
    // The shaped glyphs of text, made on first drawing: drawing them again costs no shaping.
    // Their positions lie on a baseline glyphAscent below their origin.
    QList<QGlyphRun> glyphs;
    qreal glyphAscent = 0;
    // Where the glyphs' ink may reach, from the same origin.
    QRectF ink;
    bool shaped = false;
};

struct LineKey {
    QFont font;
    QString text;
    Mnemonics mnemonics = Mnemonics::Show;
    bool operator==(const LineKey&) const = default;
};

size_t qHash(const LineKey& key, size_t seed = 0) {
    return qHashMulti(seed, key.font, key.text, int(key.mnemonics));
}

// '&' marks the next character as the accelerator and is not shown; "&&" shows one '&'.
PreparedLine& Prepared(const QFont& font, const QString& text, Mnemonics mnemonics) {
    static QCache<LineKey, PreparedLine> cache(1 << 16);
    LineKey key{font, text, mnemonics};
    if (PreparedLine* hit = cache.object(key))
        return *hit;
    QString shown;
    qsizetype accelerator = -1;
    if (mnemonics == Mnemonics::Show) {
        shown.reserve(text.size());
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i] == QLatin1Char('&')) {
                if (++i >= text.size())
                    break;
                if (text[i] != QLatin1Char('&') && accelerator < 0)
                    accelerator = shown.size();
            }
            shown.append(text[i]);
        }
    } else {
        shown = text;
    }
    auto* line = new PreparedLine;
    const QFontMetricsF metrics(font);
    line->text = shown;
    line->width = metrics.horizontalAdvance(shown);
    line->ascent = QFontMetrics(font).ascent();
    if (accelerator >= 0) {
        line->underlineFrom = metrics.horizontalAdvance(shown.left(accelerator));
        line->underlineTo =
            line->underlineFrom + metrics.horizontalAdvance(shown.mid(accelerator, 1));
    }
    cache.insert(std::move(key), line, 1);
    return *line;
}

// The line shaped once, the way drawing it as text shapes it.
void Shape(const QFont& font, PreparedLine& line) {
    line.shaped = true;
    QTextLayout layout(line.text, font);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine text = layout.createLine();
    layout.endLayout();
    if (!text.isValid())
        return;
    line.glyphs = layout.glyphRuns();
    line.glyphAscent = text.ascent();
    for (const QGlyphRun& run : line.glyphs) {
        const QRawFont font = run.rawFont();
        const QList<quint32> indexes = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < indexes.size() && i < positions.size(); ++i)
            line.ink |= font.boundingRect(indexes[i]).translated(positions[i]);
    }
}

// One line, left-aligned and vertically centred in rect and clipped to it; in opaque mode the
// text's own extent takes the background first.
void DrawLine(QPainter& painter, const QFont& font, const QRect& rect, PreparedLine& line) {
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    const QFontMetrics metrics(font);
    const int top = rect.y() + (rect.height() - metrics.height()) / 2;
    const QRectF extent(rect.x(), top, line.width, metrics.height());
    const bool clip = !QRectF(rect).contains(extent);
    if (clip) {
        painter.save();
        painter.setClipRect(rect, Qt::IntersectClip);
    }
    // Shaped for one device pixel per logical pixel: at other ratios the text is laid out for
    // the device as it is drawn.
    const qreal ratio = RatioOf(painter);
    QRectF underline;
    if (line.underlineTo > line.underlineFrom) {
        const qreal y = qRound((top + metrics.ascent() + metrics.underlinePos()) * ratio) / ratio;
        const qreal thickness = qMax<qreal>(1.0, qRound(metrics.lineWidth() * ratio)) / ratio;
        underline = QRectF(rect.x() + line.underlineFrom, y, line.underlineTo - line.underlineFrom,
                           thickness);
    }
    const bool shapedHere = ratio == 1.0;
    if (shapedHere && !line.shaped)
        Shape(font, line);
    const QPointF origin(rect.x(), top + line.ascent - line.glyphAscent);
    if (shapedHere && painter.hasClipping()) {
        // A repaint of a few pixels beside the line (the neighbour of a hot item) reaches
        // nothing it would draw: neither its background, its glyphs (with a pixel or two of
        // smoothing) nor its underline.
        const QRectF reach =
            extent.united(line.ink.translated(origin).adjusted(-2, -2, 2, 2)).united(underline);
        if (!reach.intersects(painter.clipBoundingRect())) {
            if (clip)
                painter.restore();
            return;
        }
    }
    if (painter.backgroundMode() == Qt::OpaqueMode)
        painter.fillRect(extent.intersected(QRectF(rect)), painter.background());
    if (shapedHere) {
        for (const QGlyphRun& run : line.glyphs)
            painter.drawGlyphRun(origin, run);
    } else {
        painter.drawText(QPointF(rect.x(), top + line.ascent), line.text);
    }
    if (!underline.isEmpty())
        painter.fillRect(underline, painter.pen().color());
    if (clip)
        painter.restore();
}

} // namespace

// ---- Transparent copies ---------------------------------------------------------------------

void DrawTransparent(Canvas& canvas, const QRect& destination, const Bitmap* bitmap,
                     const QRect& source, QRgb transparent) {
    DrawMasked(canvas, destination, bitmap, source, transparent, RecolourFor(false));
}

void DrawTransparent(Canvas& canvas, const QRect& destination, const Bitmap* bitmap,
                     const QRect& source) {
    if (!bitmap || bitmap->IsEmpty())
        return;
    DrawTransparent(canvas, destination, bitmap, source, bitmap->Pixel(0, bitmap->Height() - 1));
}

void DrawGlyph(const Bitmap* glyph, Canvas& canvas, QRect d, int itemSize, const QColor& background,
               GlyphState state) {
    QPainter* painter = canvas.Painter();
    if (!painter)
        return;
    painter->setBrush(background);
    if (!glyph || glyph->IsEmpty())
        return;
    const int w = glyph->Width();
    const int h = glyph->Height();
    QRect source;
    bool engraved = false;
    if (w == 2 * h) {
        source = state == GlyphState::Enabled ? QRect(0, 0, h, h) : QRect(h, 0, h, h);
        engraved = state != GlyphState::Enabled;
        if (h < d.width())
            d = QRect(d.x() + (d.width() - h) / 2, d.y(), h, d.height());
        if (h < d.height())
            d = QRect(d.x(), d.y() + (d.height() - h) / 2, d.width(), h);
    } else {
        const int l = (w - itemSize) / 2;
        const int t = (h - itemSize) / 2;
        source = QRect(l, t, d.width(), d.height());
    }
    DrawMasked(canvas, d, glyph, source, glyph->Pixel(0, h - 1), RecolourFor(engraved));
}

// ---- Frames ---------------------------------------------------------------------------------

void DrawEdgeRing(QPainter& painter, const QRect& rect, int ring, const QColor& topLeft,
                  const QColor& bottomRight) {
    const qreal ratio = RatioOf(painter);
    const int k = ring;
    const int l = ToDevice(rect.x(), ratio) + k;
    const int t = ToDevice(rect.y(), ratio) + k;
    const int r = ToDevice(RightOf(rect), ratio) - k;
    const int b = ToDevice(BottomOf(rect), ratio) - k;
    if (r <= l || b <= t)
        return;
    FillDevice(painter, ratio, l, t, r - 1, t + 1, topLeft);
    FillDevice(painter, ratio, l, t, l + 1, b - 1, topLeft);
    FillDevice(painter, ratio, r - 1, t, r, b, bottomRight);
    FillDevice(painter, ratio, l, b - 1, r, b, bottomRight);
}

void DrawEtchedRows(QPainter& painter, int y, int from, int to, const QColor& first,
                    const QColor& second) {
    const qreal ratio = RatioOf(painter);
    const int boundary = ToDevice(y + 1, ratio);
    const int x0 = ToDevice(from, ratio);
    const int x1 = ToDevice(to, ratio);
    FillDevice(painter, ratio, x0, boundary - 1, x1, boundary, first);
    FillDevice(painter, ratio, x0, boundary, x1, boundary + 1, second);
}

void DrawEtchedColumns(QPainter& painter, int x, int from, int to, const QColor& first,
                       const QColor& second) {
    const qreal ratio = RatioOf(painter);
    const int boundary = ToDevice(x + 1, ratio);
    const int y0 = ToDevice(from, ratio);
    const int y1 = ToDevice(to, ratio);
    FillDevice(painter, ratio, boundary - 1, y0, boundary, y1, first);
    FillDevice(painter, ratio, boundary, y0, boundary + 1, y1, second);
}

QRect DrawFrame(Canvas& canvas, const QRect& rect, int style, FrameDepth depth,
                FrameEmphasis emphasis) {
    const bool sunken = depth == FrameDepth::Sunken;
    QRect inner = RectLTRB(rect.x() + 1, rect.y() + 1, RightOf(rect) - 2, BottomOf(rect) - 2);
    if (sunken)
        inner.translate(1, 1);
    QPainter* painter = canvas.Painter();
    if (!painter)
        return inner;
    const QColor face = SysColor(SysColour::BtnFace);
    const QColor highlight = SysColor(SysColour::BtnHighlight);
    const QColor shadow = SysColor(SysColour::BtnShadow);
    const bool emphasised = emphasis == FrameEmphasis::Emphasised;
    if (sunken) {
        DrawEdgeRing(*painter, rect, 0, shadow, highlight);
    } else if (style == 2 && emphasised) {
        DrawEdgeRing(*painter, rect, 0, face, BlackBrush().color());
        DrawEdgeRing(*painter, rect, 1, highlight, shadow);
    } else if (style == 2) {
        painter->fillRect(rect, face);
        painter->fillRect(rect.adjusted(1, 1, -1, -1), face);
    } else if (style == 3 || style == 4) {
        DrawEdgeRing(*painter, rect, 0, highlight, shadow);
        DrawEdgeRing(*painter, rect, 1, highlight, shadow);
    } else if (emphasised) {
        DrawEdgeRing(*painter, rect, 0, highlight, shadow);
    } else {
        painter->fillRect(rect, face);
    }
    return inner;
}

void DrawCaptionCloseButton(Canvas& canvas, const QRect& rect, ButtonPush push) {
    QPainter* painter = canvas.Painter();
    if (!painter || rect.width() < 5 || rect.height() < 5)
        return;
    const bool pushed = push == ButtonPush::Pushed;
    painter->fillRect(rect, SysColor(SysColour::BtnFace));
    const QColor light = SysColor(SysColour::Light3D);
    const QColor highlight = SysColor(SysColour::BtnHighlight);
    const QColor shadow = SysColor(SysColour::BtnShadow);
    const QColor dark = SysColor(SysColour::DarkShadow3D);
    if (pushed) {
        DrawEdgeRing(*painter, rect, 0, dark, highlight);
        DrawEdgeRing(*painter, rect, 1, shadow, light);
    } else {
        DrawEdgeRing(*painter, rect, 0, light, dark);
        DrawEdgeRing(*painter, rect, 1, highlight, shadow);
    }
    // The cross sits inside the 2-px edge, one pixel narrower than the room there; pushing
    // moves it 1 px down and right.
    const int size = qMin(rect.width(), rect.height()) - 5;
    const int shift = pushed ? 1 : 0;
    const int left = rect.x() + 2 + (rect.width() - 4 - size) / 2 + shift;
    const int top = rect.y() + 2 + (rect.height() - 4 - (size - 1)) / 2 + shift;
    DrawCross(*painter, left, top, size, SysColor(SysColour::BtnText));
}

// ---- Shared bitmaps ------------------------------------------------------------------------

void DrawMoreArrow(Canvas& canvas, int x, int y, ArrowDirection direction) {
    const Bitmap& bitmap = GetSharedBitmap(
        direction == ArrowDirection::Down ? SharedBitmap::TbArrowDown : SharedBitmap::TbArrowRight);
    DrawMasked(canvas, QRect(x, y, 15, 15), &bitmap, QRect(0, 0, 15, 15), kSilver, Recolour::None);
}

void DrawDownArrow(Canvas& canvas, int x, int y, int extent) {
    DrawTransparent(canvas, QRect(x + 2, y + (extent - 3) / 2, 5, 3),
                    &GetSharedBitmap(SharedBitmap::ArrowDown), QRect(0, 0, 5, 3),
                    qRgb(255, 255, 255));
}

void DrawSideArrow(Canvas& canvas, int x, int y, int extent, ArrowDirection direction) {
    const Bitmap& bitmap = GetSharedBitmap(
        direction == ArrowDirection::Left ? SharedBitmap::ArrowLeft : SharedBitmap::ArrowRight);
    DrawTransparent(canvas, QRect(x + 2, y + (extent - 7) / 2, 4, 7), &bitmap, QRect(0, 0, 4, 7),
                    qRgb(255, 255, 255));
}

void DrawCheck(Canvas& canvas, int x, int y, int extent) {
    DrawTransparent(canvas, QRect(x + 4, y + (extent - 9) / 2, 7, 7),
                    &GetSharedBitmap(SharedBitmap::Check), QRect(0, 0, 7, 7), qRgb(255, 255, 255));
}

// ---- Text -----------------------------------------------------------------------------------

void DrawCaptionText(Canvas& canvas, const QRect& rect, const QString& caption) {
    if (QPainter* painter = canvas.Painter())
        DrawLine(*painter, canvas.Font(), rect, Prepared(canvas.Font(), caption, Mnemonics::Show));
}

void DrawPlainText(Canvas& canvas, const QRect& rect, const QString& text) {
    if (QPainter* painter = canvas.Painter())
        DrawLine(*painter, canvas.Font(), rect, Prepared(canvas.Font(), text, Mnemonics::Literal));
}

void DrawTurnedText(Canvas& canvas, const QPoint& origin, const QString& text) {
    QPainter* painter = canvas.Painter();
    if (!painter || text.isEmpty())
        return;
    const PreparedLine& line = Prepared(canvas.Font(), text, Mnemonics::Literal);
    painter->save();
    painter->translate(origin);
    painter->rotate(90);
    if (painter->backgroundMode() == Qt::OpaqueMode)
        painter->fillRect(QRectF(0, 0, line.width, canvas.TextHeight()), painter->background());
    painter->drawText(QPointF(0, line.ascent), line.text);
    painter->restore();
}

QString TurnedCaption(const QString& caption) {
    QString out;
    out.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i)
        if (caption[i] != QLatin1Char('&') || i == caption.size() - 1)
            out.append(caption[i]);
    return out;
}

} // namespace orrery
