/*
 * Checks the streams in memory and on disk, then the calls that replace or read a whole file.
 * SaveFileStream keeps what is written apart and puts it in the file's place on Commit; dropped
 * without one, it leaves the old file as it was. WriteFileAtomically does the same in one call,
 * and ReadRegularFile takes plain files up to a given size. Failures of these two calls arrive as
 * FileError, whose path and reason are compared word for word. After a save the folder is searched
 * for stray temporary files.
 */
#include "platform/error.h"
#include "platform/stream.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

#include <sys/stat.h>

using namespace orrery;

TEST(MemoryStream, ShortReadsAtTheEndAndSeeksClampToTheData) {
    MemoryStream stream(QByteArray("abcde"));
    char buffer[8] = {};
    EXPECT_EQ(stream.Read(buffer, 3), 3);
    // Two of the five bytes are left, so the read is short rather than an error, and the next one
    // gives 0.
    EXPECT_EQ(stream.Read(buffer, 8), 2);
    EXPECT_EQ(stream.Read(buffer, 8), 0);
    // From the end at 5, three back is 2. The targets 100 and -95 lie outside the data and stop at
    // 5 and 0.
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
    // The first two letters replace e and f, and the third adds a byte.
    stream.Write("XYZ", 3);
    EXPECT_EQ(stream.Data(), QByteArray("abcdXYZ"));
}

TEST(FileStream, WritesReadsAndReportsAFileThatCannotBeOpened) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("data.bin"));
    {
        // The block ends the writer's life before the file is opened for reading, so that nothing
        // is still waiting in a buffer.
        FileStream out(path, FileStream::Mode::Create);
        out.WriteInt32(42);
    }
    FileStream in(path, FileStream::Mode::Read);
    EXPECT_EQ(in.Size(), 4);
    EXPECT_EQ(in.ReadInt32(), 42);
    EXPECT_THROW(FileStream(dir.filePath(QStringLiteral("missing/x")), FileStream::Mode::Read),
                 StreamError);
}

// --- Files written whole or not at all, and files read only when they are plain files -------

namespace {

// A file that can't be opened gives a marker, so that it doesn't pass for an empty one.
QByteArray Contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

void Put(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // ASSERT returns from this function alone, which is why the function must be void; the calling
    // test goes on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// What the folder holds besides the files named.
QStringList Leftovers(const QTemporaryDir& dir, const QStringList& expected) {
    // Hidden finds temporary files with a leading dot, and System adds FIFOs and broken links,
    // which Files alone leaves out.
    QStringList names =
        QDir(dir.path())
            .entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : expected)
        names.removeAll(name);
    return names;
}

} // namespace

TEST(SaveFileStream, ReplacesTheFileOnlyWhenCommitted) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("data.bin"));
    Put(path, "old");
    {
        SaveFileStream file(path);
        file.WriteBytes(QByteArray(100000, 'x')); // more than is buffered
        EXPECT_EQ(Contents(path), QByteArray("old")) << "not before the commit";
    }
    EXPECT_EQ(Contents(path), QByteArray("old")) << "never without one";
    EXPECT_TRUE(Leftovers(dir, {QStringLiteral("data.bin")}).isEmpty());

    SaveFileStream file(path);
    file.WriteInt32(7);
    file.Seek(0, SeekOrigin::Begin);
    file.WriteByte(9); // writing inside what was written overwrites it
    EXPECT_EQ(file.Size(), 4);
    file.Commit();
    // The number 7 was written as 07 00 00 00, and the 9 at position 0 replaced the first of these
    // bytes.
    EXPECT_EQ(Contents(path), QByteArray("\x09\0\0\0", 4));
    // The stream still exists here, so its temporary file must be gone with the commit and not
    // wait for the destructor.
    EXPECT_TRUE(Leftovers(dir, {QStringLiteral("data.bin")}).isEmpty());
}

TEST(SaveFileStream, KeepsTheOldPermissionsAndReplacesWhatALinkPointsTo) {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("target.bin"));
    const QString link = dir.filePath(QStringLiteral("link.bin"));
    Put(target, "old");
    ASSERT_TRUE(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner));
    ASSERT_TRUE(QFile::link(target, link));
    WriteFileAtomically(link, "new");
    // Renaming over the link itself would leave a plain file here and the target with its old
    // bytes.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(Contents(target), QByteArray("new"));
    struct stat info;
    ASSERT_EQ(stat(QFile::encodeName(target).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// What stands in the file's place and is no regular file is never replaced: a FIFO stays a
// FIFO (as root, "-o /dev/full" turned the device into a plain file and reported success), a
// folder a folder, also behind a link.
TEST(SaveFileStream, RefusesToReplaceWhatIsNoRegularFile) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("pipe"));
    // Nobody reads from this FIFO, so an ordinary open for writing would block and the test would
    // hang.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString link = dir.filePath(QStringLiteral("link"));
    ASSERT_TRUE(QFile::link(fifo, link));
    const QString folder = dir.filePath(QStringLiteral("folder"));
    ASSERT_TRUE(QDir().mkdir(folder));
    for (const auto& [path, reason] :
         {std::pair{fifo, "not a regular file"}, std::pair{link, "not a regular file"},
          std::pair{folder, "Is a directory"}}) {
        try {
            WriteFileAtomically(path, "new");
            ADD_FAILURE() << "no error for " << path.toStdString();
        } catch (const FileError& e) {
            // The path is the one the caller passed, for the link too, not that of the FIFO behind
            // it.
            EXPECT_EQ(e.Path(), path.toStdString());
            EXPECT_EQ(e.Reason(), reason);
        }
    }
    struct stat info;
    ASSERT_EQ(lstat(QFile::encodeName(fifo).constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_TRUE(
        Leftovers(dir, {QStringLiteral("pipe"), QStringLiteral("link"), QStringLiteral("folder")})
            .isEmpty());
}

struct FailedWrite {
    const char* what;
    const char* file; // in the test's folder
    rlim_t sizeLimit; // 0: none
    int bytes;        // written at once
    const char* reason;
};

class SaveFailures : public testing::TestWithParam<FailedWrite> {};

// A failed write says which file and why, in the system's words, and leaves the old file and
// no temporary behind.
TEST_P(SaveFailures, LeaveTheOldFileAndSayWhy) {
    const FailedWrite& c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromUtf8(c.file));
    // A name with a slash lies in a folder that doesn't exist, so there is no old file to put
    // there or to compare.
    const bool hasOldFile = !QString::fromUtf8(c.file).contains(QLatin1Char('/'));
    if (hasOldFile)
        Put(path, "old");
    try {
        // Declared inside the try block, so that an exception destroys it before the handler and
        // the checks below run.
        std::unique_ptr<test::FileSizeLimit> limit;
        if (c.sizeLimit)
            limit = std::make_unique<test::FileSizeLimit>(c.sizeLimit);
        WriteFileAtomically(path, QByteArray(c.bytes, 'x'));
        ADD_FAILURE() << "no error";
    } catch (const FileError& e) {
        EXPECT_EQ(e.Path(), path.toStdString());
        EXPECT_EQ(e.Action(), "write");
        EXPECT_EQ(e.Reason(), c.reason);
        EXPECT_NE(std::string(e.what()).find(path.toStdString()), std::string::npos);
    }
    if (hasOldFile) {
        EXPECT_EQ(Contents(path), QByteArray("old"));
    }
    EXPECT_TRUE(Leftovers(dir, {QString::fromUtf8(c.file)}).isEmpty());
}

// A file size limit plays the full disk, hence "File too large". With 1000 bytes allowed, 200000
// are more than is buffered, so a write fails on the way. With 10 allowed, the 100 bytes still fit
// in the buffer and the failure comes at the commit.
INSTANTIATE_TEST_SUITE_P(
    Cases, SaveFailures,
    testing::Values(FailedWrite{"a folder that is not there", "no/such/file.bin", 0, 10,
                                "No such file or directory"},
                    FailedWrite{"a disk that fills up in mid-write", "data.bin", 1000, 200000,
                                "File too large"},
                    FailedWrite{"a disk that fills up as the commit writes the rest", "data.bin",
                                10, 100, "File too large"}),
    test::NameFromWhat{});

struct ReadCase {
    const char* what;
    const char* file; // "@": a 5-byte file in the test's folder; "fifo": a FIFO there
    std::int64_t maxBytes;
    const char* problem; // empty: read
};

class RegularFiles : public testing::TestWithParam<ReadCase> {};

TEST_P(RegularFiles, AreReadWithinTheirBoundAndNothingElseIs) {
    const ReadCase& c = GetParam();
    QTemporaryDir dir;
    QString path = QString::fromUtf8(c.file);
    // Three names are replaced by something in the test's folder or by the folder itself; others,
    // such as /dev/zero, are used as paths just as they stand.
    if (path == QLatin1String("@")) {
        path = dir.filePath(QStringLiteral("five.bin"));
        Put(path, "12345");
    } else if (path == QLatin1String("fifo")) {
        path = dir.filePath(QStringLiteral("fifo"));
        ASSERT_EQ(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (path == QLatin1String("folder")) {
        path = dir.path();
    }
    if (!*c.problem) {
        EXPECT_EQ(ReadRegularFile(path, c.maxBytes), QByteArray("12345"));
        return;
    }
    try {
        ReadRegularFile(path, c.maxBytes);
        ADD_FAILURE() << "read";
    } catch (const FileError& e) {
        EXPECT_EQ(e.Path(), path.toStdString());
        EXPECT_EQ(e.Reason(), c.problem);
    }
}

// The bound is inclusive: five bytes pass with 5 and fail with 4. The device never ends and a FIFO
// without a writer blocks, so neither can be judged by reading it first.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegularFiles,
    testing::Values(ReadCase{"a file within the bound", "@", 5, ""},
                    ReadCase{"a file past the bound", "@", 4, "larger than 4 bytes"},
                    ReadCase{"an endless device", "/dev/zero", 1 << 20, "not a regular file"},
                    ReadCase{"a FIFO nobody writes to", "fifo", 1 << 20, "not a regular file"},
                    ReadCase{"a folder", "folder", 1 << 20, "it is a folder"},
                    ReadCase{"a missing file", "/no/such/file", 1 << 20,
                             "No such file or directory"}),
    test::NameFromWhat{});
