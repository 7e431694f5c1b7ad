#pragma once

// The drawing primitives under the toolbar painter, the toolbar window and the dock area:
// bitmaps with a transparent colour, command glyphs, the family of 3-D frames, the caption
// close button, the small shared arrows and check mark, and caption text with its '&'
// accelerator, straight or turned for vertical toolbars.
//
// Everything draws onto a Canvas's painter in logical pixels. The painter's brush is the
// "current brush" that transparent pixels show; its pen colour is the text colour; its
// background colour and mode are the text background (opaque or transparent).
//
// On an image with a device pixel ratio above 1 the geometry stays the logical one. Fills,
// glyphs and the small bitmaps scale (nearest neighbour, so they stay sharp); the lines of 3-D
// edges and etched separators are hairlines, one device pixel thin, laid against the outer
// side of the logical pixel they belong to, so a frame looks like the thin frame of a native
// high-density screen instead of a blown-up one.

#include <QColor>
#include <QRect>
#include <QRgb>
#include <QString>

class QPainter;

namespace orrery {

class Bitmap;
class Canvas;

// Rectangles as left, top, right, bottom with right and bottom exclusive, the way the drawing
// rules are written. QRect::right() is inclusive; these never are.
inline QRect RectLTRB(int left, int top, int right, int bottom) {
    return QRect(left, top, right - left, bottom - top);
}
inline int RightOf(const QRect& r) {
    return r.x() + r.width();
}
inline int BottomOf(const QRect& r) {
    return r.y() + r.height();
}

// Copies the part source of bitmap onto destination, stretched to its size. Pixels of the
// transparent colour, and those of source that lie outside the bitmap, show the painter's
// current brush instead (a painter without a brush keeps what is there). A missing or empty
// bitmap draws nothing.
void DrawTransparent(Canvas& canvas, const QRect& destination, const Bitmap* bitmap,
                     const QRect& source, QRgb transparent);
// The same with the colour of the bitmap's bottom-left pixel as the transparent colour.
void DrawTransparent(Canvas& canvas, const QRect& destination, const Bitmap* bitmap,
                     const QRect& source);

enum class GlyphState { Enabled, Disabled };

// Draws a command glyph into destination (the glyph box of an item of size itemSize) on the
// background colour. A strip (width twice its height) shows its left square when enabled and
// its right one when disabled, centred and never enlarged; any other shape is centred on the
// item and looks the same in both states.
void DrawGlyph(const Bitmap* glyph, Canvas& canvas, QRect destination, int itemSize,
               const QColor& background, GlyphState state);

// The frame kinds the kit draws: 1 a raised 1-px edge (with emphasis) or a face-coloured fill,
// 2 the floating window's frame, 3 and 4 a 2-px raised edge; sunken draws a 1-px sunken edge
// for any kind. Returns the inner rectangle (left + 1, top + 1, right - 2, bottom - 2), moved
// by (1, 1) when sunken.
enum class FrameDepth { Raised, Sunken };
enum class FrameEmphasis { Plain, Emphasised };
QRect DrawFrame(Canvas& canvas, const QRect& rect, int style, FrameDepth depth,
                FrameEmphasis emphasis);

// The caption's close button (a small push button with a cross), pushed or not.
enum class ButtonPush { Up, Pushed };
void DrawCaptionCloseButton(Canvas& canvas, const QRect& rect, ButtonPush push);

// The shared bitmaps' painters. Their transparent pixels show the current brush.
enum class ArrowDirection { Right, Down, Left };
// "TBARROWR" or "TBARROWD" at (x, y, x + 15, y + 15), silver transparent.
void DrawMoreArrow(Canvas& canvas, int x, int y, ArrowDirection direction);
// "ARROWD", 5×3, at (x + 2, y + (extent - 3) / 2).
void DrawDownArrow(Canvas& canvas, int x, int y, int extent);
// "ARROWL" or "ARROWR", 4×7, at (x + 2, y + (extent - 7) / 2).
void DrawSideArrow(Canvas& canvas, int x, int y, int extent, ArrowDirection direction);
// "CHECK", 7×7, at (x + 4, y + (extent - 9) / 2).
void DrawCheck(Canvas& canvas, int x, int y, int extent);

// Lines of 3-D edges and etched separators, hairline thin at high pixel density (see above).
// One ring of an edge around rect, ring 0 the outermost: topLeft along the top and left sides,
// bottomRight along the bottom and right sides, which also take the two far corners.
void DrawEdgeRing(QPainter& painter, const QRect& rect, int ring, const QColor& topLeft,
                  const QColor& bottomRight);
// An etched pair: first in logical row y (column x), second in row y + 1 (column x + 1), the
// two hairlines meeting at the boundary between them. Spans [from, to) along.
void DrawEtchedRows(QPainter& painter, int y, int from, int to, const QColor& first,
                    const QColor& second);
void DrawEtchedColumns(QPainter& painter, int x, int from, int to, const QColor& first,
                       const QColor& second);

// Caption text. The painter's pen is the text colour and its background mode says whether the
// text's background is filled. DrawCaptionText draws one line, vertically centred in rect,
// left-aligned and clipped to it, the character after a '&' underlined ("&&" shows one '&').
void DrawCaptionText(Canvas& canvas, const QRect& rect, const QString& caption);
// Plain text on one line, vertically centred, clipped to rect ('&' is an ordinary character).
void DrawPlainText(Canvas& canvas, const QRect& rect, const QString& text);
// Text turned to read downwards for vertical toolbars: it starts at origin and runs down, its
// top towards the right, so that it covers (origin.x - line height, origin.y) to
// (origin.x, origin.y + its width). Not clipped; '&' is an ordinary character.
void DrawTurnedText(Canvas& canvas, const QPoint& origin, const QString& text);
// The caption of a vertical toolbar item: every '&' removed except a last character '&'.
QString TurnedCaption(const QString& caption);

} // namespace orrery
