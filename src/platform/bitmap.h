#pragma once

#include <QByteArray>
#include <QImage>
#include <QRgb>

namespace orrery {

class Stream;

// A device-independent bitmap: pixels held as 32-bit RGB, read from and written to Windows BMP
// files. Reading accepts 1, 4, 8, 24 and 32 bits per pixel, bottom-up and top-down, without
// compression. A bitmap that was read and not changed since writes back the very bytes it was
// read from; any other bitmap writes as 24 bits per pixel, bottom-up.
class Bitmap {
public:
    Bitmap() = default;
    Bitmap(int width, int height, QRgb fill = qRgb(0, 0, 0));
    explicit Bitmap(const QImage& image);

    bool IsEmpty() const { return m_width == 0; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }

    QRgb Pixel(int x, int y) const { return Image().pixel(x, y) | 0xFF000000u; }
    void SetPixel(int x, int y, QRgb colour);

    const QImage& Image() const;
    // Write access to the pixels; the bitmap no longer writes back its original bytes.
    QImage& MutableImage();

    // The BMP file form. DecodeBmp throws BitmapError for data that is not a BMP we can read or
    // whose header claims more than the data holds.
    static Bitmap DecodeBmp(const QByteArray& file);
    QByteArray EncodeBmp() const;

    // The stream form: a 32-bit little-endian byte count N, then N bytes of a BMP file; N = 0 is
    // an empty bitmap. A count that runs past the end of the stream is a BitmapError, found
    // before anything is allocated.
    void ReadFromStream(Stream& stream);
    void WriteToStream(Stream& stream) const;

    bool operator==(const Bitmap& other) const;

private:
    // A bitmap read from a file keeps the file and decodes its pixels when they are first
    // asked for: definitions hold many glyphs, and most are never drawn. The header has been
    // checked by then, so decoding cannot fail.
    void Decode() const;

    int m_width = 0;
    int m_height = 0;
    mutable QImage m_image; // Format_RGB32; null when empty or not decoded yet
    QByteArray m_original;
    mutable bool m_pending = false;
};

} // namespace orrery
