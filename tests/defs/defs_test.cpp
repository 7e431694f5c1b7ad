// The stored definitions of the demo and of the Customise dialog, and orrery-defs: sizes,
// contents, dump and build to the byte, checking of JSON input, and the tool's exit status.

#include "definitions_json.h"

#include "layout/layouts.h"
#include "model/catalogue.h"
#include "model/toolbars.h"
#include "paint/painter.h"
#include "platform/ansi.h"
#include "platform/canvas.h"
#include "platform/colours.h"
#include "platform/stream.h"
#include "window/shared_state.h"
#include "window/toolbar_window.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>

#include <functional>
#include <memory>
#include <random>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

using namespace orrery;

namespace {

// Turns JSON into binary definition streams and back, and compares the results to the byte, so
// that a field lost or changed on the way shows up. BuildStream makes a stream, ReadDefinitions
// reads one with a canvas to measure on, and DumpJson writes JSON that BuildStream must accept
// again. A stream is a catalogue section followed by a toolbar section, each closed by "!!!", and
// many cases cut or damage it at positions found by reading the first section. The later cases run
// the built tool as a child process and check its exit status, messages, memory and pictures.
const QString kSources = QStringLiteral(ORRERY_DATA_DIR "/definitions");

// Made on the first call and shared afterwards. A font needs the application object, which does
// not exist yet while global variables are set up.
const Canvas& canvas() {
    static const Canvas c(QFont(QStringLiteral("Sans"), 9));
    return c;
}

// Uses EXPECT because a function that returns a value cannot use ASSERT. A file that does not open
// is recorded as a failure and gives empty bytes.
QByteArray FileBytes(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// Glyph files named in a source are looked up from the definitions folder passed along. Warnings
// count as failures here, so the stored sources must build without one.
QByteArray BuildSource(const QString& name) {
    const auto built = defs::BuildStream(FileBytes(kSources + QLatin1Char('/') + name), kSources);
    EXPECT_TRUE(built.errors.isEmpty()) << built.errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(built.warnings.isEmpty()) << built.warnings.join(QLatin1Char('\n')).toStdString();
    return built.stream;
}

// From stream to definitions to JSON and back to a stream. The base folder is empty because a dump
// carries the bytes of its glyphs and names no file. Warnings of the read are left to the caller,
// since one case expects one.
QByteArray RoundTrip(const QByteArray& stream, defs::Section section) {
    const auto read = defs::ReadDefinitions(stream, section, canvas());
    EXPECT_TRUE(read.error.isEmpty()) << read.error.toStdString();
    const auto built = defs::BuildStream(defs::DumpJson(read), QString());
    EXPECT_TRUE(built.errors.isEmpty()) << built.errors.join(QLatin1Char('\n')).toStdString();
    return built.stream;
}

// --- The stored definitions ---------------------------------------------------------------

TEST(StoredDefinitions, HaveTheSizesOfTheFormat) {
    const QByteArray editor = BuildSource(QStringLiteral("editor.json"));
    EXPECT_EQ(editor.size(), 40667);
    MemoryStream stream(editor);
    tbCategories catalogue;
    catalogue.LoadFromFile(&stream);
    // LoadFromFile stops behind the catalogue's end tag, so the position is the length of that
    // section: 38246 of 40667 bytes, which leaves 2421 for the toolbars.
    EXPECT_EQ(stream.Position(), 38246);
    EXPECT_EQ(BuildSource(QStringLiteral("customise.json")).size(), 12061);
}

TEST(StoredDefinitions, TheBuildMakesTheSameBlobs) {
    // The blobs made during the build are compared with streams made here from the same sources,
    // so neither a stale blob nor a build step that differs from the library goes unnoticed.
    EXPECT_EQ(FileBytes(QStringLiteral(ORRERY_EDITOR_BLOB)),
              BuildSource(QStringLiteral("editor.json")));
    EXPECT_EQ(FileBytes(QStringLiteral(ORRERY_CUSTOMISE_BLOB)),
              BuildSource(QStringLiteral("customise.json")));
}

QStringList ToolbarNames(const tbToolbars& toolbars) {
    QStringList names;
    for (const tbToolbar* t : toolbars)
        names << t->Name;
    return names;
}

// Reads a manager's whole blob the way the manager does; returns where the reading stopped.
qint64 ReadWhole(const QByteArray& blob, tbCategories& catalogue, tbToolbars& toolbars) {
    MemoryStream stream(blob);
    // The catalogue has to come first, both because it stands first in the stream and because
    // toolbar entries are stored as captions and need commands to match. The toolbars must have
    // been made with this same catalogue.
    catalogue.ReadData(&stream);
    toolbars.ReadData(canvas(), &stream);
    return stream.Position();
}

TEST(StoredDefinitions, TheDemoBlobReadsToTheEnd) {
    const QByteArray blob = FileBytes(QStringLiteral(ORRERY_EDITOR_BLOB));
    tbCategories catalogue;
    tbToolbars toolbars(&catalogue);
    // Ending exactly at the blob's size means that no byte was left over and that both sections
    // were recognised to their end tags.
    EXPECT_EQ(ReadWhole(blob, catalogue, toolbars), blob.size());
    EXPECT_EQ(catalogue.Count(), 7);
    EXPECT_EQ(catalogue.CommandCount(), 30);
    int glyphs = 0, readOnly = 0;
    for (const tbCategory* category : catalogue)
        for (const tbCommand* c : *category) {
            // The bitmap object is there for commands without a picture too, and HasGlyph tells
            // them apart. Those with a picture have it as a strip 32 wide, two squares of 16 side
            // by side.
            if (c->bmap->HasGlyph()) {
                ++glyphs;
                EXPECT_EQ(c->bmap->Width(), 32);
                EXPECT_EQ(c->bmap->Height(), 16);
            }
            // Adds 1 for true and 0 for false, which counts the read-only commands.
            readOnly += c->ReadOnly;
        }
    EXPECT_EQ(glyphs, 19);
    EXPECT_EQ(readOnly, 1);
    EXPECT_EQ(ToolbarNames(toolbars),
              (QStringList{"Menu Bar", "File Menu", "Edit Menu", "Formatting", "View Menu",
                           "Help Menu", "Test 1", "Test 2", "Test Menu", "File"}));
    const tbToolbar& menuBar = *toolbars[0];
    EXPECT_TRUE(menuBar.IsMainMenu);
    ASSERT_EQ(menuBar.Groups->Count(), 1);
    EXPECT_EQ(menuBar.Groups->Items(0)->Count(), 5);
    for (const tbToolbar* t : toolbars) {
        EXPECT_EQ(t->DockIndex, 0) << t->Name.toStdString(); // all stored floating
        EXPECT_TRUE(t->Layouts) << t->Name.toStdString();
        // Every entry found its command.
        int entries = 0;
        // Counts over all the groups, since a single group could be empty without the toolbar
        // being so.
        for (const tbGroup* g : *t->Groups)
            entries += g->Count();
        EXPECT_GT(entries, 0) << t->Name.toStdString();
    }
    EXPECT_EQ(toolbars[3]->Groups->CommandCount(), 9); // Formatting
}

TEST(StoredDefinitions, TheDialogBlobReadsToTheEnd) {
    const QByteArray blob = FileBytes(QStringLiteral(ORRERY_CUSTOMISE_BLOB));
    tbCategories catalogue;
    tbToolbars toolbars(&catalogue);
    EXPECT_EQ(ReadWhole(blob, catalogue, toolbars), blob.size());
    EXPECT_EQ(catalogue.Count(), 3);
    EXPECT_EQ(catalogue.CommandCount(), 30);
    EXPECT_EQ(ToolbarNames(toolbars),
              (QStringList{"Command Properties", "Category Properties", "Toolbar Properties"}));
    // The property toolbars are stored as hidden menus with a title. The dialog depends on that:
    // in application mode they never appear.
    for (const tbToolbar* t : toolbars) {
        EXPECT_TRUE(t->IsMenu);
        EXPECT_FALSE(t->Visible);
        EXPECT_EQ(t->CaptionStyle, 2);
    }
    EXPECT_EQ(toolbars[0]->Groups->CommandCount(), 15);
}

// --- Dump and build -------------------------------------------------------------------------

// The sources name glyph files; a dump carries the files' bytes. Otherwise they are the same.
QJsonValue WithGlyphBytes(const QJsonValue& value) {
    // Arrays and objects are walked recursively and rebuilt; texts, numbers and flags come back as
    // they are. JSON values are copies, so the caller's document is not changed.
    if (value.isArray()) {
        QJsonArray out;
        for (const QJsonValue& v : value.toArray())
            out.append(WithGlyphBytes(v));
        return out;
    }
    if (!value.isObject())
        return value;
    QJsonObject out = value.toObject();
    // An object with a "file" key is a glyph. The key is swapped for "bmp" with the file's content
    // in base64, while any width and height beside it stay, and nothing below it needs a further
    // walk.
    if (out.contains(QLatin1String("file"))) {
        const QByteArray bytes =
            FileBytes(kSources + QLatin1Char('/') + out.value(QLatin1String("file")).toString());
        out.remove(QLatin1String("file"));
        out.insert(QLatin1String("bmp"), QString::fromLatin1(bytes.toBase64()));
        return out;
    }
    // Assigning through the iterator replaces the value and leaves the key alone, so the loop
    // stays valid while the object changes.
    for (auto it = out.begin(); it != out.end(); ++it)
        *it = WithGlyphBytes(*it);
    return out;
}

TEST(Dump, OfTheBuiltBlobsIsTheirSource) {
    for (const char* name : {"editor", "customise"}) {
        const QString source = kSources + QStringLiteral("/%1.json").arg(QLatin1String(name));
        const QByteArray blob = BuildSource(QStringLiteral("%1.json").arg(QLatin1String(name)));
        // Read warnings must be empty too: for the stored blobs each toolbar entry finds its
        // command.
        const auto read = defs::ReadDefinitions(blob, defs::Section::Both, canvas());
        EXPECT_TRUE(read.error.isEmpty());
        EXPECT_TRUE(read.warnings.isEmpty());
        QJsonParseError error;
        const QJsonDocument dumped = QJsonDocument::fromJson(defs::DumpJson(read), &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
        const QJsonDocument expected = QJsonDocument::fromJson(FileBytes(source));
        // Parsed objects are compared and not the text, so spacing and the order of keys do not
        // count, while a missing or additional key does.
        EXPECT_EQ(dumped.object(), WithGlyphBytes(expected.object()).toObject()) << name;
    }
}

TEST(Dump, ThenBuildGivesTheSameBytes) {
    for (const QString& blob :
         {QStringLiteral(ORRERY_EDITOR_BLOB), QStringLiteral(ORRERY_CUSTOMISE_BLOB)}) {
        const QByteArray bytes = FileBytes(blob);
        EXPECT_EQ(RoundTrip(bytes, defs::Section::Both), bytes) << blob.toStdString();
        // Each section on its own: a catalogue stream, and a toolbar file.
        MemoryStream stream(bytes);
        tbCategories catalogue;
        catalogue.LoadFromFile(&stream);
        const QByteArray catalogueSection = bytes.left(stream.Position());
        const QByteArray toolbarFile = bytes.mid(stream.Position());
        EXPECT_EQ(RoundTrip(catalogueSection, defs::Section::Catalogue), catalogueSection);
        EXPECT_EQ(RoundTrip(toolbarFile, defs::Section::Toolbars), toolbarFile);
    }
}

// Definitions the kit can write that the demo's do not show: every flag, texts at and past
// their widths, Windows-1252 letters and the bytes it leaves undefined, quotes and control
// characters, a square glyph and a paletted one, an empty group, entries that name nothing,
// a dock number not yet applied.
QByteArray Awkward() {
    // The catalogue comes first because the toolbar groups further down refer to its commands.
    tbCategories catalogue;
    auto* hidden = new tbCategory;
    // The accented letter and the euro sign have Windows-1252 codes. U+0081 stands for a byte that
    // the code page leaves undefined, and the quotes and the backslash need escaping in JSON.
    hidden->Name = QStringLiteral(u"Caf\u00e9 \u20ac \u0081 \"quoted\" back\\slash");
    hidden->Hidden = true;
    catalogue.Add(hidden);
    tbCommand* c = hidden->AddCommand();
    c->IsEdit = true;
    c->DropDownArrow = true;
    c->ShowCaption = false;
    c->ReadOnly = true;
    c->Toggle = c->DropDownOnEdit = c->Down = true;
    // The largest width the 16-bit field can hold.
    c->EditWidth = 65535;
    c->Name = QStringLiteral("A name of forty characters, which is cut");
    c->Caption = QStringLiteral("Tab\there, line\nthere");
    c->GroupName = QStringLiteral("group");
    c->EditText = QString(70, QLatin1Char('x'));
    c->SubToolbar = QStringLiteral("Sub");
    c->Hint = QStringLiteral(u"\u00bfQu\u00e9?");
    c->ShortCut = TShortCut(scShift | scCtrl | vk::F12);
    Bitmap square(16, 16, qRgb(192, 192, 192));
    square.SetPixel(3, 3, qRgb(0, 0, 0));
    c->bmap = std::make_unique<TBm>(square);
    tbCommand* d = hidden->AddCommand();
    d->Caption = QStringLiteral("Paletted");
    // A 4 × 2 glyph of 8 bits a pixel with a two-colour palette, written by hand.
    QByteArray bmp;
    // Appends the lowest n bytes of v, least significant first, which is the byte order of a BMP
    // file: le(40, 4) gives 28 00 00 00 in hex.
    auto le = [&](quint32 v, int n) {
        for (int i = 0; i < n; ++i)
            bmp.append(char((v >> (8 * i)) & 0xFF));
    };
    bmp.append("BM");
    // The file size is the sum of its parts: 14 bytes of file header, 40 of picture header, 8 for
    // two palette entries of 4 bytes, and 8 pixels of one byte, 70 in all.
    le(14 + 40 + 8 + 8, 4);
    le(0, 4);
    // Where the pixels begin: behind both headers and the palette, at byte 62.
    le(14 + 40 + 8, 4);
    le(40, 4);
    le(4, 4);
    le(2, 4);
    le(1, 2);
    le(8, 2);
    le(0, 4);
    le(8, 4);
    le(0, 4);
    le(0, 4);
    le(2, 4);
    le(0, 4);
    le(0x00C0C0C0, 4);
    le(0x00000080, 4);
    // One byte a pixel, alternating between the two palette entries. A row of four pixels is
    // already a multiple of four bytes, so it needs no padding.
    bmp.append(QByteArray::fromHex("0001000100010001"));
    d->bmap = std::make_unique<TBm>(Bitmap::DecodeBmp(bmp));
    catalogue.Add(new tbCategory); // an empty, unnamed category

    tbToolbars toolbars(&catalogue);
    auto* t = new tbToolbar;
    t->Name = QStringLiteral("A toolbar name past the width");
    t->IsMenu = true;
    t->CaptionStyle = 1;
    t->Visible = true;
    // A negative position and the smallest 32-bit number: the stream and the JSON both have to
    // keep the sign and the whole range.
    t->Left = -1;
    t->Top = std::numeric_limits<std::int32_t>::min();
    t->AuxFlag = false;
    t->DockIndex = 5;
    t->IsMainMenu = true;
    t->UserCannotClose = true;
    auto* g = new tbGroup;
    // The first command is entered twice in one group, so a reader or a dump that merged equal
    // entries would change the bytes.
    g->Add(c);
    g->Add(d);
    g->Add(c);
    t->Groups->Add(g);
    // A group without entries has to survive as well, and so does the toolbar without a name added
    // below.
    t->Groups->Add(new tbGroup);
    toolbars.Add(t);
    toolbars.Add(new tbToolbar);

    MemoryStream stream;
    catalogue.WriteData(stream);
    toolbars.WriteData(stream);
    // Entries that name no command, as a blob whose captions changed since holds them.
    QByteArray bytes = stream.Data();
    // The end tag of the toolbar section is taken off, a group is appended to the last toolbar by
    // hand and the tag is put back. An entry is "Cmd" and a caption of 30 bytes, so the 13 letters
    // are followed by 17 zero bytes.
    bytes.chop(3);
    bytes += "Grp";
    bytes += "Cmd" + QByteArray("Renamed since") + QByteArray(30 - 13, '\0');
    bytes += "!!!";
    return bytes;
}

TEST(Dump, ThenBuildGivesTheSameBytesForWhatTheKitCanWrite) {
    const QByteArray bytes = Awkward();
    const auto read = defs::ReadDefinitions(bytes, defs::Section::Both, canvas());
    EXPECT_TRUE(read.error.isEmpty());
    // The entries the kit drops are kept in the dump, and named.
    EXPECT_EQ(read.warnings.size(), 1);
    EXPECT_TRUE(read.warnings.value(0).contains(QLatin1String("Renamed since")));
    // Equal bytes show that the entry without a command is not just reported but also written back
    // in its place.
    EXPECT_EQ(RoundTrip(bytes, defs::Section::Both), bytes);
}

TEST(Dump, ThenBuildGivesTheSameBytesForRandomDefinitions) {
    // The fixed seed gives the same sequence on each run, so a failing round can be repeated. The
    // number of the round is printed with the failure.
    std::mt19937 random(77);
    // A text of 0 up to maxLength letters. The callers ask for up to 35 or 70, more than the
    // stored fields take, so cut texts turn up as well as short and empty ones.
    auto text = [&](int maxLength) {
        QString s;
        for (int i = int(random() % unsigned(maxLength + 1)); i > 0; --i)
            s += QChar(char16_t(0x20 + random() % 0xE0)); // Latin-1 letters, some C1 controls
        // Characters that have no byte in Windows-1252 are replaced, because the build refuses a
        // text the code page cannot hold.
        for (QChar& ch : s)
            if (AnsiFromChar(ch.unicode()) < 0)
                ch = QLatin1Char('?');
        return s;
    };
    for (int round = 0; round < 20; ++round) {
        tbCategories catalogue;
        std::vector<tbCommand*> commands;
        // Counts down to 0 inclusive, which gives one to four categories. The loop over the
        // commands stops above 0, so a category can stay empty.
        for (int i = int(random() % 4); i >= 0; --i) {
            auto* category = new tbCategory;
            category->Name = text(35);
            category->Hidden = random() % 2;
            catalogue.Add(category);
            for (int j = int(random() % 6); j > 0; --j) {
                tbCommand* c = category->AddCommand();
                c->IsEdit = random() % 2;
                c->DropDownArrow = random() % 2;
                c->ShowCaption = random() % 2;
                c->ReadOnly = random() % 2;
                c->Toggle = random() % 2;
                c->Down = random() % 2;
                // Goes past 65535 on purpose. The written stream is the starting point of the
                // comparison, so what matters is that the stored 16 bits stay the same.
                c->EditWidth = int(random() % 70000);
                c->Name = text(35);
                c->Caption = text(35);
                c->Hint = text(35);
                c->EditText = text(70);
                // Any bit pattern, including values that name no key, so the dump must be able to
                // express a shortcut for which there is no text.
                c->ShortCut = TShortCut(random());
                if (random() % 3 == 0)
                    c->bmap = std::make_unique<TBm>(32, 16, qRgb(int(random() % 256), 0, 0));
                commands.push_back(c);
            }
        }
        tbToolbars toolbars(&catalogue);
        for (int i = int(random() % 4); i > 0; --i) {
            auto* t = new tbToolbar;
            t->Name = text(35);
            t->IsMenu = random() % 2;
            t->IsMainMenu = random() % 2;
            t->CaptionStyle = int(random() % 3);
            t->Visible = random() % 2;
            // The conversion to a signed number makes about half of the positions negative.
            t->Left = int(random());
            t->Top = int(random());
            t->DockIndex = int(random() % 3);
            // All categories may have come out empty. Without the second condition the remainder
            // below would divide by zero.
            for (int g = int(random() % 4); g > 0 && !commands.empty(); --g) {
                auto* group = new tbGroup;
                // One to five entries drawn from all the commands, so repetitions occur, and so do
                // entries with equal or empty captions.
                for (int e = 1 + int(random() % 5); e > 0; --e)
                    group->Add(commands[random() % commands.size()]);
                t->Groups->Add(group);
            }
            toolbars.Add(t);
        }
        MemoryStream stream;
        catalogue.WriteData(stream);
        toolbars.WriteData(stream);
        EXPECT_EQ(RoundTrip(stream.Data(), defs::Section::Both), stream.Data()) << round;
    }
}

TEST(Dump, ShowsWhatWasReadBeforeDamage) {
    QByteArray blob = FileBytes(QStringLiteral(ORRERY_EDITOR_BLOB));
    // The first category's tag stands at the start, so a search for "Cat" from byte 100 passes it
    // by. The first "BM" behind the tag found is the signature of a glyph.
    const int glyph = int(blob.indexOf("BM", blob.indexOf("Cat", 100)));
    ASSERT_GT(glyph, 0);
    // One letter of the signature is enough: the bytes are no longer a BMP, while the length of
    // the stream stays as it was.
    blob[glyph] = 'X';
    const auto read = defs::ReadDefinitions(blob, defs::Section::Both, canvas());
    EXPECT_FALSE(read.error.isEmpty());
    EXPECT_TRUE(read.error.startsWith(QLatin1String("reading stopped at byte")));
    // The categories complete before the damaged glyph; no toolbars.
    EXPECT_EQ(read.categories->Count(), 1);
    EXPECT_EQ(read.toolbars->Count(), 0);
    // What was read still makes valid JSON, so a damaged stream can be looked into up to the
    // damage.
    const QJsonDocument dumped = QJsonDocument::fromJson(defs::DumpJson(read));
    EXPECT_EQ(dumped.object().value(QLatin1String("categories")).toArray().size(), 1);
}

TEST(Dump, WarnsOfBytesLeftUnread) {
    // Six exclamation marks are the end tags of two empty sections. The stream is complete at byte
    // 6, and the 8 letters after it are reported as a warning, not as an error.
    const QByteArray bytes = QByteArray("!!!!!!") + "trailing";
    const auto read = defs::ReadDefinitions(bytes, defs::Section::Both, canvas());
    EXPECT_TRUE(read.error.isEmpty());
    ASSERT_EQ(read.warnings.size(), 1);
    EXPECT_TRUE(read.warnings[0].contains(QLatin1String("8 bytes from byte 6")));
    EXPECT_EQ(defs::DumpJson(read),
              QByteArray("{\n  \"categories\": [],\n  \"toolbars\": []\n}\n"));
}

// How a stream ends decides whether it was read whole: at the end tag of its last section. A
// stream cut short, or none at all, is an error that says so, and what was read is kept.
struct EndCase {
    const char* what;
    defs::Section section;
    // The stream, made from the demo's blob.
    std::function<QByteArray(const QByteArray& blob, qsizetype catalogueEnd)> make;
    const char* error; // empty: read whole
    int toolbars;
};

class DumpEnds : public testing::TestWithParam<EndCase> {};

// Where the n-th toolbar record of the blob begins (0-based), after the catalogue.
qsizetype ToolbarRecord(const QByteArray& blob, qsizetype catalogueEnd, int n) {
    qsizetype at = catalogueEnd;
    // The first search starts at the catalogue's end itself, since a record may begin right there;
    // later ones start one byte further on, or they would find the same tag again. The result is
    // -1 when there are not that many.
    for (int i = 0; i <= n && at >= 0; ++i)
        at = blob.indexOf("Tbr", i == 0 ? at : at + 1);
    return at;
}

TEST_P(DumpEnds, SayWhetherTheStreamWasWhole) {
    const EndCase& c = GetParam();
    const QByteArray blob = FileBytes(QStringLiteral(ORRERY_EDITOR_BLOB));
    MemoryStream catalogue(blob);
    tbCategories categories;
    categories.LoadFromFile(&catalogue);
    // The cases cut relative to this position, some of them three bytes before it, so it is first
    // made certain that it lies right behind the end tag.
    ASSERT_EQ(blob.mid(catalogue.Position() - 3, 3), QByteArray("!!!"));
    const QByteArray bytes = c.make(blob, catalogue.Position());
    const auto read = defs::ReadDefinitions(bytes, c.section, canvas());
    // An empty text stands for a stream that must be read without an error.
    if (*c.error) {
        EXPECT_TRUE(read.error.contains(QString::fromUtf8(c.error))) << read.error.toStdString();
    } else {
        EXPECT_TRUE(read.error.isEmpty()) << read.error.toStdString();
    }
    // For a catalogue read alone there are no toolbars to count.
    if (c.section != defs::Section::Catalogue) {
        EXPECT_EQ(read.toolbars->Count(), c.toolbars);
    }
}

// The number is that of the toolbars complete before the fault. Cutting at record 3, counted from
// 0, leaves three, while losing just the end tag leaves all ten. Where the wrong section was asked
// for, the message names the option that fits.
INSTANTIATE_TEST_SUITE_P(
    Cases, DumpEnds,
    testing::Values(
        EndCase{"whole", defs::Section::Both, [](const QByteArray& b, qsizetype) { return b; }, "",
                10},
        EndCase{"cut in the toolbar section", defs::Section::Both,
                [](const QByteArray& b, qsizetype end) { return b.left(ToolbarRecord(b, end, 3)); },
                "the data ends at byte", 3},
        EndCase{"without its last end tag", defs::Section::Both,
                [](const QByteArray& b, qsizetype) { return b.chopped(3); },
                "before the end tag (\"!!!\") of the toolbar section: the stream was cut short",
                10},
        EndCase{"cut in the catalogue", defs::Section::Both,
                [](const QByteArray& b, qsizetype end) {
                    // The search begins halfway through the catalogue, so the cut falls well
                    // inside it. The offset of 5 passes the three letters of the tag and two bytes
                    // of key, so the stream ends cleanly between two records.
                    return b.left(b.indexOf("Hky", end / 2) + 5); // after a shortcut record
                },
                "of the catalogue section: the stream was cut short", 0},
        EndCase{"empty", defs::Section::Both,
                [](const QByteArray&, qsizetype) { return QByteArray(); },
                "the data ends at byte 0 before the end tag", 0},
        EndCase{
            "not a stream", defs::Section::Both,
            [](const QByteArray&, qsizetype) { return QByteArray("Some text, no definitions.\n"); },
            "byte 0 begins with \"Som\", which is no record of the catalogue section: this "
            "is not a definitions stream",
            0},
        EndCase{"a foreign record among the toolbars", defs::Section::Both,
                [](const QByteArray& b, qsizetype end) {
                    // The third toolbar's tag is overwritten in a copy, with the same length, so
                    // the two toolbars before it are read and the rest is not.
                    QByteArray damaged = b;
                    damaged.replace(ToolbarRecord(b, end, 2), 3, "Zzz");
                    return damaged;
                },
                "begins with \"Zzz\", which is no record of the toolbar section, before the "
                "section's end tag",
                2},
        EndCase{"a toolbar file read as both", defs::Section::Both,
                [](const QByteArray& b, qsizetype end) { return b.mid(end); },
                "a toolbar file is read with --section toolbars", 10},
        EndCase{"a whole stream read as toolbars", defs::Section::Toolbars,
                [](const QByteArray& b, qsizetype) { return b; },
                "begins with a catalogue record (\"Cat\"), not with a toolbar: a whole stream "
                "is read with --section both",
                0},
        EndCase{"a toolbar file", defs::Section::Toolbars,
                [](const QByteArray& b, qsizetype end) { return b.mid(end); }, "", 10},
        EndCase{"a toolbar file cut short", defs::Section::Toolbars,
                [](const QByteArray& b, qsizetype end) { return b.mid(end).chopped(1); },
                "of the toolbar section: the stream was cut short", 10},
        EndCase{"a catalogue stream read as both", defs::Section::Both,
                [](const QByteArray& b, qsizetype end) { return b.left(end); },
                "a catalogue stream is read with --section catalogue", 0},
        EndCase{"junk after the catalogue", defs::Section::Both,
                [](const QByteArray& b, qsizetype end) { return b.left(end) + "junk"; },
                "begins with \"jun\", which is no record of the toolbar section, before", 0},
        EndCase{"a catalogue stream", defs::Section::Catalogue,
                [](const QByteArray& b, qsizetype end) { return b.left(end); }, "", 0},
        EndCase{"a catalogue stream without its end tag", defs::Section::Catalogue,
                [](const QByteArray& b, qsizetype end) { return b.left(end - 3); },
                "of the catalogue section: the stream was cut short", 0}),
    test::NameFromWhat{});

// JSON with one fault and a part of the message it must cause. Most of the parts contain the path
// to the faulty value, with list positions counted from 0.
struct BadInput {
    const char* what;
    const char* json;
    const char* error;
};

class BuildChecks : public testing::TestWithParam<BadInput> {};

TEST_P(BuildChecks, RefusesWrongInputAndSaysWhere) {
    const BadInput& c = GetParam();
    const auto built = defs::BuildStream(QByteArray(c.json), kSources);
    ASSERT_FALSE(built.errors.isEmpty()) << c.what;
    // With an error there is no stream at all, so a caller cannot store half of one by accident.
    EXPECT_TRUE(built.stream.isEmpty());
    EXPECT_TRUE(built.errors.join(QLatin1Char('\n')).contains(QString::fromUtf8(c.error)))
        << built.errors.join(QLatin1Char('\n')).toStdString();
}

// The cases run from the text itself over the shape of the document to single values: 70000
// exceeds the 16-bit width, a fraction is no position, and a glyph stated as 16 × 16 does not fit
// a file of 32 × 16.
INSTANTIATE_TEST_SUITE_P(
    Cases, BuildChecks,
    testing::Values(
        BadInput{"not JSON", "{\n \"toolbars\": [\n  {,\n", "line 3, column"},
        BadInput{"not an object", "[1]", "must be a JSON object"},
        BadInput{"nothing", "{}", "nothing to build"},
        BadInput{"misspelt key", R"({"toolbars": [{"Nmae": "x"}]})",
                 "toolbars[0]: unknown key \"Nmae\""},
        BadInput{"wrong type", R"({"categories": [{"name": 3}]})",
                 "categories[0].name: must be a text"},
        BadInput{"width out of range",
                 R"({"categories": [{"name": "c", "commands": [{"EditWidth": 70000}]}]})",
                 "categories[0].commands[0].EditWidth: must be from 0 to 65535"},
        BadInput{"fraction", R"({"toolbars": [{"Left": 1.5}]})",
                 "toolbars[0].Left: must be a whole number"},
        BadInput{"letter outside Windows-1252", R"({"toolbars": [{"Name": "Ω"}]})",
                 "Windows-1252 cannot hold"},
        BadInput{"NUL in a text", R"({"toolbars": [{"Name": "a\u0000b"}]})", "NUL"},
        BadInput{"bad shortcut text",
                 R"({"categories": [{"name": "c", "commands": [{"ShortCut": "Ctrl+Banana"}]}]})",
                 "names no shortcut"},
        BadInput{
            "missing glyph file",
            R"({"categories": [{"name": "c", "commands": [{"glyph": {"file": "none.bmp"}}]}]})",
            "glyph.file: cannot read \""},
        BadInput{"glyph not as stated",
                 R"({"categories": [{"name": "c", "commands": [{"glyph": {"width": 16,
                     "height": 16, "file": "glyphs/bold.bmp"}}]}]})",
                 "the BMP is 32×16, not 16×16"},
        BadInput{"glyph not a BMP",
                 R"({"categories": [{"name": "c", "commands": [{"glyph": {"bmp": "aGVsbG8="}}]}]})",
                 "Invalid bitmap"},
        BadInput{"group not a list", R"({"toolbars": [{"groups": ["&File"]}]})",
                 "toolbars[0].groups[0]: must be a list of captions"}),
    test::NameFromWhat{});

// A glyph "file" is read only when it is a plain file no larger than a glyph can be, and its
// glyph must be within the kit's size bound; the error names the file.
TEST(Build, ReadsOnlyPlainGlyphFilesWithinTheBounds) {
    QTemporaryDir dir;
    // Writes one file into the temporary folder, which serves as the base folder for the glyph
    // names below.
    auto put = [&](const char* name, const QByteArray& bytes) {
        QFile file(dir.filePath(QString::fromUtf8(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    put("ok.bmp", Bitmap(32, 16).EncodeBmp());
    // A valid BMP just two pixels too wide, so it passes the check of the file's size and fails
    // the one of the picture's.
    put("too-wide.bmp", Bitmap(kMaxGlyphWidth + 2, 16).EncodeBmp());
    // Two megabytes of zeros behind the signature. The message speaks of the file's size, not of a
    // bad bitmap, so the size is judged before the content.
    put("huge.bmp", QByteArray("BM") + QByteArray(2 << 20, '\0'));
    // Opening a pipe for reading waits until someone writes to it, so the kind of file has to be
    // known before it is opened normally, or the build would hang.
    ASSERT_EQ(mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("fifo"))).constData(), 0600), 0);
    struct Case {
        const char* file;
        const char* error; // empty: built
    };
    // An absolute name such as /dev/zero is taken as it is and not looked up in the base folder.
    // Reading that device would never come to an end.
    for (const Case& c : {Case{"ok.bmp", ""}, Case{"too-wide.bmp", "a glyph is at most 512 × 256"},
                          Case{"huge.bmp", "huge.bmp\": larger than 1048576 bytes"},
                          Case{"fifo", "fifo\": not a regular file"},
                          Case{"/dev/zero", "cannot read \"/dev/zero\": not a regular file"},
                          Case{".", "it is a folder"}}) {
        // The file name is pasted into the JSON as it stands, which works because none of the
        // names needs escaping.
        const QByteArray json = QByteArray(R"({"categories": [{"name": "c", "commands": [
            {"Caption": "A", "glyph": {"file": ")") +
                                c.file + R"("}}]}]})";
        const auto built = defs::BuildStream(json, dir.path());
        const QString errors = built.errors.join(QLatin1Char('\n'));
        if (!*c.error) {
            EXPECT_TRUE(errors.isEmpty()) << errors.toStdString();
            continue;
        }
        // The message starts with the path of the glyph, so that in a long source the command
        // concerned can be found.
        EXPECT_TRUE(errors.startsWith(QLatin1String("categories[0].commands[0].glyph")))
            << errors.toStdString();
        EXPECT_TRUE(errors.contains(QString::fromUtf8(c.error))) << errors.toStdString();
    }
}

TEST(Build, WarnsOfWhatWillNotSurvive) {
    const auto built = defs::BuildStream(
        QByteArray(R"({"categories": [{"name": "c", "commands": [{"Caption": "Bold"}]}],
                       "toolbars": [{"Name": "A name longer than twenty-nine letters",
                                     "CaptionStyle": 0, "Visible": true,
                                     "groups": [["Bold", "Italic"]]}]})"),
        QString());
    // The build succeeds in spite of all three: a name cut to its 29 letters, a toolbar with
    // caption style 0 that asks to be visible, and an entry without a command.
    EXPECT_TRUE(built.errors.isEmpty());
    const QString warnings = built.warnings.join(QLatin1Char('\n'));
    EXPECT_TRUE(
        warnings.contains(QLatin1String("only \"A name longer than twenty-nin\" is stored")))
        << warnings.toStdString();
    EXPECT_TRUE(warnings.contains(QLatin1String("stored hidden")));
    EXPECT_TRUE(warnings.contains(QLatin1String("\"Italic\" names no command")));
    // The exact number makes sure that nothing else is warned about, for instance the keys left
    // out.
    EXPECT_EQ(built.warnings.size(), 3);
    // Defaults fill what is left out, and a shortcut may be given as text.
    const auto minimal = defs::BuildStream(
        QByteArray(R"({"categories": [{"name": "c", "commands": [{"ShortCut": "Ctrl+N"}]}]})"),
        QString());
    ASSERT_TRUE(minimal.errors.isEmpty());
    MemoryStream stream(minimal.stream);
    tbCategories catalogue;
    catalogue.LoadFromFile(&stream);
    ASSERT_EQ(catalogue.CommandCount(), 1);
    // "Ctrl+N" became the control flag with the letter's code. Width 100 and the shown caption
    // were not in the JSON and come from the defaults.
    const tbCommand& c = *catalogue[0]->Items(0);
    EXPECT_EQ(c.ShortCut, TShortCut(scCtrl | 'N'));
    EXPECT_EQ(c.EditWidth, 100);
    EXPECT_TRUE(c.ShowCaption);
}

// --- The tool ------------------------------------------------------------------------------

struct ToolRun {
    int status;
    QByteArray out, err;
};

// Runs the tool; with a file size limit, as on a disk that has room for that many bytes of a
// file.
ToolRun Tool(const QStringList& args, std::uint64_t fileSizeLimit = 0) {
    // The tool gets this process's environment with Qt's offscreen platform set, so it needs no
    // display.
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    // The modifier runs in the child before the tool starts, so the limit does not touch the test
    // process and the files it writes. A limit of 0 means none.
    if (fileSizeLimit)
        process.setChildProcessModifier(
            [fileSizeLimit] { test::FileSizeLimit::ApplyInChild(fileSizeLimit); });
    process.start(QStringLiteral(ORRERY_DEFS_TOOL), args);
    // Waits up to 60 seconds, so a tool that hangs fails the test instead of stopping the whole
    // run.
    EXPECT_TRUE(process.waitForFinished(60000));
    // The exit code means something only after a normal exit; after a crash it is replaced by -1,
    // which matches none of the expected values.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput(), process.readAllStandardError()};
}

TEST(Tool, DumpsAndBuildsFiles) {
    QTemporaryDir dir;
    const QString json = dir.filePath(QStringLiteral("editor.json"));
    const QString blob = dir.filePath(QStringLiteral("editor.blob"));
    // A dump goes to standard output and is stored from there by hand, the way a shell redirection
    // would do it. Its error stream must stay empty.
    const ToolRun dumped = Tool({QStringLiteral("dump"), QStringLiteral(ORRERY_EDITOR_BLOB)});
    ASSERT_EQ(dumped.status, 0) << dumped.err.toStdString();
    EXPECT_TRUE(dumped.err.isEmpty());
    QFile out(json);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(dumped.out);
    // Closed before the next run, so that the tool finds the complete text.
    out.close();
    const ToolRun built = Tool({QStringLiteral("build"), json, QStringLiteral("-o"), blob});
    ASSERT_EQ(built.status, 0) << built.err.toStdString();
    EXPECT_EQ(FileBytes(blob), FileBytes(QStringLiteral(ORRERY_EDITOR_BLOB)));

    // A toolbar file holds its section alone, and is dumped with its entries as stored.
    const QByteArray bytes = FileBytes(blob);
    // The toolbar file is cut out of the blob: everything behind the catalogue, whose length is
    // found by reading it.
    MemoryStream stream(bytes);
    tbCategories catalogue;
    catalogue.LoadFromFile(&stream);
    const QString toolbarFile = dir.filePath(QStringLiteral("toolbars.tb"));
    QFile tb(toolbarFile);
    ASSERT_TRUE(tb.open(QIODevice::WriteOnly));
    tb.write(bytes.mid(stream.Position()));
    tb.close();
    const ToolRun toolbars = Tool({QStringLiteral("dump"), toolbarFile, QStringLiteral("--section"),
                                   QStringLiteral("toolbars")});
    ASSERT_EQ(toolbars.status, 0) << toolbars.err.toStdString();
    const QJsonObject root = QJsonDocument::fromJson(toolbars.out).object();
    // The key is missing altogether instead of holding an empty list, which would mean a catalogue
    // without categories.
    EXPECT_FALSE(root.contains(QLatin1String("categories")));
    const QJsonArray list = root.value(QLatin1String("toolbars")).toArray();
    ASSERT_EQ(list.size(), 10);
    // The menu bar's one group still shows its five entries, though there is no catalogue here in
    // which they could be found.
    EXPECT_EQ(list[0].toObject().value(QLatin1String("groups")).toArray()[0].toArray().size(), 5);
}

// What goes to standard output and cannot be written there (a full disk behind "> out.json")
// is a failed write with the system's reason, not a success with the JSON cut off.
TEST(Tool, StandardOutputThatCannotBeWrittenFails) {
    // The long dump and the short help text are both tried, since a short output may sit in a
    // buffer until the end, where a failed write is easily missed.
    for (const QStringList& args :
         {QStringList{QStringLiteral("dump"), QStringLiteral(ORRERY_EDITOR_BLOB)},
          QStringList{QStringLiteral("--help")}}) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(env);
        // A Linux device that accepts being opened but answers each write as a full disk would.
        process.setStandardOutputFile(QStringLiteral("/dev/full"));
        process.start(QStringLiteral(ORRERY_DEFS_TOOL), args);
        ASSERT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitCode(), 2) << args.join(u' ').toStdString();
        EXPECT_TRUE(process.readAllStandardError().contains(
            "orrery-defs: standard output: cannot write: No space left on device"))
            << args.join(u' ').toStdString();
    }
}

// A command line with the status and a part of the error text it must give. An empty part is
// contained in any text, so such a case checks the status alone.
struct ExitCase {
    const char* what;
    std::vector<const char*> args; // "@" is a file that exists
    int status;
    const char* err;
};

class ToolExit : public testing::TestWithParam<ExitCase> {};

TEST_P(ToolExit, Status) {
    const ExitCase& c = GetParam();
    QTemporaryDir dir;
    const QString existing = dir.filePath(QStringLiteral("defs.json"));
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Valid JSON without a toolbar. The build accepts it, while rendering fails for want of the
    // toolbar asked for, so one file serves both kinds of case.
    file.write(R"({"toolbars": []})");
    file.close();
    QStringList args;
    // "@" becomes the existing file, and "~/" is replaced by the temporary folder: "~/x.png" drops
    // two characters and yields x.png in there. Anything else, absolute device names included, is
    // passed on unchanged.
    for (const char* a : c.args)
        args << (qstrcmp(a, "@") == 0             ? existing
                 : QByteArray(a).startsWith("~/") ? dir.filePath(QString::fromUtf8(a + 2))
                                                  : QString::fromUtf8(a));
    const ToolRun run = Tool(args);
    EXPECT_EQ(run.status, c.status) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(c.err)) << run.err.toStdString();
}

// Status 2 stands for a wrong command line or a file that cannot be read or written, and status 1
// for content at fault, such as a toolbar the file lacks. Reading from a device without end is
// given up at a fixed size.
INSTANTIATE_TEST_SUITE_P(
    Cases, ToolExit,
    testing::Values(
        ExitCase{"no command", {}, 2, "usage"},
        ExitCase{"unknown command", {"list"}, 2, "unknown command list"},
        ExitCase{"dump without file", {"dump"}, 2, "dump needs a FILE"},
        ExitCase{"dump of a missing file", {"dump", "~/missing.blob"}, 2, "cannot open"},
        ExitCase{"unknown section",
                 {"dump", "@", "--section", "menus"},
                 2,
                 "both, catalogue or toolbars"},
        ExitCase{"dump of a device without end",
                 {"dump", "/dev/zero"},
                 2,
                 "/dev/zero: cannot read: larger than 256 MB"},
        ExitCase{"dump of a folder", {"dump", "~/"}, 2, "cannot open"},
        ExitCase{"build without output", {"build", "@"}, 2, "-o OUT"},
        ExitCase{
            "build of a missing file", {"build", "~/missing.json", "-o", "~/x"}, 2, "cannot open"},
        ExitCase{"build into a missing folder",
                 {"build", "@", "-o", "~/no/such/out.blob"},
                 2,
                 "no/such/out.blob: cannot write: No such file or directory"},
        ExitCase{"build of a good file", {"build", "@", "-o", "~/out.blob"}, 0, ""},
        // The JSON source is not overwritten by its own stream or picture.
        ExitCase{"build into its own input", {"build", "@", "-o", "@"}, 2, "is the input"},
        ExitCase{"render into its own input",
                 {"render", "@", "--toolbar", "Tools", "--look", "docked", "-o", "@"},
                 2,
                 "is the input"},
        ExitCase{"render of a toolbar the file lacks",
                 {"render", "@", "--toolbar", "Nope", "--look", "docked", "-o", "~/x.png"},
                 1,
                 "Nope"},
        ExitCase{
            "render without a look", {"render", "@", "--toolbar", "Nope", "-o", "~/x.png"}, 2, ""},
        ExitCase{
            "render of a missing file",
            {"render", "~/missing.json", "--toolbar", "File", "--look", "menu", "-o", "~/x.png"},
            2,
            "cannot open"},
        ExitCase{"render into a missing folder",
                 {"render", ORRERY_EDITOR_BLOB, "--toolbar", "File", "--look", "docked", "-o",
                  "~/no/such/x.png"},
                 2,
                 "no/such/x.png: cannot write: No such file or directory"}),
    test::NameFromWhat{});

// A disk that fills up while the tool writes: the old file stays whole, and the tool says
// which file and why, with exit status 2.
struct FullDiskCase {
    const char* what;
    std::vector<const char*> args; // "~/" is the test's folder; the output is ~/out
};

class ToolOnAFullDisk : public testing::TestWithParam<FullDiskCase> {};

TEST_P(ToolOnAFullDisk, KeepsTheOldFileAndSaysWhy) {
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out"));
    // The target exists beforehand with known content, so a tool that opened it directly and
    // failed halfway would leave it changed.
    QFile old(out);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old contents");
    old.close();
    QStringList args;
    for (const char* a : GetParam().args)
        args << (QByteArray(a).startsWith("~/") ? dir.filePath(QString::fromUtf8(a + 2))
                                                : QString::fromUtf8(a));
    // 100 bytes is more than the old content and far less than the stream or the picture, so the
    // write is sure to break off.
    const ToolRun run = Tool(args, 100);
    EXPECT_EQ(run.status, 2);
    // "File too large" is the system's own wording for a write beyond the size limit, so the
    // reason is passed on and not made up by the tool.
    EXPECT_TRUE(run.err.contains(out.toUtf8() + ": cannot write: File too large"))
        << run.err.toStdString();
    EXPECT_EQ(FileBytes(out), QByteArray("old contents"));
    // Counts hidden files too: a temporary file that the tool wrote beside the target must have
    // been removed after the failure.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ToolOnAFullDisk,
    testing::Values(
        FullDiskCase{"build", {"build", ORRERY_DATA_DIR "/definitions/editor.json", "-o", "~/out"}},
        FullDiskCase{"render",
                     {"render", ORRERY_EDITOR_BLOB, "--toolbar", "Formatting", "--look", "docked",
                      "--scale", "2", "-o", "~/out"}}),
    test::NameFromWhat{});

// --- Size-driven faults, with generated input ------------------------------------------------

struct PeakRun {
    int status = -1;
    std::int64_t peakBytes = 0; // the tool's largest resident set
};

// Runs the tool with its output thrown away, and measures the most memory it held at once.
PeakRun ToolPeak(const QStringList& args) {
    std::vector<QByteArray> texts = {QByteArray(ORRERY_DEFS_TOOL)};
    for (const QString& a : args)
        texts.push_back(QFile::encodeName(a));
    std::vector<char*> argv;
    // The argument list points into `texts`, which is therefore filled completely beforehand and
    // lives until the child has been started. The list itself has to end with a null pointer.
    for (QByteArray& t : texts)
        argv.push_back(t.data());
    argv.push_back(nullptr);
    // Set in this process, because the child is given the current environment unchanged.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptors 1 and 2 lead to the null device. With pipes that nobody reads, a long dump would
    // stop as soon as one was full.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    PeakRun run;
    // posix_spawn does not search the path, so the first argument must be the tool's full path.
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        rusage usage{};
        if (wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status)) {
            run.status = WEXITSTATUS(status);
            // Linux reports the largest resident set in units of 1024 bytes.
            run.peakBytes = std::int64_t(usage.ru_maxrss) * 1024;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    return run;
}

// The sanitizers' own bookkeeping and quarantine swamp what the tool holds.
bool UnderSanitizers() {
#if defined(__SANITIZE_ADDRESS__)
    // GCC announces the address sanitizer with this macro.
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    // Clang answers through __has_feature. The question stands in an inner #if because a compiler
    // without that feature could not even parse it.
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

// The number of bytes written is checked as well, since a shortened input would make the memory
// measured below look small.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// A stream with one toolbar of 200,000 entries used to take gigabytes while its layouts were
// computed. Reading it now takes a small multiple of the stream over what the tool takes for an
// empty stream.
TEST(SizeDrivenFaults, DumpingALongToolbarTakesMemoryInProportionToTheStream) {
    if (UnderSanitizers())
        GTEST_SKIP() << "memory is measured without the sanitizers";
    tbCategories catalogue;
    auto* category = new tbCategory;
    catalogue.Add(category);
    // One hundred captions are enough. What is to be long is the toolbar, which goes through them
    // again and again.
    for (int i = 0; i < 100; ++i)
        category->AddCommand()->Caption = QStringLiteral("Command %1").arg(i);
    tbToolbars toolbars(&catalogue);
    auto* toolbar = new tbToolbar;
    toolbar->Name = QStringLiteral("Long");
    toolbars.Add(toolbar);
    auto* group = new tbGroup;
    toolbar->Groups->Add(group);
    // Each entry takes 33 bytes in the stream, the tag and a caption of 30, so 200,000 of them
    // make about 6.6 million bytes.
    for (int i = 0; i < 200000; ++i)
        group->Add(category->Items(i % 100));
    MemoryStream stream;
    catalogue.WriteData(stream);
    toolbars.WriteData(stream);
    // Both sections without content: the smallest complete stream, whose dump costs little beyond
    // starting the program.
    MemoryStream empty;
    tbCategories().WriteData(empty);
    tbToolbars(nullptr).WriteData(empty);

    QTemporaryDir dir;
    const QString longFile = dir.filePath(QStringLiteral("long.blob"));
    const QString emptyFile = dir.filePath(QStringLiteral("empty.blob"));
    WriteFile(longFile, stream.Data());
    WriteFile(emptyFile, empty.Data());
    // What the tool takes for nothing varies a little from run to run: the least of three.
    PeakRun base = ToolPeak({QStringLiteral("dump"), emptyFile});
    for (int i = 0; i < 2; ++i)
        base.peakBytes =
            std::min(base.peakBytes, ToolPeak({QStringLiteral("dump"), emptyFile}).peakBytes);
    const PeakRun run = ToolPeak({QStringLiteral("dump"), longFile});
    // A run that failed would report little or no memory, and the limit below would then be met
    // for the wrong reason.
    ASSERT_EQ(base.status, 0);
    ASSERT_EQ(run.status, 0);
    const std::int64_t size = stream.Data().size();
    // The base is subtracted to leave out the program and its libraries. With about 6.6 million
    // bytes of stream the limit comes to about 79 million.
    EXPECT_LT(run.peakBytes - base.peakBytes, 12 * size)
        << "the stream is " << size << " bytes; the tool took " << base.peakBytes
        << " bytes for an empty one and " << run.peakBytes << " for this";
}

// The JSON of many toolbars: what build takes grows in proportion to the JSON (four times the
// toolbars, well under sixteen times the memory over an empty build), and stays a modest
// multiple of it.
TEST(SizeDrivenFaults, BuildingManyToolbarsTakesMemoryInProportionToTheJson) {
    if (UnderSanitizers())
        GTEST_SKIP() << "memory is measured without the sanitizers";
    // Writes the text by hand with as many toolbars as asked for, each with the same small group.
    // With 0 the list is empty, which gives the input for the base.
    const auto json = [](int toolbars) {
        QByteArray text = R"({"categories": [{"name": "c", "commands": [{"Caption": "A"},
            {"Caption": "B"}]}], "toolbars": [)";
        for (int i = 0; i < toolbars; ++i) {
            // A comma goes before each toolbar but the first, because JSON allows none after the
            // last.
            if (i)
                text += ",\n";
            text += R"({"Name": "T)" + QByteArray::number(i) +
                    R"(", "Visible": true, "Left": 4, "groups": [["A", "B"]]})";
        }
        return text + "]}\n";
    };
    QTemporaryDir dir;
    // Builds from one input of the given length and returns the peak. The size of the JSON comes
    // back through the pointer, so the limit can be set in relation to it. The same file names are
    // used each time, so the input is overwritten.
    const auto peak = [&](int toolbars, std::int64_t* size) {
        const QString in = dir.filePath(QStringLiteral("in.json"));
        const QByteArray text = json(toolbars);
        WriteFile(in, text);
        *size = text.size();
        const PeakRun run = ToolPeak({QStringLiteral("build"), in, QStringLiteral("-o"),
                                      dir.filePath(QStringLiteral("out"))});
        EXPECT_EQ(run.status, 0);
        return run.peakBytes;
    };
    std::int64_t size0 = 0, size1 = 0, size4 = 0;
    // What the tool takes for nothing varies a little from run to run: the least of three.
    std::int64_t base = peak(0, &size0);
    for (int i = 0; i < 2; ++i)
        base = std::min(base, peak(0, &size0));
    // Both values are what the tool takes beyond an empty build. Without subtracting it, the
    // constant part would flatten the ratio and could hide a steep growth.
    const std::int64_t one = peak(50000, &size1) - base;
    const std::int64_t four = peak(200000, &size4) - base;
    // In proportion, with room for buffers that grow by doubling; quadratic growth would be 16.
    EXPECT_LT(double(four) / double(one), 6.0) << one << " bytes, then " << four;
    EXPECT_LT(four, 20 * size4) << "for " << size4 << " bytes of JSON";
}

TEST(Tool, RendersAStoredToolbarToAPicture) {
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("formatting.png"));
    const ToolRun run =
        Tool({QStringLiteral("render"), QStringLiteral(ORRERY_EDITOR_BLOB),
              QStringLiteral("--toolbar"), QStringLiteral("Formatting"), QStringLiteral("--look"),
              QStringLiteral("docked"), QStringLiteral("-o"), png});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    // The picture is loaded again from the file, which shows that a readable PNG was written and
    // not merely that the tool reported success.
    const QImage image(png);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.height(), 26) << "a docked toolbar is 26 px thick";
}

// The floating and menu looks of the demo's toolbars beside the windows the kit shows them in:
// a window reads the same stream, measures with its own font and paints itself.
class ToolWindowLook : public testing::Test {
protected:
    void SetUp() override {
        read = defs::ReadDefinitions(FileBytes(QStringLiteral(ORRERY_EDITOR_BLOB)),
                                     defs::Section::Both, canvas());
        ASSERT_TRUE(read.error.isEmpty()) << read.error.toStdString();
    }
    // The windows show toolbars that belong to `read`, so they are freed while those still exist.
    void TearDown() override { windows.clear(); }

    // A window of the host's for the toolbar, floating or popped up as the tool's look has it.
    TfrmTB* WindowFor(const QString& name, const QString& look) {
        tbToolbar* t = read.toolbars->FindByName(name);
        EXPECT_TRUE(t) << name.toStdString();
        if (!t)
            return nullptr;
        // The kind is settled before the window is made, since the window takes its size from the
        // toolbar. A docked state would not give a window of its own.
        t->Docked = false;
        // The menu look shows a toolbar as a popped-up menu whatever it is stored as: without a
        // title and not as a main menu. The other look leaves the stored kind alone.
        if (look == QLatin1String("menu")) {
            t->IsMenu = true;
            t->IsMainMenu = false;
            t->CaptionStyle = 0;
        }
        // The constructor takes its toolbar from this shared variable. It is set just for the call
        // and cleared at once, so that no later window picks up the same toolbar.
        WindowShared::CreatingToolbar = t;
        windows.push_back(std::make_unique<TfrmTB>(nullptr, &host));
        WindowShared::CreatingToolbar = nullptr;
        return windows.back().get();
    }
    // The window's off-screen bitmap after it painted itself whole, cut to the window.
    static QImage Painted(TfrmTB& window) {
        window.PaintWindow(window.rect());
        // The cut drops any part of the bitmap beyond the window. The common pixel format lets the
        // result be compared directly with the picture the tool wrote.
        return window.PaintBitmap.copy(window.rect()).convertToFormat(QImage::Format_RGB32);
    }
    QImage Render(const QString& name, const QString& look,
                  const QString& scale = QStringLiteral("1")) {
        const QString png = dir.filePath(QStringLiteral("out.png"));
        // The old picture is removed first. If the tool failed to write, the load would then give
        // an empty image and not the result of an earlier call.
        QFile::remove(png);
        const ToolRun run = Tool({QStringLiteral("render"), QStringLiteral(ORRERY_EDITOR_BLOB),
                                  QStringLiteral("--toolbar"), name, QStringLiteral("--look"), look,
                                  QStringLiteral("--scale"), scale, QStringLiteral("-o"), png});
        EXPECT_EQ(run.status, 0) << run.err.toStdString();
        return QImage(png).convertToFormat(QImage::Format_RGB32);
    }

    QTemporaryDir dir;
    QWidget host;
    defs::Definitions read;
    std::vector<std::unique_ptr<TfrmTB>> windows;
};

TEST_F(ToolWindowLook, AFloatingToolbarHasItsWindowsSizeAndActiveCaption) {
    TfrmTB* window = WindowFor(QStringLiteral("Formatting"), QStringLiteral("floating"));
    ASSERT_TRUE(window);
    const QImage image = Render(QStringLiteral("Formatting"), QStringLiteral("floating"));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), window->size());
    const tbLayout& layout = *window->Toolbar->Layout;
    // The window is its margins plus the layout: the side margin is added to the layout's width,
    // and the top margin, which holds the caption, to its height.
    EXPECT_EQ(image.size(),
              QSize(window->SideMargin() + layout.Width, window->TopMargin() + layout.Height));
    // Between the title and the close button, inside the caption strip.
    EXPECT_EQ(image.pixel(image.width() - 30, 8), SysColor(SysColour::ActiveCaption).rgb());
}

// A stored toolbar and the look to show it in. The first member gives the instance its name.
struct WindowLookCase {
    const char* what;
    const char* toolbar;
    const char* look;
};

// GoogleTest finds this by the type of its argument and prints the toolbar and the look, where it
// would otherwise show the raw bytes of the three pointers.
void PrintTo(const WindowLookCase& c, std::ostream* os) {
    *os << c.toolbar << " --look " << c.look;
}

class ToolWindowLooks : public ToolWindowLook,
                        public testing::WithParamInterface<WindowLookCase> {};

// Pixel for pixel: a toolbar, a menu popped up, a menu torn off into a titled window, a menu
// bar floating.
TEST_P(ToolWindowLooks, AreWhatTheWindowPaints) {
    const WindowLookCase& c = GetParam();
    const QString name = QString::fromUtf8(c.toolbar);
    const QString look = QString::fromUtf8(c.look);
    // The window is made in this process and the picture by the tool in another. Both read the
    // blob for themselves, so they share no state that could make them agree.
    TfrmTB* window = WindowFor(name, look);
    ASSERT_TRUE(window);
    const QImage image = Render(name, look);
    const QImage painted = Painted(*window);
    // The sizes come first, as their difference says more about a fault than two unequal pictures
    // do.
    ASSERT_EQ(image.size(), painted.size());
    EXPECT_TRUE(image == painted);
}

// Formatting appears in both looks. As a menu it goes through the change of kind in the fixture,
// since it is stored as a toolbar.
INSTANTIATE_TEST_SUITE_P(Cases, ToolWindowLooks,
                         testing::Values(WindowLookCase{"toolbar", "Formatting", "floating"},
                                         WindowLookCase{"popped_up_menu", "File Menu", "menu"},
                                         WindowLookCase{"toolbar_as_menu", "Formatting", "menu"},
                                         WindowLookCase{"titled_menu", "Test 1", "floating"},
                                         WindowLookCase{"menu_bar", "Menu Bar", "floating"}),
                         test::NameFromWhat{});

// At scale 2 the window is drawn at twice the resolution, not enlarged: the same geometry,
// and pixels that a doubled picture cannot have.
TEST_F(ToolWindowLook, AtScaleTwoTheWindowIsDrawnAtTwiceTheResolution) {
    TfrmTB* window = WindowFor(QStringLiteral("Formatting"), QStringLiteral("floating"));
    ASSERT_TRUE(window);
    const QImage image =
        Render(QStringLiteral("Formatting"), QStringLiteral("floating"), QStringLiteral("2"));
    // Twice the window's size in each direction, so four pixels in the picture for one in the
    // window.
    ASSERT_EQ(image.size(), window->size() * 2);

    QImage expected(window->size() * 2, QImage::Format_RGB32);
    // With a ratio of 2 the painting code goes on using window coordinates, while letters and
    // lines are drawn on the finer grid.
    expected.setDevicePixelRatio(2);
    expected.fill(SysColor(SysColour::BtnFace));
    {
        // The canvas paints on the image and has to be gone before the image is compared, hence
        // the inner block.
        Canvas canvas(&expected, window->WindowFont());
        PaintToolbarWindow(*window->Toolbar, canvas, window->size(), window->rect(),
                           window->ItemsRect(), {});
    }
    // Back to 1, the ratio of a picture loaded from a plain file.
    expected.setDevicePixelRatio(1);
    EXPECT_TRUE(image == expected);

    int uneven = 0; // 2×2 blocks of more than one colour in the title
    // Both coordinates start even and advance by two, so the blocks match those an enlargement
    // would produce, each of a single colour. 14 rows of 69 make 966 blocks, and letters drawn
    // finely leave more than 20 of them mixed.
    for (int y = 8; y < 36; y += 2)
        for (int x = 12; x < 150; x += 2)
            uneven += image.pixel(x, y) != image.pixel(x + 1, y + 1) ||
                      image.pixel(x + 1, y) != image.pixel(x, y + 1);
    EXPECT_GT(uneven, 20);
    // The same spot as at scale 1, with both distances doubled: 30 becomes 60 and 8 becomes 16.
    EXPECT_EQ(image.pixel(image.width() - 60, 16), SysColor(SysColour::ActiveCaption).rgb());
}

// A stream that lost seven of its ten toolbars, and bytes that are no stream: exit status 1 with
// a message, and what was read is printed.
TEST(Tool, AStreamCutShortOrNoneAtAllFails) {
    const QByteArray blob = FileBytes(QStringLiteral(ORRERY_EDITOR_BLOB));
    QTemporaryDir dir;
    // A file to be written, what must be said about it and how many toolbars its dump must still
    // contain.
    struct Case {
        const char* file;
        QByteArray bytes;
        const char* error;
        int toolbars;
    };
    MemoryStream catalogue(blob);
    tbCategories categories;
    categories.LoadFromFile(&catalogue);
    // Random bytes with a fixed seed, so each run tries the same noise and its beginning cannot
    // turn into a valid tag by chance one day.
    std::mt19937 random(7);
    QByteArray noise(4096, '\0');
    for (char& byte : noise)
        byte = char(random() & 0xFF);
    // The cut falls where the fourth toolbar begins, so three complete ones are left.
    for (const Case& c : {Case{"cut.blob", blob.left(ToolbarRecord(blob, catalogue.Position(), 3)),
                               "cut.blob: the data ends at byte", 3},
                          Case{"random.bin", noise, "this is not a definitions stream", 0}}) {
        const QString path = dir.filePath(QString::fromUtf8(c.file));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();
        const ToolRun run = Tool({QStringLiteral("dump"), path});
        EXPECT_EQ(run.status, 1) << c.file;
        EXPECT_TRUE(run.err.contains(c.error)) << run.err.toStdString();
        // Standard output holds valid JSON although the status is 1. The message goes to the error
        // stream and does not mix with it.
        const QJsonObject printed = QJsonDocument::fromJson(run.out).object();
        EXPECT_EQ(printed.value(QLatin1String("toolbars")).toArray().size(), c.toolbars) << c.file;
    }
}

TEST(Tool, ADamagedStreamPrintsWhatWasReadAndFails) {
    QByteArray blob = FileBytes(QStringLiteral(ORRERY_EDITOR_BLOB));
    // Breaks the signature of the first glyph in the whole blob, which ends the reading inside the
    // catalogue.
    blob[int(blob.indexOf("BM"))] = 'X';
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("damaged.blob"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(blob);
    file.close();
    const ToolRun run = Tool({QStringLiteral("dump"), path});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.contains("reading stopped at byte")) << run.err.toStdString();
    QJsonParseError error;
    const QJsonDocument printed = QJsonDocument::fromJson(run.out, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError);
    EXPECT_EQ(printed.object().value(QLatin1String("categories")).toArray().size(), 1);

    const QString bad = dir.filePath(QStringLiteral("bad.json"));
    QFile json(bad);
    ASSERT_TRUE(json.open(QIODevice::WriteOnly));
    // A text where a number belongs: the document is valid JSON, so the refusal comes from the
    // check of the value and not from the parser.
    json.write("{\"toolbars\": [{\"Left\": \"far\"}]}");
    json.close();
    const ToolRun refused = Tool({QStringLiteral("build"), bad, QStringLiteral("-o"),
                                  dir.filePath(QStringLiteral("out.blob"))});
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(refused.err.contains("toolbars[0].Left: must be a whole number"));
    // A refused build does not create the output file, not even an empty one.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("out.blob"))));
}

} // namespace

TEST(Build, WarnsOfCommandsOnToolbarsThatShareAShortcut) {
    // Ctrl+S and Ctrl+O are each given to two commands. Save and Strike both stand on toolbars and
    // would compete for the key, while Other stands on none, so its pair with Open goes without a
    // warning.
    const auto built =
        defs::BuildStream(QByteArray(R"({"categories": [{"name": "File", "commands": [
                         {"Name": "Save", "Caption": "&Save", "ShortCut": "Ctrl+S"},
                         {"Name": "Open", "Caption": "&Open", "ShortCut": "Ctrl+O"}]},
                       {"name": "Edit", "commands": [
                         {"Name": "Strike", "Caption": "Stri&ke", "ShortCut": "Ctrl+S"},
                         {"Name": "Other", "Caption": "Other", "ShortCut": "Ctrl+O"}]}],
                       "toolbars": [{"Name": "File", "groups": [["&Save", "&Open"]]},
                                    {"Name": "Edit", "groups": [["Stri&ke"]]}]})"),
                          QString());
    ASSERT_TRUE(built.errors.isEmpty()) << built.errors.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(built.warnings.size(), 1)
        << built.warnings.join(QLatin1Char('\n')).toStdString() << "\"Other\" stands on no toolbar";
    const QString& warning = built.warnings[0];
    // The warning is attached to the later of the two commands and names the earlier one with its
    // caption and path, so both places in the source can be found.
    EXPECT_TRUE(warning.startsWith(QLatin1String("categories[1].commands[0].ShortCut")))
        << warning.toStdString();
    EXPECT_TRUE(warning.contains(
        QLatin1String("Ctrl+S is already the shortcut of \"&Save\" (categories[0].commands[0])")))
        << warning.toStdString();
}
