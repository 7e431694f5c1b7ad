/*
 * Checks that BMP bytes decode to the right pixels, encode back, and fail with BitmapError when
 * damaged. MakeBmp lays out the input files byte by byte, so the expected pixels don't rest on the
 * encoder under test. The decoded Bitmap is then read with Pixel, changed with SetPixel or written
 * out again. The last test puts the same file bytes in a stream behind a four-byte length.
 */
#include "platform/bitmap.h"
#include "platform/error.h"
#include "platform/stream.h"

#include "test_support.h"

#include <gtest/gtest.h>

using namespace orrery;

namespace {

// Builds a BMP file by hand: header fields as given, rows as given (already padded, in file
// order), palette as BGRA quads.
QByteArray MakeBmp(int width, int height, int bits, const QByteArray& palette,
                   const QByteArray& rows, int compression = 0) {
    QByteArray out("BM");
    auto put32 = [&](quint32 v) {
        for (int i = 0; i < 4; ++i)
            out.append(char((v >> (8 * i)) & 0xFF));
    };
    auto put16 = [&](quint16 v) {
        out.append(char(v & 0xFF));
        out.append(char(v >> 8));
    };
    // Pixels start after the 14-byte file header, the 40-byte info header and the palette: at 54
    // without a palette, at 62 with the two colours.
    const quint32 offset = 14 + 40 + quint32(palette.size());
    put32(offset + quint32(rows.size()));
    put32(0);
    put32(offset);
    put32(40);
    put32(quint32(width));
    // A negative height marks a top-down file; -2 goes out as 0xFFFFFFFE, the same four bytes as
    // the signed number.
    put32(quint32(height));
    put16(1);
    put16(quint16(bits));
    put32(quint32(compression));
    put32(quint32(rows.size()));
    put32(0);
    put32(0);
    put32(quint32(palette.size() / 4));
    put32(0);
    return out + palette + rows;
}

const QByteArray kTwoColours("\x00\x00\x00\x00\xFF\xFF\xFF\x00", 8); // black, white

} // namespace

TEST(Bitmap, Reads24BitBottomUpAndWritesTheSameBytesBack) {
    // 2×2: bottom row blue, red; top row green, white. Rows padded to 8 bytes.
    const QByteArray rows("\xFF\x00\x00\x00\x00\xFF\x00\x00"
                          "\x00\xFF\x00\xFF\xFF\xFF\x00\x00",
                          16);
    const QByteArray file = MakeBmp(2, 2, 24, {}, rows);
    const Bitmap b = Bitmap::DecodeBmp(file);
    ASSERT_EQ(b.Width(), 2);
    // Row 0 is the top of the picture though its bytes come last in the file, so the first pixel
    // stored, FF 00 00 in blue, green, red order, is (0, 1).
    EXPECT_EQ(b.Pixel(0, 1), qRgb(0, 0, 255));
    EXPECT_EQ(b.Pixel(1, 1), qRgb(255, 0, 0));
    EXPECT_EQ(b.Pixel(0, 0), qRgb(0, 255, 0));
    EXPECT_EQ(b.Pixel(1, 0), qRgb(255, 255, 255));
    EXPECT_EQ(b.EncodeBmp(), file);
}

TEST(Bitmap, ReadsPalettedAndTopDownFiles) {
    // 1 bit, 3×2, top-down (negative height): row 0 = 1 0 1, row 1 = 0 1 0.
    const QByteArray rows1("\xA0\x00\x00\x00\x40\x00\x00\x00", 8);
    // Pixels fill a byte from its high bit down: 0xA0 is 1010 0000, which gives 1 0 1 for three
    // pixels. Each row is padded to 4 bytes.
    const Bitmap mono = Bitmap::DecodeBmp(MakeBmp(3, -2, 1, kTwoColours, rows1));
    EXPECT_EQ(mono.Pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(mono.Pixel(1, 0), qRgb(0, 0, 0));
    EXPECT_EQ(mono.Pixel(1, 1), qRgb(255, 255, 255));

    // 4 bits, 2×1: indices 1, 0.
    const Bitmap nibbles =
        Bitmap::DecodeBmp(MakeBmp(2, 1, 4, kTwoColours, QByteArray("\x10\0\0\0", 4)));
    EXPECT_EQ(nibbles.Pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(nibbles.Pixel(1, 0), qRgb(0, 0, 0));

    // 8 bits, 1×1 with index 1; 32 bits, 1×1.
    EXPECT_EQ(
        Bitmap::DecodeBmp(MakeBmp(1, 1, 8, kTwoColours, QByteArray("\x01\0\0\0", 4))).Pixel(0, 0),
        qRgb(255, 255, 255));
    EXPECT_EQ(
        Bitmap::DecodeBmp(MakeBmp(1, 1, 32, {}, QByteArray("\x10\x20\x30\x00", 4))).Pixel(0, 0),
        qRgb(0x30, 0x20, 0x10));
}

TEST(Bitmap, AChangedBitmapWrites24BitsPerPixel) {
    Bitmap b = Bitmap::DecodeBmp(MakeBmp(1, 1, 8, kTwoColours, QByteArray("\x01\0\0\0", 4)));
    b.SetPixel(0, 0, qRgb(1, 2, 3));
    const QByteArray written = b.EncodeBmp();
    // One pixel takes three bytes, padded to four; the 8 palette bytes of the source file are
    // gone.
    EXPECT_EQ(written.size(), 14 + 40 + 4);
    // Byte 28 is the low byte of the bit count: 14 for the file header, then 4 each for size,
    // width and height and 2 for the planes.
    EXPECT_EQ(written.at(28), 24);
    EXPECT_EQ(Bitmap::DecodeBmp(written).Pixel(0, 0), qRgb(1, 2, 3));
}

struct BadBmp {
    const char* what;
    QByteArray bytes;
};

class BadBitmaps : public testing::TestWithParam<BadBmp> {};

TEST_P(BadBitmaps, AreRefusedWithABitmapError) {
    EXPECT_THROW(Bitmap::DecodeBmp(GetParam().bytes), BitmapError) << GetParam().what;
}

// A row of 16 pixels at 24 bits takes 48 bytes, so 16 rows need 768 and 100 are too few. At 100000
// by 100000 the pixels would take 30 GB, so believing the header would mean a giant allocation.
INSTANTIATE_TEST_SUITE_P(
    Damaged, BadBitmaps,
    testing::Values(
        BadBmp{"not a BMP", QByteArray("GIF89a but longer than a header, surely, yes")},
        BadBmp{"empty", QByteArray()},
        BadBmp{"pixels cut short", MakeBmp(16, 16, 24, {}, QByteArray(100, '\0'))},
        BadBmp{"huge claimed size", MakeBmp(100000, 100000, 24, {}, QByteArray(16, '\0'))},
        BadBmp{"zero width", MakeBmp(0, 4, 24, {}, QByteArray(16, '\0'))},
        BadBmp{"bad bit count", MakeBmp(1, 1, 7, {}, QByteArray(4, '\0'))},
        BadBmp{"compressed", MakeBmp(1, 1, 8, kTwoColours, QByteArray(4, '\0'), 1)},
        BadBmp{"palette cut short", MakeBmp(1, 1, 8, QByteArray(4, '\0'), QByteArray()).left(60)}),
    test::NameFromWhat{});

TEST(Bitmap, StreamFormIsACountThenTheFileAndACountPastTheEndFails) {
    Bitmap b(2, 1, qRgb(10, 20, 30));
    MemoryStream stream;
    b.WriteToStream(stream);
    const QByteArray file = b.EncodeBmp();
    EXPECT_EQ(stream.Size(), 4 + file.size());
    stream.Seek(0, SeekOrigin::Begin);
    Bitmap read;
    read.ReadFromStream(stream);
    EXPECT_EQ(read, b);
    EXPECT_EQ(stream.Remaining(), 0);

    MemoryStream empty(QByteArray(4, '\0'));
    // Starts with a pixel, so that being empty afterwards shows that a zero count clears what was
    // there.
    Bitmap none(1, 1);
    none.ReadFromStream(empty);
    EXPECT_TRUE(none.IsEmpty());

    // The count claims 2 GB; nothing that large may be allocated before the check.
    MemoryStream lying(QByteArray("\xFF\xFF\xFF\x7F"
                                  "BM",
                                  6));
    EXPECT_THROW(read.ReadFromStream(lying), BitmapError);
    // FE FF FF FF is -2 as a signed count, which must not pass for a length within the data.
    MemoryStream negative(QByteArray("\xFE\xFF\xFF\xFF", 4));
    EXPECT_THROW(read.ReadFromStream(negative), BitmapError);
}
