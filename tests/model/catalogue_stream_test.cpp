/*
 * Checks the byte stream in which a catalogue of categories and commands is stored. Most tests
 * build a catalogue in memory, turn it into bytes with Write, sometimes damage or splice those
 * bytes, and read them into a new catalogue to compare fields, bytes or the stream position.
 * Records open with a three-character tag: a category, then its commands with their field records,
 * then a hidden mark where one applies, with "!!!" at the end. Splicing relies on fixed offsets,
 * so a change to the format has to be followed here.
 */
#include "model/catalogue.h"
#include "platform/error.h"
#include "platform/stream.h"
#include "test_support.h"

#include <gtest/gtest.h>

using namespace orrery;

namespace {

QByteArray Write(const tbCategories& catalogue) {
    MemoryStream stream;
    catalogue.WriteData(stream);
    return stream.Data();
}

// Reads bytes into a fresh catalogue. leftAt, when given, receives the stream position after the
// read, which shows how much the reader consumed; it is not set if ReadData throws.
std::unique_ptr<tbCategories> Read(const QByteArray& bytes, std::int64_t* leftAt = nullptr) {
    auto catalogue = std::make_unique<tbCategories>();
    MemoryStream stream(bytes);
    catalogue->ReadData(&stream);
    if (leftAt)
        *leftAt = stream.Position();
    return catalogue;
}

// A grey bitmap with a dark diagonal, so that a shifted or mirrored image differs from the
// original. The diagonal stops at the shorter side, which keeps SetPixel inside the bitmap: for 32
// by 16 it ends at (15, 15).
Bitmap Glyph(int w, int h) {
    Bitmap b(w, h, qRgb(192, 192, 192));
    for (int i = 0; i < std::min(w, h); ++i)
        b.SetPixel(i, i, qRgb(0, 0, 128));
    return b;
}

// Two categories with every field set somewhere, one glyph, one hidden category.
std::unique_ptr<tbCategories> Sample() {
    auto catalogue = std::make_unique<tbCategories>();
    auto* file = new tbCategory;
    file->Name = QStringLiteral("File Menu");
    catalogue->Add(file);
    tbCommand* open = file->AddCommand();
    open->Name = QStringLiteral("Open");
    open->Caption = QStringLiteral("&Open...");
    open->Hint = QStringLiteral("Open a file");
    open->ShortCut = TShortCut(scCtrl | 'O');
    open->bmap = std::make_unique<TBm>(Glyph(32, 16));
    tbCommand* name = file->AddCommand();
    name->Name = QStringLiteral("FontName");
    name->Caption = QStringLiteral("Font:");
    name->IsEdit = true;
    name->DropDownArrow = true;
    name->ShowCaption = false;
    name->EditWidth = 123;
    name->ReadOnly = true;
    name->DropDownOnEdit = true;
    name->EditText = QStringLiteral(u"Caf\u00e9 Sans");
    name->GroupName = QStringLiteral("fonts");
    name->SubToolbar = QStringLiteral("Font Menu");
    auto* hidden = new tbCategory;
    hidden->Name = QStringLiteral("Hidden");
    hidden->Hidden = true;
    catalogue->Add(hidden);
    tbCommand* bold = hidden->AddCommand();
    bold->Name = QStringLiteral("Bold");
    bold->Caption = QStringLiteral("Bold");
    bold->Toggle = true;
    bold->Down = true;
    return catalogue;
}

// Compares the stored fields one by one so that a failure names the field. Enabled and
// Highlightable are left out because the stream does not carry them. Both commands need a non-null
// bmap, with or without a glyph.
void ExpectSameCommand(const tbCommand& a, const tbCommand& b) {
    EXPECT_EQ(a.IsEdit, b.IsEdit);
    EXPECT_EQ(a.DropDownArrow, b.DropDownArrow);
    EXPECT_EQ(a.DropDownOnEdit, b.DropDownOnEdit);
    EXPECT_EQ(a.ShowCaption, b.ShowCaption);
    EXPECT_EQ(a.ReadOnly, b.ReadOnly);
    EXPECT_EQ(a.Name, b.Name);
    EXPECT_EQ(a.GroupName, b.GroupName);
    EXPECT_EQ(a.Caption, b.Caption);
    EXPECT_EQ(a.SubToolbar, b.SubToolbar);
    EXPECT_EQ(a.Toggle, b.Toggle);
    EXPECT_EQ(a.EditWidth, b.EditWidth);
    EXPECT_EQ(a.EditText, b.EditText);
    EXPECT_EQ(a.Down, b.Down);
    EXPECT_EQ(a.Hint, b.Hint);
    EXPECT_EQ(a.ShortCut, b.ShortCut);
    EXPECT_EQ(a.bmap->Image(), b.bmap->Image());
}

} // namespace

TEST(CatalogueStream, WrittenReadAndWrittenAgainGivesTheSameBytesAndFields) {
    const auto original = Sample();
    const QByteArray bytes = Write(*original);
    std::int64_t leftAt = 0;
    const auto read = Read(bytes, &leftAt);
    EXPECT_EQ(leftAt, bytes.size());
    ASSERT_EQ(read->Count(), 2);
    EXPECT_EQ(read->Items(0)->Name, QStringLiteral("File Menu"));
    EXPECT_FALSE(read->Items(0)->Hidden);
    EXPECT_TRUE(read->Items(1)->Hidden);
    for (int c = 0; c < 2; ++c) {
        ASSERT_EQ(read->Items(c)->Count(), original->Items(c)->Count());
        for (int i = 0; i < original->Items(c)->Count(); ++i) {
            ExpectSameCommand(*read->Items(c)->Items(i), *original->Items(c)->Items(i));
            EXPECT_EQ(read->Items(c)->Items(i)->Category, read->Items(c));
        }
    }
    EXPECT_EQ(Write(*read), bytes);
}

TEST(CatalogueStream, RecordLengthsAreTheFormatsOwn) {
    // "Cat" 33, "Cmd" 76, "Bmp" 11 + N, "Cm2" 102, "Cm3" 35, "Hnt" 35, "Hky" 5, "R/O" 3,
    // "CHd" 3, "!!!" 3. A 32×16 strip at 24 bits per pixel is a 1,590-byte BMP file.
    const auto sample = Sample();
    // Each command here costs 253 bytes before its glyph or read-only mark, since these five
    // records are written whether or not their fields are set.
    const int command = 76 + 102 + 35 + 35 + 5;
    // The terms follow the order of writing: first category, Open and its glyph, FontName and its
    // "R/O", second category, Bold, "CHd", "!!!". That is 33 + 253 + 1601 + 253 + 3 + 33 + 253 + 3
    // + 3 = 2435 bytes.
    EXPECT_EQ(Write(*sample).size(),
              33 + command + (11 + 1590) + command + 3 + 33 + command + 3 + 3);
    EXPECT_EQ(Write(tbCategories()), QByteArray("!!!"));
}

TEST(CatalogueStream, ReadWritesItsProgressLines) {
    test::ResetLog();
    Read(Write(*Sample()));
    EXPECT_EQ(test::LogLines(), (QStringList{"Cats.ReadData in", "Tbm.ReadData in",
                                             "Tbm.ReadData out", "Cats.ReadData out"}));
}

// Enabled and Highlightable are cleared before writing and still come back true, because they are
// not in the stream. Texts keep as many characters as their field holds: 29 for a category name,
// 31 for a caption, 63 for an edit text.
TEST(CatalogueStream, NotStoredStateComesBackTrueAndLongTextsAreCut) {
    tbCategories catalogue;
    auto* category = new tbCategory;
    category->Name = QString(40, QLatin1Char('c'));
    catalogue.Add(category);
    tbCommand* c = category->AddCommand();
    c->Caption = QString(40, QLatin1Char('x'));
    c->EditText = QString(80, QLatin1Char('e'));
    c->Enabled = false;
    c->Highlightable = false;
    // Only the low 16 bits survive: 65543 is 0x10007, which comes back as 7.
    c->EditWidth = 65536 + 7;
    const auto read = Read(Write(catalogue));
    const tbCommand* r = read->Items(0)->Items(0);
    EXPECT_EQ(read->Items(0)->Name, QString(29, QLatin1Char('c')));
    EXPECT_EQ(r->Caption, QString(31, QLatin1Char('x')));
    EXPECT_EQ(r->EditText, QString(63, QLatin1Char('e')));
    EXPECT_TRUE(r->Enabled);
    EXPECT_TRUE(r->Highlightable);
    EXPECT_EQ(r->EditWidth, 7);
    // A command without a glyph still gets a bmap object after reading, empty but with a height of
    // 19.
    EXPECT_FALSE(r->bmap->HasGlyph());
    EXPECT_EQ(r->bmap->Height(), 19);
}

TEST(CatalogueStream, GlyphShapes) {
    struct Case {
        int w, h, keptW, keptH;
    };
    // The 32 by 16 and 20 by 16 bitmaps come back unchanged, while the square is widened to 32 by
    // 16: the image on the left and its disabled form on the right.
    for (const Case c : {Case{32, 16, 32, 16}, Case{16, 16, 32, 16}, Case{20, 16, 20, 16}}) {
        tbCategories catalogue;
        auto* category = new tbCategory;
        catalogue.Add(category);
        category->AddCommand()->bmap = std::make_unique<TBm>(Glyph(c.w, c.h));
        const auto read = Read(Write(catalogue));
        const TBm& glyph = *read->Items(0)->Items(0)->bmap;
        ASSERT_EQ(glyph.Width(), c.keptW);
        ASSERT_EQ(glyph.Height(), c.keptH);
        if (c.w == c.h) {
            Bitmap expected(32, 16);
            MakeDisabledGlyph(Glyph(16, 16), expected);
            EXPECT_EQ(glyph.Image(), expected.Image());
        } else {
            EXPECT_EQ(glyph.Image(), Glyph(c.w, c.h).Image());
        }
    }
}

// A one-bit BMP file of any size, its pixels all background: small in the stream however
// large it claims to be.
QByteArray OneBitBmp(int w, int h) {
    // BMP rows are padded to whole 32-bit words: 33 pixels need (33 + 31) / 32 * 4 = 8 bytes. A
    // 4096 by 4096 bitmap takes 512 bytes a row, 2,097,152 in all, against 50,331,648 at 24 bits
    // per pixel.
    const int stride = ((w + 31) / 32) * 4;
    const std::uint32_t pixels = std::uint32_t(stride) * std::uint32_t(h);
    QByteArray out;
    auto put = [&](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.append(char((value >> (8 * i)) & 0xFF));
    };
    out.append("BM");
    // File header, info header and two palette entries come before the pixels: 14 + 40 + 8 = 62
    // bytes, which is also the pixel offset written below.
    put(14 + 40 + 8 + pixels, 4);
    put(0, 4);
    put(14 + 40 + 8, 4);
    put(40, 4);
    put(std::uint32_t(w), 4);
    put(std::uint32_t(h), 4);
    put(1, 2);
    put(1, 2);
    put(0, 4);
    put(pixels, 4);
    out.append(QByteArray(16, '\0'));
    out.append("\xC0\xC0\xC0\x00\x00\x00\x00\x00", 8);
    out.append(QByteArray(qsizetype(pixels), '\0'));
    return out;
}

// One category with one command whose "Bmp" record holds file.
QByteArray CatalogueWithGlyphFile(const QByteArray& file) {
    tbCategories catalogue;
    auto* category = new tbCategory;
    catalogue.Add(category);
    category->AddCommand()->bmap = std::make_unique<TBm>(Glyph(32, 16));
    QByteArray bytes = Write(catalogue);
    // The record is the tag (3 bytes), 4 bytes left as they are, the file's length (4 bytes) and
    // the file, so the length starts 7 bytes after the tag begins.
    const qsizetype count = bytes.indexOf("Bmp") + 7;
    const QByteArray old = Glyph(32, 16).EncodeBmp();
    MemoryStream length;
    length.WriteInt32(std::int32_t(file.size()));
    bytes.replace(count, 4 + old.size(), length.Data() + file);
    return bytes;
}

// Glyphs have one size bound for reading and writing, so the kit never writes a stream it
// cannot read back: a square glyph becomes a strip twice as wide when read.
TEST(CatalogueStream, GlyphsPastTheSizeBoundAreBitmapErrors) {
    struct Case {
        const char* what;
        QByteArray file;
        bool read;
    };
    const int h = kMaxGlyphHeight, w = kMaxGlyphWidth;
    // The largest square is h by h and must come back w wide, so w is twice h. A square one pixel
    // higher would become a strip 2h + 2 wide, past the bound. The one-bit file is small for its
    // dimensions and must be refused all the same.
    for (const Case& c : {Case{"the largest strip", Glyph(w, h).EncodeBmp(), true},
                          Case{"the largest square", Glyph(h, h).EncodeBmp(), true},
                          Case{"a square one pixel higher", Glyph(h + 1, h + 1).EncodeBmp(), false},
                          Case{"a strip one pixel wider", Glyph(w + 1, h).EncodeBmp(), false},
                          Case{"a strip one pixel higher", Glyph(w, h + 1).EncodeBmp(), false},
                          Case{"a huge one-bit square", OneBitBmp(4096, 4096), false}}) {
        tbCategories catalogue;
        MemoryStream stream(CatalogueWithGlyphFile(c.file));
        if (!c.read) {
            EXPECT_THROW(catalogue.ReadData(&stream), BitmapError) << c.what;
            continue;
        }
        ASSERT_NO_THROW(catalogue.ReadData(&stream)) << c.what;
        const TBm& glyph = *catalogue[0]->Items(0)->bmap;
        EXPECT_EQ(glyph.Width(), w) << c.what;
        EXPECT_EQ(glyph.Height(), h) << c.what;
        // What was read writes and reads back.
        const auto again = Read(Write(catalogue));
        EXPECT_EQ(again->Items(0)->Items(0)->bmap->Width(), w) << c.what;
    }

    // A glyph past the bound is refused before anything of the section is written.
    for (const QSize size : {QSize(w + 1, h), QSize(w, h + 1), QSize(h + 1, h + 1)}) {
        tbCategories catalogue;
        auto* category = new tbCategory;
        catalogue.Add(category);
        category->AddCommand();
        // The oversized glyph belongs to the second command. Were its size checked only when its
        // turn came, the category and the first command would already be in the stream.
        category->AddCommand()->bmap = std::make_unique<TBm>(size.width(), size.height());
        MemoryStream stream;
        EXPECT_THROW(catalogue.WriteData(stream), BitmapError)
            << size.width() << "x" << size.height();
        EXPECT_EQ(stream.Size(), 0);
    }
}

TEST(CatalogueStream, EndsAtAForeignTagWithoutConsumingIt) {
    QByteArray bytes = Write(*Sample());
    bytes.chop(3); // no "!!!": the toolbar section follows at once
    const qsizetype catalogueLength = bytes.size();
    bytes += "Tbr";
    std::int64_t leftAt = 0;
    const auto read = Read(bytes, &leftAt);
    // The position must be back before "Tbr", so that whoever reads the next section finds its
    // tag.
    EXPECT_EQ(leftAt, catalogueLength);
    EXPECT_EQ(read->Count(), 2);
}

TEST(CatalogueStream, AStreamEndingAfterTheLastRecordReadsTheSame) {
    const QByteArray bytes = Write(*Sample());
    const auto withEnd = Read(bytes);
    const auto withoutEnd = Read(bytes.left(bytes.size() - 3));
    EXPECT_EQ(Write(*withoutEnd), Write(*withEnd));
}

TEST(CatalogueStream, AStreamCutInsideARecordKeepsWhatWasRead) {
    const QByteArray bytes = Write(*Sample());
    // Cut inside the hidden category's "Cm2": the command reads with its missing bytes as zero.
    const qsizetype cm2 = bytes.lastIndexOf("Cm2");
    // Keeps the tag and the first byte after it, out of 102 bytes. What lies beyond is lost: Down
    // comes back false although Sample set it, and so does Hidden, because "CHd" is written after
    // the category's commands.
    const auto read = Read(bytes.left(cm2 + 3 + 1));
    ASSERT_EQ(read->Count(), 2);
    const tbCommand* bold = read->Items(1)->Items(0);
    EXPECT_TRUE(bold->Toggle);
    EXPECT_FALSE(bold->Down);
    EXPECT_FALSE(read->Items(1)->Hidden);
}

TEST(CatalogueStream, RecordsBeforeTheirCategoryOrCommandAreReadAndDropped) {
    tbCategories catalogue;
    auto* category = new tbCategory;
    category->Name = QStringLiteral("Real");
    catalogue.Add(category);
    category->AddCommand()->Name = QStringLiteral("Kept");
    const QByteArray valid = Write(catalogue);
    // A command with its field records and a hidden mark, all before the first "Cat".
    tbCategories stray;
    auto* strayCategory = new tbCategory;
    stray.Add(strayCategory);
    tbCommand* c = strayCategory->AddCommand();
    c->Name = QStringLiteral("Stray");
    c->bmap = std::make_unique<TBm>(Glyph(32, 16));
    strayCategory->Hidden = true;
    QByteArray strayRecords = Write(stray).mid(33); // drop its "Cat"
    // Without this the "!!!" would end the read before the valid part is reached.
    strayRecords.chop(3);
    // The spliced "Hky" is a shortcut record with no command to belong to. Neither it nor the
    // stray glyph may stick to the command read later, and each must be consumed in full so that
    // the next tag is found.
    const auto read = Read(strayRecords + QByteArray("Hky\x05\x00", 5) + valid);
    ASSERT_EQ(read->Count(), 1);
    EXPECT_EQ(read->Items(0)->Name, QStringLiteral("Real"));
    ASSERT_EQ(read->Items(0)->Count(), 1);
    EXPECT_EQ(read->Items(0)->Items(0)->Name, QStringLiteral("Kept"));
    EXPECT_EQ(read->Items(0)->Items(0)->ShortCut, 0);
    EXPECT_FALSE(read->Items(0)->Hidden);
}

TEST(CatalogueStream, ADamagedGlyphEndsTheReadAndKeepsCompletedCategories) {
    const QByteArray good = Write(*Sample());
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    QByteArray notBmp = good;
    notBmp[notBmp.indexOf("Bmp") + 3 + 4 + 4] = 'X'; // "BM" becomes "XM"
    QByteArray countPastEnd = good;
    const qsizetype count = countPastEnd.indexOf("Bmp") + 7;
    // Taken lowest byte first this is 0x40000000, a length of 1,073,741,824 bytes, far more than
    // the stream holds.
    countPastEnd.replace(count, 4, QByteArray("\x00\x00\x00\x40", 4));
    // The glyph of the second category's command: the first category is complete by then.
    tbCategories two;
    for (int i = 0; i < 2; ++i) {
        auto* category = new tbCategory;
        category->Name = QStringLiteral("C%1").arg(i);
        two.Add(category);
        category->AddCommand()->bmap = std::make_unique<TBm>(Glyph(32, 16));
    }
    QByteArray secondBroken = Write(two);
    secondBroken[secondBroken.lastIndexOf("BM")] = '?';

    for (const Case& c : {Case{"not a BMP", notBmp}, Case{"count past end", countPastEnd}}) {
        tbCategories catalogue;
        MemoryStream stream(c.bytes);
        EXPECT_THROW(catalogue.ReadData(&stream), BitmapError) << c.what;
        // The damaged glyph is in the first category, which was not complete and so is not added.
        EXPECT_EQ(catalogue.Count(), 0) << c.what;
    }
    tbCategories catalogue;
    MemoryStream stream(secondBroken);
    EXPECT_THROW(catalogue.ReadData(&stream), BitmapError);
    // C0 was finished when C1 began and stays in the catalogue; C1, broken off in its glyph, is
    // dropped.
    ASSERT_EQ(catalogue.Count(), 1);
    EXPECT_EQ(catalogue.Items(0)->Name, QStringLiteral("C0"));
}

TEST(CatalogueStream, NoStreamReadsNothing) {
    tbCategories catalogue;
    catalogue.ReadData(nullptr);
    EXPECT_EQ(catalogue.Count(), 0);
}

TEST(CatalogueStream, ReadingAppendsToWhatIsThere) {
    auto catalogue = Sample();
    MemoryStream stream(Write(*Sample()));
    catalogue->ReadData(&stream);
    EXPECT_EQ(catalogue->Count(), 4);
    // Both samples hold a "Bold". The search returns the one that was there first, so the
    // categories just read went behind the existing ones.
    EXPECT_EQ(catalogue->FindByCaption(QStringLiteral("Bold")), catalogue->Items(1)->Items(0));
}
