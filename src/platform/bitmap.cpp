/*
 * Reads BMP data into 32-bit images and writes it back. DecodeBmp runs ParseBmp to check the
 * header and sizes, then keeps the file bytes with a pending flag; the first access to the image
 * parses the bytes again and decodes the pixels. Write access drops the kept bytes, which switches
 * EncodeBmp from returning them to building a new 24-bit file. The stream methods wrap these two
 * forms with a byte count.
 */
#include "platform/bitmap.h"

#include "platform/error.h"
#include "platform/stream.h"

#include <cstring>

namespace orrery {
namespace {

constexpr int kFileHeaderSize = 14;
constexpr int kInfoHeaderSize = 40;
// Bitmaps larger than this in either direction are refused outright: no glyph or resource of
// the kit comes near it, and it bounds what a damaged header can make us allocate.
constexpr std::int64_t kMaxSide = 16384;

// The top byte is cast first because shifting it by 24 as a signed int could reach the sign bit.
std::uint32_t U32(const uchar* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24);
}
std::int32_t S32(const uchar* p) {
    return static_cast<std::int32_t>(U32(p));
}
std::uint16_t U16(const uchar* p) {
    return std::uint16_t(p[0] | (p[1] << 8));
}

void Put16(QByteArray& out, int value) {
    out.append(char(value & 0xFF));
    out.append(char((value >> 8) & 0xFF));
}
void Put32(QByteArray& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

[[noreturn]] void Fail(const char* why) {
    throw BitmapError(std::string("Invalid bitmap: ") + why);
}

// Number of zero bits below the mask's lowest set bit: 0x00FF0000 gives 16. A zero mask gives 0
// instead of looping forever.
int MaskShift(std::uint32_t mask) {
    int shift = 0;
    while (mask && !(mask & 1u)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

} // namespace

Bitmap::Bitmap(int width, int height, QRgb fill)
    : m_width(width), m_height(height), m_image(width, height, QImage::Format_RGB32) {
    m_image.fill(fill);
}

Bitmap::Bitmap(const QImage& image)
    : m_width(image.width()), m_height(image.height()),
      m_image(image.convertToFormat(QImage::Format_RGB32)) {}

const QImage& Bitmap::Image() const {
    if (m_pending)
        Decode();
    return m_image;
}

void Bitmap::SetPixel(int x, int y, QRgb colour) {
    MutableImage().setPixel(x, y, colour | 0xFF000000u);
}

// Decoding has to come before the clear, since Decode reads m_original. Callers may change pixels
// through the reference but not the image's size, because m_width and m_height are not updated
// from it.
QImage& Bitmap::MutableImage() {
    if (m_pending)
        Decode();
    m_original.clear();
    return m_image;
}

// Compares decoded pixels, not file bytes, so a 4-bit and a 24-bit file of the same picture are
// equal. It may decode both sides.
bool Bitmap::operator==(const Bitmap& other) const {
    return Image() == other.Image();
}

namespace {

// Where everything lies in a BMP file, found and checked against the file's size.
struct BmpLayout {
    std::int64_t width = 0, height = 0, stride = 0;
    bool topDown = false;
    int bitCount = 0;
    // Red, green, blue, in the order DecodePixels passes them to qRgb.
    std::uint32_t masks[3] = {0x00FF0000u, 0x0000FF00u, 0x000000FFu};
    std::int64_t paletteAt = 0, paletteEntries = 0;
    int paletteEntrySize = 4;
    std::uint32_t pixelOffset = 0;
};

// Throws through Fail on the first thing it cannot accept. DecodePixels does no bounds checks of
// its own on the file, so each offset it uses has to be checked here.
BmpLayout ParseBmp(const QByteArray& file) {
    const auto* data = reinterpret_cast<const uchar*>(file.constData());
    const std::int64_t size = file.size();
    // These 26 bytes cover the pixel offset at 10 and the header size at 14, which are read before
    // the header size is known.
    if (size < kFileHeaderSize + 12 || data[0] != 'B' || data[1] != 'M')
        Fail("not a BMP file");
    BmpLayout l;
    l.pixelOffset = U32(data + 10);
    const std::uint32_t headerSize = U32(data + 14);
    if (headerSize < 12 || kFileHeaderSize + std::int64_t(headerSize) > size)
        Fail("truncated header");

    std::uint32_t compression = 0, coloursUsed = 0;
    if (headerSize == 12) { // the old core header
        l.width = U16(data + 18);
        l.height = static_cast<std::int16_t>(U16(data + 20));
        l.bitCount = U16(data + 24);
        l.paletteEntrySize = 3;
    } else {
        if (headerSize < kInfoHeaderSize)
            Fail("unknown header");
        l.width = S32(data + 18);
        l.height = S32(data + 22);
        l.bitCount = U16(data + 28);
        compression = U32(data + 30);
        coloursUsed = U32(data + 46);
    }
    // A negative height marks rows stored from the top. The 64-bit height lets even the lowest
    // 32-bit value be negated without overflow; the size limit then rejects it.
    l.topDown = l.height < 0;
    if (l.topDown)
        l.height = -l.height;
    if (l.width <= 0 || l.height <= 0 || l.width > kMaxSide || l.height > kMaxSide)
        Fail("bad dimensions");
    const int bits = l.bitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
        Fail("unsupported bit count");

    // Channel masks: plain RGB, or bit fields for 32 bits per pixel.
    if (compression == 3 && bits == 32) {
        const std::int64_t maskAt = kFileHeaderSize + kInfoHeaderSize;
        // The masks start at byte 54 either way: inside a header of 52 bytes or more, whose
        // presence is already checked, or right after a 40-byte one, which needs its own check.
        if (headerSize >= 52) {
            for (int i = 0; i < 3; ++i)
                l.masks[i] = U32(data + kFileHeaderSize + 40 + 4 * i);
        } else if (maskAt + 12 <= size) {
            for (int i = 0; i < 3; ++i)
                l.masks[i] = U32(data + maskAt + 4 * i);
        } else {
            Fail("truncated bit fields");
        }
    } else if (compression != 0) {
        Fail("compressed bitmaps are not supported");
    }

    if (bits <= 8) {
        // A count of zero means a full palette, 16 entries at 4 bits. Larger counts are capped at
        // that, which also keeps the palette within the 256 entries DecodePixels has.
        l.paletteEntries = coloursUsed ? coloursUsed : (1 << bits);
        if (l.paletteEntries > (1 << bits))
            l.paletteEntries = 1 << bits;
        l.paletteAt = kFileHeaderSize + headerSize;
        if (l.paletteAt + l.paletteEntries * l.paletteEntrySize > size)
            Fail("truncated palette");
    }

    // Rows are padded to whole 4-byte units: 5 pixels at 24 bits are 120 bits, (120 + 31) / 32 = 4
    // units, so 16 bytes.
    l.stride = ((l.width * bits + 31) / 32) * 4;
    if (l.pixelOffset > size || l.stride * l.height > size - std::int64_t(l.pixelOffset))
        Fail("pixel data runs past the end of the file");
    return l;
}

void DecodePixels(const QByteArray& file, const BmpLayout& l, QImage& image) {
    const auto* data = reinterpret_cast<const uchar*>(file.constData());
    QRgb palette[256] = {};
    for (std::int64_t i = 0; i < l.paletteEntries; ++i) {
        const uchar* p = data + l.paletteAt + i * l.paletteEntrySize;
        palette[i] = qRgb(p[2], p[1], p[0]);
    }
    const int shifts[3] = {MaskShift(l.masks[0]), MaskShift(l.masks[1]), MaskShift(l.masks[2])};
    image = QImage(int(l.width), int(l.height), QImage::Format_RGB32);
    for (std::int64_t row = 0; row < l.height; ++row) {
        const uchar* src = data + l.pixelOffset + row * l.stride;
        // Bottom-up files store the last line first: with a height of 10, file row 0 lands on y =
        // 9.
        const int y = int(l.topDown ? row : l.height - 1 - row);
        auto* dst = reinterpret_cast<QRgb*>(image.scanLine(y));
        if (l.bitCount == 24) {
            for (std::int64_t x = 0; x < l.width; ++x, src += 3)
                dst[x] = 0xFF000000u | (std::uint32_t(src[2]) << 16) |
                         (std::uint32_t(src[1]) << 8) | src[0];
            continue;
        }
        for (std::int64_t x = 0; x < l.width; ++x) {
            QRgb colour;
            if (l.bitCount == 32) {
                const std::uint32_t v = U32(src + x * 4);
                // Scales a masked channel to 0..255. With mask 0x7C00 the shift is 10 and m is 31,
                // so a stored 16 becomes 16 * 255 / 31 = 131. The product is 64-bit because a mask
                // may be up to 32 bits wide.
                auto channel = [&](int i) {
                    const std::uint32_t m = l.masks[i] >> shifts[i];
                    const std::uint32_t c = (v & l.masks[i]) >> shifts[i];
                    return m ? int(std::uint64_t(c) * 255 / m) : 0;
                };
                colour = qRgb(channel(0), channel(1), channel(2));
            } else {
                // The leftmost pixel sits in the highest bits of a byte. At 4 bits, x = 3 starts
                // at bit 12: byte 1, shift 8 - 4 - 4 = 0, the low half.
                const std::int64_t bit = x * l.bitCount;
                const int shift = 8 - l.bitCount - int(bit % 8);
                const int index = (src[bit / 8] >> shift) & ((1 << l.bitCount) - 1);
                // A palette may be shorter than the bit count allows; indexes beyond it become
                // black.
                colour = index < l.paletteEntries ? palette[index] : qRgb(0, 0, 0);
            }
            dst[x] = colour | 0xFF000000u;
        }
    }
}

} // namespace

Bitmap Bitmap::DecodeBmp(const QByteArray& file) {
    const BmpLayout layout = ParseBmp(file);
    Bitmap bitmap;
    bitmap.m_width = int(layout.width);
    bitmap.m_height = int(layout.height);
    bitmap.m_original = file;
    bitmap.m_pending = true;
    return bitmap;
}

// Const because it fills only the mutable members, so reading a pixel can change the object.
// m_original stays for EncodeBmp.
void Bitmap::Decode() const {
    m_pending = false;
    DecodePixels(m_original, ParseBmp(m_original), m_image);
}

QByteArray Bitmap::EncodeBmp() const {
    if (!m_original.isEmpty())
        return m_original;
    if (IsEmpty())
        return {};
    const int w = Width(), h = Height();
    // The same rounding as in ParseBmp: 3 pixels take 9 bytes in a 12-byte row.
    const int stride = ((w * 24 + 31) / 32) * 4;
    const std::uint32_t imageSize = std::uint32_t(stride) * std::uint32_t(h);
    QByteArray out;
    out.reserve(kFileHeaderSize + kInfoHeaderSize + qsizetype(imageSize));
    out.append("BM");
    Put32(out, kFileHeaderSize + kInfoHeaderSize + imageSize);
    Put32(out, 0);
    Put32(out, kFileHeaderSize + kInfoHeaderSize);
    Put32(out, kInfoHeaderSize);
    Put32(out, std::uint32_t(w));
    Put32(out, std::uint32_t(h));
    Put16(out, 1);
    Put16(out, 24);
    Put32(out, 0);
    Put32(out, imageSize);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
    const qsizetype pixelsAt = out.size();
    out.resize(pixelsAt + imageSize);
    for (int row = 0; row < h; ++row) {
        auto* dst = reinterpret_cast<uchar*>(out.data()) + pixelsAt + qsizetype(row) * stride;
        const auto* src = reinterpret_cast<const QRgb*>(Image().constScanLine(h - 1 - row));
        for (int x = 0; x < w; ++x) {
            dst[3 * x] = uchar(qBlue(src[x]));
            dst[3 * x + 1] = uchar(qGreen(src[x]));
            dst[3 * x + 2] = uchar(qRed(src[x]));
        }
        // QByteArray::resize leaves new bytes uninitialised, so the padding is zeroed to make the
        // output repeatable.
        std::memset(dst + 3 * w, 0, size_t(stride - 3 * w));
    }
    return out;
}

// The bitmap is replaced only after the new data has parsed, so a failure leaves the old one in
// place, though the stream may have moved on.
void Bitmap::ReadFromStream(Stream& stream) {
    const std::int32_t count = stream.ReadInt32();
    if (count == 0) {
        *this = Bitmap();
        return;
    }
    if (count < 0 || count > stream.Remaining())
        Fail("byte count runs past the end of the stream");
    QByteArray file(count, Qt::Uninitialized);
    stream.Read(file.data(), count);
    *this = DecodeBmp(file);
}

void Bitmap::WriteToStream(Stream& stream) const {
    const QByteArray file = EncodeBmp();
    // An empty bitmap encodes to no bytes and so writes a count of 0, which ReadFromStream turns
    // back into an empty bitmap.
    stream.WriteInt32(std::int32_t(file.size()));
    stream.WriteBytes(file);
}

} // namespace orrery
