/*
 * Checks the conversions between QString and one-byte Windows text, first on whole strings and
 * then on fixed-width text fields in a MemoryStream.
 */
#include "platform/ansi.h"
#include "platform/stream.h"

#include <gtest/gtest.h>

using namespace orrery;

TEST(Ansi, EveryByteSurvivesDecodeAndEncode) {
    QByteArray all;
    for (int b = 1; b < 256; ++b)
        all.append(char(b));
    EXPECT_EQ(ToAnsi(FromAnsi(all)), all);
}

TEST(Ansi, MapsTheWindowsRangeAndReplacesWhatItCannotHold) {
    EXPECT_EQ(FromAnsi(QByteArray("\x80\x93\xe9")), QStringLiteral(u"\u20AC\u201C\u00E9"));
    // The emoji is a surrogate pair in the QString, yet it gives one question mark like the
    // Chinese character, not one per UTF-16 unit.
    EXPECT_EQ(ToAnsi(QStringLiteral(u"\u20AC\u00E9\u4E2D\U0001F600x")), QByteArray("\x80\xe9??x"));
}

TEST(Ansi, TextFieldsAreCutZeroFilledAndStopAtTheFirstNul) {
    MemoryStream stream;
    WriteTextField(stream, QStringLiteral("Hello"), 8);
    // The last byte is kept for a NUL, so 40 letters in a field of 32 leave 31.
    WriteTextField(stream, QString(40, QLatin1Char('x')), 32);
    ASSERT_EQ(stream.Size(), 40);
    EXPECT_EQ(stream.Data().left(8), QByteArray("Hello\0\0\0", 8));
    EXPECT_EQ(stream.Data().at(39), '\0');

    stream.Seek(0, SeekOrigin::Begin);
    EXPECT_EQ(ReadTextField(stream, 8), QStringLiteral("Hello"));
    EXPECT_EQ(ReadTextField(stream, 32), QString(31, QLatin1Char('x')));

    MemoryStream junkAfterNul(QByteArray("ab\0zz", 5));
    EXPECT_EQ(ReadTextField(junkAfterNul, 5), QStringLiteral("ab"));
    MemoryStream cutShort(QByteArray("abc"));
    EXPECT_EQ(ReadTextField(cutShort, 30), QStringLiteral("abc"));
}
