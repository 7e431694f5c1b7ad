#include "platform/error.h"
#include "platform/stream.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace orrery;

TEST(MemoryStream, ShortReadsAtTheEndAndSeeksClampToTheData) {
    MemoryStream stream(QByteArray("abcde"));
    char buffer[8] = {};
    EXPECT_EQ(stream.Read(buffer, 3), 3);
    EXPECT_EQ(stream.Read(buffer, 8), 2);
    EXPECT_EQ(stream.Read(buffer, 8), 0);
    EXPECT_EQ(stream.Seek(-3, SeekOrigin::Current), 2);
    EXPECT_EQ(stream.Seek(100, SeekOrigin::Begin), 5);
    EXPECT_EQ(stream.Seek(-100, SeekOrigin::End), 0);
}

TEST(MemoryStream, LittleEndianIntegersAndZeroFilledMissingBytes) {
    MemoryStream stream;
    stream.WriteUInt16(0xBEEF);
    stream.WriteInt32(-2);
    stream.WriteByte(7);
    EXPECT_EQ(stream.Data(), QByteArray("\xEF\xBE\xFE\xFF\xFF\xFF\x07", 7));
    stream.Seek(0, SeekOrigin::Begin);
    EXPECT_EQ(stream.ReadUInt16(), 0xBEEF);
    EXPECT_EQ(stream.ReadInt32(), -2);
    EXPECT_EQ(stream.ReadUInt16(), 7); // the second byte is past the end and reads as zero
}

TEST(MemoryStream, WritingInsideOverwritesAndPastTheEndGrows) {
    MemoryStream stream(QByteArray("abcdef"));
    stream.Seek(4, SeekOrigin::Begin);
    stream.Write("XYZ", 3);
    EXPECT_EQ(stream.Data(), QByteArray("abcdXYZ"));
}

TEST(FileStream, WritesReadsAndReportsAFileThatCannotBeOpened) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("data.bin"));
    {
        FileStream out(path, FileStream::Mode::Create);
        out.WriteInt32(42);
    }
    FileStream in(path, FileStream::Mode::Read);
    EXPECT_EQ(in.Size(), 4);
    EXPECT_EQ(in.ReadInt32(), 42);
    EXPECT_THROW(FileStream(dir.filePath(QStringLiteral("missing/x")), FileStream::Mode::Read),
                 StreamError);
}
