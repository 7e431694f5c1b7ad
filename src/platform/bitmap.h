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

    bool IsEmpty() const { return m_image.isNull(); }
    int Width() const { return m_image.width(); }
    int Height() const { return m_image.height(); }

    QRgb Pixel(int x, int y) const { return m_image.pixel(x, y) | 0xFF000000u; }
    void SetPixel(int x, int y, QRgb colour);

    const QImage& Image() const { return m_image; }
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
    QImage m_image; // Format_RGB32, or null when empty
    QByteArray m_original;
};

} // namespace orrery
