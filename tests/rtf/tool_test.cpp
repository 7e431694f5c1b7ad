// The orrery-rtf converter, run as a script would run it.

#include "document_probe.h"

#include "rtf/reader.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

using namespace orrery::rtf;
using namespace orrery::rtf::test;

namespace {

// The -1 stands until a run fills it in; it is none of the exit codes the tests expect.
struct Result {
    int exitCode = -1;
    QString out;
    QString err;
};

// The arguments go to the program directly, without a shell, so spaces or leading dashes in them
// arrive unchanged. The time limit turns a converter that hangs into a failed test. The exit
// status is checked apart from the exit code, because the code means nothing after a crash.
Result runTool(const QStringList& args) {
    QProcess process;
    process.start(QStringLiteral(ORRERY_RTF_TOOL), args);
    EXPECT_TRUE(process.waitForFinished(30000)) << "the converter did not finish";
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// gtest builds a new fixture for each test, so each has an empty folder of its own, which
// QTemporaryDir removes with its contents when the fixture is destroyed.
class Tool : public ::testing::Test {
protected:
    QString path(const char* name) const { return m_dir.filePath(QLatin1String(name)); }
    // The file is closed when the function returns, so its bytes are on hand for a converter
    // started afterwards. A failed ASSERT leaves this helper only; the calling test carries on.
    void write(const char* name, const QByteArray& bytes) const {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // A file that is missing or cannot be opened gives an empty array, the same as an empty file.
    QByteArray contents(const char* name) const {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir m_dir;
};

TEST_F(Tool, WrongArgumentsShowTheUsage) {
    for (const QStringList& args :
         {QStringList{}, QStringList{QStringLiteral("a.rtf")},
          QStringList{QStringLiteral("a.rtf"), QStringLiteral("b.txt"), QStringLiteral("c.txt")}}) {
        const Result r = runTool(args);
        EXPECT_EQ(r.exitCode, 2) << args.join(u' ').toStdString();
        EXPECT_TRUE(r.err.startsWith(u"usage: orrery-rtf IN OUT")) << r.err.toStdString();
    }
    const Result help = runTool({QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.startsWith(u"usage:"));
    // An option the tool does not know is a wrong argument (it was taken for a file of an
    // unknown type, status 1); after "--" a name that begins with '-' is a file.
    for (const QStringList& args :
         {QStringList{QStringLiteral("--verbose"), QStringLiteral("x.txt")},
          QStringList{QStringLiteral("a.rtf"), QStringLiteral("-q"), QStringLiteral("b.txt")}}) {
        const Result r = runTool(args);
        EXPECT_EQ(r.exitCode, 2) << args.join(u' ').toStdString();
        EXPECT_TRUE(r.err.startsWith(u"orrery-rtf: unknown option -")) << r.err.toStdString();
    }
    write("-in.rtf", "{\\rtf1 dashed}");
    const QString before = QDir::currentPath();
    // The input's name must itself begin with a dash, which an absolute path would not, so it is
    // given relative to the folder. The converter inherits the working directory. It is put back
    // before the checks, since the folder goes away with the fixture.
    QDir::setCurrent(m_dir.path());
    const Result dashed =
        runTool({QStringLiteral("--"), QStringLiteral("-in.rtf"), path("out.txt")});
    QDir::setCurrent(before);
    EXPECT_EQ(dashed.exitCode, 0) << dashed.err.toStdString();
    EXPECT_EQ(contents("out.txt"), "dashed\n");
}

// One bad input or output and how the converter must answer. In outName, "OLD" stands for the full
// path of a file that already exists; other names are passed as written. The message need only
// occur somewhere in the error output, so it can leave out the temporary folder's path.
struct FailureCase {
    const char* name;
    const char*
        in; // written into the folder unless null; "/" a folder, "|" a FIFO, "->X" a link to X
    const char* inName;
    const char* outName;
    const char* message;
    int exitCode; // 1: the input is not what its name says; 2: a file cannot be read or written
};
void PrintTo(const FailureCase& c, std::ostream* out) {
    *out << c.name;
}

// The parameter comes from WithParamInterface, as Tool already derives from testing::Test and
// TestWithParam would bring in that base a second time.
class ToolFailure : public Tool, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ToolFailure, ExitsWithAMessageAndLeavesTheOutputAlone) {
    const FailureCase& c = GetParam();
    // Wrapping the pointer in a QByteArray compares the characters; == on the bare pointers would
    // compare addresses. The markers are tried before the last branch, which writes anything else
    // as the file's contents. For a link the target follows the two characters of the arrow, so
    // "->/dev/zero" links to /dev/zero.
    if (c.in && QByteArray(c.in) == "/")
        ASSERT_TRUE(QDir(m_dir.path()).mkdir(QLatin1String(c.inName)));
    else if (c.in && QByteArray(c.in) == "|")
        ASSERT_EQ(mkfifo(QFile::encodeName(path(c.inName)).constData(), 0600), 0);
    else if (c.in && QByteArray(c.in).startsWith("->"))
        ASSERT_TRUE(QFile::link(QString::fromUtf8(c.in + 2), path(c.inName)));
    else if (c.in)
        write(c.inName, c.in);
    write("old.txt", "old contents\n");
    const QString out =
        QString::fromUtf8(c.outName).replace(QStringLiteral("OLD"), path("old.txt"));
    const Result r = runTool({path(c.inName), out});
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
    EXPECT_TRUE(r.err.startsWith(u"orrery-rtf: ")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QLatin1String(c.message))) << r.err.toStdString();
    // Checked in every case, also where the output is another file: a failed run must not have
    // touched or emptied what was there.
    EXPECT_EQ(contents("old.txt"), "old contents\n");
}

// The folder, the FIFO and the device have names ending in .rtf or .txt, so they are not turned
// away for an unknown type and the check on the kind of file has to catch them. The device is
// reached through a link, so that check must look at the link's target.
INSTANTIATE_TEST_SUITE_P(
    Cases, ToolFailure,
    ::testing::Values(
        FailureCase{"UnknownInputType", "x", "in.doc", "OLD", "in.doc: unknown file type", 1},
        FailureCase{"UnknownOutputType", "{\\rtf1 x}", "in.rtf", "out.pdf",
                    "out.pdf: unknown file type", 1},
        FailureCase{"MissingInput", nullptr, "missing.rtf", "OLD",
                    "missing.rtf: No such file or directory", 2},
        FailureCase{"InputIsAFolder", "/", "folder.rtf", "OLD", "folder.rtf is a folder", 2},
        // Neither waits for a writer nor reads a device that never ends.
        FailureCase{"InputIsAFifo", "|", "pipe.txt", "OLD", "pipe.txt is not a regular file", 2},
        FailureCase{"InputIsADevice", "->/dev/zero", "zero.rtf", "OLD",
                    "zero.rtf is not a regular file", 2},
        FailureCase{"NotRtf", "plain words", "in.rtf", "OLD", "not an RTF file", 1},
        FailureCase{"OutputFolderMissing", "{\\rtf1 x}", "in.rtf", "/nonexistent-dir/out.txt",
                    "the folder /nonexistent-dir does not exist", 2}),
    [](const auto& info) { return std::string(info.param.name); });

// A disk that fills up half way through: the converter runs with a file size limit of one block
// (writing past it fails with EFBIG, as a full disk fails with ENOSPC). The old output stays
// whole, no temporary file is left, and the message gives the path and the system's reason.
TEST_F(Tool, AWriteThatFailsHalfWayLeavesTheOldFileWhole) {
    // The input is written by the test itself, before any limit applies. At 64 KiB it is far
    // larger than one block, and dropping the \par words shortens the text only a little, so the
    // output is sure to pass the limit.
    QByteArray big = "{\\rtf1\\ansi ";
    while (big.size() < 64 * 1024)
        big += "words enough to fill more than one block of the limit\\par ";
    big += "}";
    write("in.rtf", big);
    write("out.txt", "old contents\n");
    // With sh -c the first argument after the script becomes $0 and the rest $@, so the converter
    // and the two paths need no quoting inside the script. exec replaces the shell, so the exit
    // code read below is the converter's own.
    QProcess process;
    // An ignored SIGXFSZ stays ignored across exec, so the write fails instead of killing.
    process.start(QStringLiteral("/bin/sh"),
                  {QStringLiteral("-c"),
                   QStringLiteral("trap '' XFSZ; ulimit -f 1; exec \"$0\" \"$@\""),
                   QStringLiteral(ORRERY_RTF_TOOL), path("in.rtf"), path("out.txt")});
    ASSERT_TRUE(process.waitForFinished(30000));
    const QString err = QString::fromUtf8(process.readAllStandardError());
    EXPECT_EQ(process.exitCode(), 2) << err.toStdString();
    EXPECT_EQ(err, QStringLiteral("orrery-rtf: cannot write %1: %2\n")
                       .arg(path("out.txt"), QString::fromLocal8Bit(std::strerror(EFBIG))));
    EXPECT_EQ(contents("out.txt"), "old contents\n");
    // Hidden files are listed too, so a leftover temporary file whose name begins with a dot would
    // be seen.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("in.rtf"), QStringLiteral("out.txt")}));
}

// The output is UTF-8, where é is the bytes C3 A9. The closing \par gives one newline at the end
// and no empty line after it.
TEST_F(Tool, RtfToPlainText) {
    write("in.rtf", R"({\rtf1\ansi caf\'e9\par {\b two}\tab x\par})");
    const Result r = runTool({path("in.rtf"), path("out.txt")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.err, u"");
    EXPECT_EQ(contents("out.txt"), "caf\xc3\xa9\ntwo\tx\n");
}

// The new text is shorter than the old, so writing over the start of the file without cutting it
// would leave a visible tail.
TEST_F(Tool, ReplacesAnExistingOutput) {
    write("in.txt", "new\n");
    write("out.txt", "a much longer old content that must not linger\n");
    EXPECT_EQ(runTool({path("in.txt"), path("out.txt")}).exitCode, 0);
    EXPECT_EQ(contents("out.txt"), "new\n");
}

// Three encodings of the same two lines must give the same document. In the last, E9 and 80 do not
// form valid UTF-8, so they have to be read as Windows-1252, é and €. CR LF counts as one line
// end, and a line end after the last line adds no paragraph.
TEST_F(Tool, PlainTextInUtf8OrWindows1252) {
    // The literal after the byte order mark is split because a hex escape takes in all hex digits
    // that follow: "\xbf" joined to "caf" would run on through c, a and f.
    struct {
        const char* name;
        QByteArray bytes;
    } const inputs[] = {
        {"utf8.txt", "caf\xc3\xa9 \xe2\x82\xac\r\nline two\r\n"},
        {"bom.txt", "\xef\xbb\xbf"
                    "caf\xc3\xa9 \xe2\x82\xac\nline two\n"},
        {"ansi.txt", "caf\xe9 \x80\r\nline two"},
    };
    for (const auto& input : inputs) {
        write(input.name, input.bytes);
        const Result r = runTool({path(input.name), path("out.rtf")});
        ASSERT_EQ(r.exitCode, 0) << input.name << ": " << r.err.toStdString();
        QTextDocument doc;
        EXPECT_TRUE(readRtf(contents("out.rtf"), &doc).clean());
        EXPECT_EQ(doc.toPlainText(), QString::fromUtf16(u"café €\nline two")) << input.name;
    }
}

// The HTML written by the first run is the input of the second, so whatever is checked at the end
// has survived both directions. \fs28 is in half points and must come back as 14.
TEST_F(Tool, HtmlBothWays) {
    write("in.rtf", R"({\rtf1{\fonttbl{\f0 Arial;}}\pard\qc\f0\fs28 {\b bold} {\i it}\par})");
    Result r = runTool({path("in.rtf"), path("mid.html")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(contents("mid.html").contains("<html"));
    r = runTool({path("mid.html"), path("out.rtf")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QTextDocument doc;
    readRtf(contents("out.rtf"), &doc);
    EXPECT_EQ(doc.toPlainText(), u"bold it");
    const TextRun bold = runWith(doc, QStringLiteral("bold"));
    EXPECT_TRUE(bold.bold);
    EXPECT_EQ(bold.family, u"Arial");
    EXPECT_EQ(bold.points, 14);
    EXPECT_TRUE(runWith(doc, QStringLiteral("it")).italic);
    EXPECT_EQ(paragraphs(doc).at(0).alignment, Qt::AlignHCenter);
}

TEST_F(Tool, ExtensionsIgnoreCase) {
    write("IN.RTF", "{\\rtf1 upper}");
    EXPECT_EQ(runTool({path("IN.RTF"), path("OUT.TXT")}).exitCode, 0);
    EXPECT_EQ(contents("OUT.TXT"), "upper\n");
}

// Both the bold group and the document group are still open when the file ends. The text read so
// far is kept and written, and the damage shows as a warning only: the exit code stays 0.
TEST_F(Tool, DamagedRtfConvertsWithAWarning) {
    write("cut.rtf", "{\\rtf1 {\\b kept text");
    const Result r = runTool({path("cut.rtf"), path("out.txt")});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.err.contains(u"warning: ")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(u"cut short")) << r.err.toStdString();
    EXPECT_EQ(contents("out.txt"), "kept text\n");
}

} // namespace
