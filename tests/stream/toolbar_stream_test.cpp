// The toolbar section: the records written, what is read back, what the windows change before
// writing, damaged and foreign input, the log, toolbar files, and the whole blob.

#include "layout/layouts.h"
#include "model/catalogue.h"
#include "model/toolbars.h"
#include "platform/canvas.h"
#include "platform/error.h"
#include "platform/stream.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <random>

using namespace orrery;

namespace {

// Built at the first call and then shared by the tests, not at program start, because a QFont
// needs the application object to exist. Layout widths are measured with it, so the expected
// widths have to be asked of the same canvas.
const Canvas& canvas() {
    static const Canvas c(QFont(QStringLiteral("Sans"), 9));
    return c;
}

// The records of the format, spelled out byte by byte.
class Bytes {
public:
    // Tags are three bytes with no terminator, hence the explicit length.
    Bytes& Tag(const char* tag) {
        m_data.append(tag, 3);
        return *this;
    }
    // A fixed-width field, padded with zero bytes. The text is cut to width - 1, so at least one
    // zero ends it: of 31 letters in a field of 30, 29 are kept.
    Bytes& Text(const QByteArray& text, int width) {
        QByteArray field = text.left(width - 1);
        field.append(QByteArray(width - field.size(), '\0'));
        m_data.append(field);
        return *this;
    }
    Bytes& Byte(int value) {
        m_data.append(char(value));
        return *this;
    }
    // Least significant byte first, so -4 gives FC FF FF FF. Going through the unsigned type keeps
    // the shifts free of sign extension.
    Bytes& Int32(std::int32_t value) {
        const auto u = std::uint32_t(value);
        for (int i = 0; i < 4; ++i)
            m_data.append(char((u >> (8 * i)) & 0xFF));
        return *this;
    }
    // The records that open a toolbar, 81 bytes in all: Tbr with 35 (tag, name, menu flag, visible
    // flag), Tb2 with 42 (tag, name, left, top, AuxFlag) and CSt with 4. No group is started, so a
    // test adds its own Grp before the entries.
    Bytes& Toolbar(const QByteArray& name, bool isMenu = false) {
        return Tag("Tbr")
            .Text(name, 30)
            .Byte(isMenu)
            .Byte(1)
            .Tag("Tb2")
            .Text(name, 30)
            .Int32(0)
            .Int32(0)
            .Byte(1)
            .Tag("CSt")
            .Byte(2);
    }
    // A tag and a caption field, 33 bytes. The entry holds nothing but the caption, which is why
    // the reader needs the catalogue to find the command.
    Bytes& Entry(const QByteArray& caption) { return Tag("Cmd").Text(caption, 30); }
    QByteArray Data() const { return m_data; }
    // Lets a chain of calls be passed or compared where a QByteArray is expected.
    operator QByteArray() const { return m_data; }

private:
    QByteArray m_data;
};

// A catalogue of two categories, the second repeating a caption of the first.
struct Catalogue {
    // The pointers below refer to commands held in categories. The tests declare the Catalogue
    // before the lists that use it, so it is destroyed after them.
    tbCategories categories;
    tbCommand *newFile, *open, *bold, *font, *twin, *longCaption;

    Catalogue() {
        auto* file = new tbCategory;
        file->Name = QStringLiteral("File");
        categories.Add(file);
        newFile = file->AddCommand();
        newFile->Caption = QStringLiteral("&New");
        // A command with a glyph and a hidden caption. The caption is still what a toolbar entry
        // stores, so it has to be set.
        newFile->bmap = std::make_unique<TBm>(32, 16);
        newFile->ShowCaption = false;
        open = file->AddCommand();
        open->Caption = QStringLiteral("&Open...");
        auto* format = new tbCategory;
        format->Name = QStringLiteral("Formatting");
        categories.Add(format);
        bold = format->AddCommand();
        bold->Caption = QStringLiteral("Bold");
        font = format->AddCommand();
        font->Caption = QStringLiteral("Font:");
        font->IsEdit = true;
        twin = format->AddCommand();
        twin->Caption = QStringLiteral("&Open..."); // same caption as open, found second
        longCaption = format->AddCommand();
        // Two letters more than a 30-byte field can keep, so an entry for this command cannot be
        // resolved after a round trip.
        longCaption->Caption = QStringLiteral("A caption of thirty-one letters");
    }
};

// The group refers to the catalogue's commands and makes no copies. An empty list gives an empty
// group.
tbGroup* Group(std::initializer_list<tbCommand*> commands) {
    auto* group = new tbGroup;
    for (tbCommand* c : commands)
        group->Add(c);
    return group;
}

// Hands the toolbar to the list and returns it, so a test can set further fields before writing.
// An empty list of groups gives a toolbar without any.
tbToolbar* AddToolbar(tbToolbars& list, const QString& name,
                      std::initializer_list<tbGroup*> groups) {
    auto* toolbar = new tbToolbar;
    toolbar->Name = name;
    for (tbGroup* g : groups)
        toolbar->Groups->Add(g);
    list.Add(toolbar);
    return toolbar;
}

// Takes the list by non-const reference because writing also changes it: Visible and the position
// are refreshed from the windows first.
QByteArray Written(tbToolbars& list) {
    MemoryStream stream;
    list.WriteData(stream);
    return stream.Data();
}

// The entries resolve in the given categories, and the list keeps pointers to those commands, so
// the catalogue has to outlive the result. leftAt receives the stream position after reading,
// which shows whether the section was consumed to its end.
std::unique_ptr<tbToolbars> Read(tbCategories& categories, const QByteArray& bytes,
                                 std::int64_t* leftAt = nullptr) {
    auto list = std::make_unique<tbToolbars>(&categories);
    MemoryStream stream(bytes);
    list->LoadFromStream(canvas(), &stream);
    if (leftAt)
        *leftAt = stream.Position();
    return list;
}

// Gives the commands as pointers, group by group. Comparing two results therefore checks identity:
// open and twin have the same caption but count as different.
std::vector<std::vector<const tbCommand*>> Entries(const tbToolbar& toolbar) {
    std::vector<std::vector<const tbCommand*>> out;
    for (const tbGroup* group : *toolbar.Groups)
        out.emplace_back(group->begin(), group->end());
    return out;
}

// The model never looks at the window itself; any address stands for one.
TfrmTB* SomeWindow() {
    // The address is the same at each call, so callbacks tell toolbars apart by the definition
    // they are given, not by the window.
    static int window;
    return reinterpret_cast<TfrmTB*>(&window);
}

TEST(ToolbarStream, WritesEveryRecordInOrder) {
    Catalogue c;
    tbToolbars list(&c.categories);
    tbToolbar* menu = AddToolbar(list, QStringLiteral("Menu Bar"), {Group({c.open, c.bold})});
    menu->IsMainMenu = true;
    menu->UserCannotClose = true;
    menu->Visible = true;
    menu->Left = 240;
    // A negative coordinate, to check the sign in the bytes written.
    menu->Top = -4;
    // This name has 31 letters, so both of its fields are cut to 29. The expected bytes show the
    // same cut, made by Text.
    tbToolbar* file = AddToolbar(list, QStringLiteral("A toolbar name that is too long"),
                                 {Group({c.newFile}), Group({c.font, c.longCaption})});
    // The toolbar differs from the first in the flags and the caption style, and leaves Visible at
    // its default. The two records together show which byte belongs to which field, and that MMn
    // and UNC are left out when their flags are false.
    file->IsMenu = true;
    file->CaptionStyle = 1;
    file->AuxFlag = false;

    // clang-format off
    const QByteArray expected =
        Bytes()
            .Tag("Tbr").Text("Menu Bar", 30).Byte(0).Byte(1)
            .Tag("Tb2").Text("Menu Bar", 30).Int32(240).Int32(-4).Byte(1)
            .Tag("CSt").Byte(2).Tag("MMn").Tag("UNC")
            .Tag("Grp").Entry("&Open...").Entry("Bold")
            .Tag("Tbr").Text("A toolbar name that is too long", 30).Byte(1).Byte(0)
            .Tag("Tb2").Text("A toolbar name that is too long", 30).Int32(0).Int32(0).Byte(0)
            .Tag("CSt").Byte(1)
            .Tag("Grp").Entry("&New")
            .Tag("Grp").Entry("Font:").Entry("A caption of thirty-one letters")
            .Tag("!!!");
    // clang-format on
    EXPECT_EQ(Written(list), expected);
    // Adds up the record sizes by hand, 156 bytes for the first toolbar, 186 for the second and 3
    // for the end tag, 345 together. A mistake in Bytes would otherwise go unseen, as it would
    // only be compared with the writer.
    EXPECT_EQ(expected.size(),
              35 + 42 + 4 + 3 + 3 + 3 + 2 * 33 + 35 + 42 + 4 + 3 + 33 + 3 + 2 * 33 + 3);
}

TEST(ToolbarStream, ReadsBackEveryStoredField) {
    Catalogue c;
    tbToolbars list(&c.categories);
    tbToolbar* menu = AddToolbar(list, QStringLiteral("Menu Bar"), {Group({c.open, c.bold})});
    menu->IsMainMenu = true;
    menu->UserCannotClose = true;
    menu->Visible = true;
    menu->Left = -32000;
    // Too large for 16 bits, so a reader or writer that narrowed the position would fail here.
    menu->Top = 70000;
    tbToolbar* edit = AddToolbar(list, QStringLiteral("Edit Menu"),
                                 {Group({c.newFile, c.font}), Group({c.bold})});
    edit->IsMenu = true;
    edit->CaptionStyle = 1;
    edit->AuxFlag = false;
    // A number set with no window and without Docked is written as it stands.
    edit->DockIndex = 2; // read but not docked yet
    AddToolbar(list, QStringLiteral("Empty"), {});

    const QByteArray bytes = Written(list);
    std::int64_t leftAt = 0;
    const auto back = Read(c.categories, bytes, &leftAt);
    // The reader stops right behind the end tag, so a section that follows on the same stream can
    // be read next.
    EXPECT_EQ(leftAt, bytes.size());
    ASSERT_EQ(back->Count(), 3);
    for (int i = 0; i < 3; ++i) {
        const tbToolbar& a = *list[i];
        const tbToolbar& b = *back->Items(i);
        EXPECT_EQ(a.Name, b.Name);
        EXPECT_EQ(a.IsMenu, b.IsMenu);
        EXPECT_EQ(a.IsMainMenu, b.IsMainMenu);
        EXPECT_EQ(a.Visible, b.Visible);
        EXPECT_EQ(a.Left, b.Left);
        EXPECT_EQ(a.Top, b.Top);
        EXPECT_EQ(a.AuxFlag, b.AuxFlag);
        EXPECT_EQ(a.CaptionStyle, b.CaptionStyle);
        EXPECT_EQ(a.UserCannotClose, b.UserCannotClose);
        EXPECT_EQ(a.DockIndex, b.DockIndex);
        EXPECT_FALSE(b.Docked);
        // Compares pointers, so the entries have to be the very commands of the catalogue.
        EXPECT_EQ(Entries(a), Entries(b));
        // Every toolbar read has its candidates, and the first is picked.
        ASSERT_TRUE(b.Layouts) << i;
        EXPECT_EQ(b.Layout, b.Layouts->First());
    }
    EXPECT_EQ(back->Items(1)->Layouts->Count(), 2); // a menu: one row and one column
    // A toolbar without groups still gets a candidate, and it has a height.
    EXPECT_EQ(back->Items(2)->Layouts->First()->Height, 21);
    // The same list writes the same bytes again.
    EXPECT_EQ(Written(*back), bytes);
}

TEST(ToolbarStream, EmptySectionsAreJustTheirEndTags) {
    tbCategories categories;
    tbToolbars list(&categories);
    EXPECT_EQ(Written(list), QByteArray("!!!"));
    MemoryStream blob;
    categories.WriteData(blob);
    list.WriteData(blob);
    // Each of the two sections ends with its own three-byte tag, even when it is empty.
    EXPECT_EQ(blob.Data(), QByteArray("!!!!!!"));
    // Writing left the position at the end, so the blob is rewound before it is read.
    blob.Seek(0, SeekOrigin::Begin);
    tbCategories categoriesBack;
    tbToolbars listBack(&categoriesBack);
    // Has to stop after 3 bytes. A reader that went on to the second tag would leave nothing for
    // the toolbars.
    categoriesBack.ReadData(&blob);
    listBack.ReadData(canvas(), &blob);
    EXPECT_EQ(categoriesBack.Count(), 0);
    EXPECT_EQ(listBack.Count(), 0);
    EXPECT_EQ(blob.Position(), 6);
}

// One row of the table. window says whether the toolbar has a window at all; appActive and
// windowVisible are what the State callback then reports. visibleBefore is the flag ahead of
// writing and visibleWritten the flag expected after it.
struct WindowCase {
    const char* what;
    bool window, appActive, windowVisible, docked;
    int captionStyle;
    bool visibleBefore, visibleWritten;
};

class WindowStateBeforeWriting : public testing::TestWithParam<WindowCase> {};

TEST_P(WindowStateBeforeWriting, RefreshesVisibleAndPosition) {
    const WindowCase& w = GetParam();
    Catalogue c;
    tbToolbars list(&c.categories);
    tbToolbar* t = AddToolbar(list, QStringLiteral("T"), {Group({c.bold})});
    t->Visible = w.visibleBefore;
    t->Docked = w.docked;
    t->CaptionStyle = w.captionStyle;
    // Stale values, unlike the 300 and 400 that the window reports, so the checks below can tell
    // where the written position came from.
    t->Left = 1;
    t->Top = 2;
    if (w.window)
        t->Window = SomeWindow();
    list.WindowQuery.State = [&](const tbToolbar&) {
        return ToolbarWindowState{w.appActive, w.windowVisible, 300, 400};
    };
    // A fixed number for the case that is docked. This test looks at visibility and position, not
    // at the number.
    list.WindowQuery.DockNumberOf = [](const tbToolbar&) { return 1; };
    const auto back = Read(c.categories, Written(list));
    ASSERT_EQ(back->Count(), 1);
    EXPECT_EQ(back->Items(0)->Visible, w.visibleWritten);
    EXPECT_EQ(t->Visible, w.visibleWritten); // the definition itself is refreshed
    // The position depends on the window alone: the case with an inactive application expects 300
    // as well, though its visible flag is kept.
    EXPECT_EQ(back->Items(0)->Left, w.window ? 300 : 1);
    EXPECT_EQ(back->Items(0)->Top, w.window ? 400 : 2);
}

// With a window and an active application, Visible becomes true when the window is visible or the
// toolbar is docked; otherwise the old flag stays. A caption style of 0 then forces it to false,
// with or without a window. That holds for the style by itself, since none of these toolbars sets
// IsMenu.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowStateBeforeWriting,
    testing::Values(
        WindowCase{"shown window", true, true, true, false, 2, false, true},
        WindowCase{"hidden window", true, true, false, false, 2, true, false},
        WindowCase{"docked toolbar with hidden window", true, true, false, true, 2, false, true},
        WindowCase{"inactive application keeps the flag", true, false, false, false, 2, true, true},
        WindowCase{"no window keeps the flag", false, true, false, false, 2, true, true},
        WindowCase{"open pop-up menu is stored hidden", true, true, true, false, 0, true, false},
        WindowCase{"pop-up menu without window is stored hidden", false, true, true, false, 0, true,
                   false},
        WindowCase{"tear-off menu may be stored shown", true, true, true, false, 1, false, true}),
    test::NameFromWhat{});

TEST(ToolbarStream, DockNumberComesFromTheWindow) {
    Catalogue c;
    tbToolbars list(&c.categories);
    tbToolbar* docked = AddToolbar(list, QStringLiteral("Docked"), {Group({c.bold})});
    docked->Docked = true;
    docked->Window = SomeWindow();
    tbToolbar* floating = AddToolbar(list, QStringLiteral("Floating"), {Group({c.bold})});
    floating->Window = SomeWindow();
    // Both toolbars share one window address, so the definition's own address decides which gets
    // the number 2.
    list.WindowQuery.DockNumberOf = [&](const tbToolbar& t) { return &t == docked ? 2 : 0; };
    const QByteArray bytes = Written(list);
    // The floating toolbar has no Dok record, not one holding 0, and reads back with a DockIndex
    // of 0.
    EXPECT_EQ(bytes.count("Dok"), 1);
    // The writer puts Dok between Tb2 and CSt. Other tests here place it after CSt, so the reader
    // must not depend on that order.
    EXPECT_TRUE(bytes.contains(Bytes().Tag("Dok").Int32(2).Tag("CSt").Data()));
    const auto back = Read(c.categories, bytes);
    ASSERT_EQ(back->Count(), 2);
    EXPECT_EQ(back->Items(0)->DockIndex, 2);
    EXPECT_FALSE(back->Items(0)->Docked); // the manager docks it when it makes the windows
    EXPECT_EQ(back->Items(1)->DockIndex, 0);
}

TEST(ToolbarStream, AFailedDockWalkWritesZero) {
    Catalogue c;
    tbToolbars list(&c.categories);
    tbToolbar* docked = AddToolbar(list, QStringLiteral("Docked"), {Group({c.bold})});
    docked->Docked = true;
    docked->Window = SomeWindow();
    // Stands for a search for the dock that fails. The exception must not leave WriteData, or one
    // toolbar would cost the user the whole section.
    list.WindowQuery.DockNumberOf = [](const tbToolbar&) -> int { throw Error("no host form"); };
    // Has to exist before Written is called, since the message is raised during writing.
    test::MessageRecorder messages;
    const QByteArray bytes = Written(list);
    EXPECT_EQ(messages.Texts(), QStringList{QStringLiteral("Exception getting DockNo")});
    // Here the record is present with 0, unlike that of a floating toolbar, which is left out.
    EXPECT_TRUE(bytes.contains(Bytes().Tag("Dok").Int32(0).Tag("CSt").Data()));
}

TEST(ToolbarStream, ADockNumberNotYetAppliedIsKept) {
    // Written before the windows exist (or by a tool): the placement read is not lost.
    Catalogue c;
    tbToolbars list(&c.categories);
    // No window is set, so there is nothing to ask for a number and the stored 3 is written again.
    AddToolbar(list, QStringLiteral("Pending"), {Group({c.bold})})->DockIndex = 3;
    const auto back = Read(c.categories, Written(list));
    EXPECT_EQ(back->Items(0)->DockIndex, 3);
}

TEST(ToolbarReader, EntriesResolveToTheFirstCommandWithTheCaption) {
    Catalogue c;
    const QByteArray bytes = Bytes()
                                 .Toolbar("T")
                                 .Tag("Grp")
                                 .Entry("&Open...")
                                 .Entry("bold") // captions are case-sensitive
                                 .Entry("Bold")
                                 .Entry("A caption of thirty-one letters")
                                 .Tag("!!!");
    tbToolbars list(&c.categories);
    QStringList dropped;
    // Set before loading, because the entries are resolved while the stream is read. The group's
    // count is noted with the caption to show when the call came: bold is reported with one
    // command already added, the long caption with two.
    list.OnUnresolvedEntry = [&](const tbToolbar* t, const tbGroup& g, const QString& caption) {
        EXPECT_NE(t, nullptr);
        dropped << QStringLiteral("%1@%2").arg(caption).arg(g.Count());
    };
    MemoryStream stream(bytes);
    list.LoadFromStream(canvas(), &stream);
    ASSERT_EQ(list.Count(), 1);
    // The first entry is open and not twin, although both captions match. Dropped entries leave no
    // gap in the group.
    EXPECT_EQ(Entries(*list[0]), (std::vector<std::vector<const tbCommand*>>{{c.open, c.bold}}));
    // The 31-letter caption was cut to 29 when written, and matches nothing.
    EXPECT_EQ(dropped, (QStringList{QStringLiteral("bold@1"),
                                    QStringLiteral("A caption of thirty-one lette@2")}));
}

TEST(ToolbarReader, TwoGroupRecordsInARowMakeAnEmptyGroup) {
    Catalogue c;
    const auto list = Read(c.categories, Bytes()
                                             .Toolbar("T")
                                             .Tag("Grp")
                                             .Tag("Grp")
                                             .Entry("Bold")
                                             .Tag("Grp")
                                             .Entry("Nothing by this name")
                                             .Tag("!!!"));
    ASSERT_EQ(list->Count(), 1);
    // A Grp record starts a group at once, whatever follows. The first group has no entries, and
    // the third lost its only one because the caption is unknown; both stay in the list.
    EXPECT_EQ(Entries(*list->Items(0)),
              (std::vector<std::vector<const tbCommand*>>{{}, {c.bold}, {}}));
    // Laid out all the same: the empty groups hold nothing to place.
    ASSERT_TRUE(list->Items(0)->Layouts);
    // The toolbar is as wide as its one button, so the empty groups add neither width nor a gap.
    EXPECT_EQ(list->Items(0)->Layouts->First()->Width, c.bold->Width(canvas(), false, false));
}

TEST(ToolbarReader, RecordsBeforeTheFirstToolbarAreDropped) {
    // The stray records come with full contents. The reader has to consume each at its right
    // length even though it has no toolbar to apply them to, or it would lose its place before the
    // real one.
    Catalogue c;
    // clang-format off
    const auto list = Read(c.categories,
                           Bytes()
                               .Tag("Tb2").Text("Ghost", 30).Int32(5).Int32(6).Byte(1)
                               .Tag("CSt").Byte(0).Tag("Dok").Int32(4).Tag("MMn").Tag("UNC")
                               .Tag("Grp").Entry("Bold")
                               .Toolbar("Real")
                               .Tag("Grp").Entry("&New")
                               .Tag("!!!"));
    // clang-format on
    ASSERT_EQ(list->Count(), 1);
    const tbToolbar& t = *list->Items(0);
    EXPECT_EQ(t.Name, QStringLiteral("Real"));
    EXPECT_EQ(t.DockIndex, 0);
    EXPECT_FALSE(t.IsMainMenu);
    EXPECT_FALSE(t.UserCannotClose);
    // Comes from the CSt record of Real; the stray one held 0.
    EXPECT_EQ(t.CaptionStyle, 2);
    // The stray Bold entry must not turn up in the first group of Real.
    EXPECT_EQ(Entries(t), (std::vector<std::vector<const tbCommand*>>{{c.newFile}}));
}

TEST(ToolbarReader, FlagBytesMeanTrueOnlyWhenOne) {
    Catalogue c;
    const auto list = Read(c.categories, Bytes()
                                             .Tag("Tbr")
                                             .Text("T", 30)
                                             .Byte(2)
                                             .Byte(255)
                                             .Tag("Tb2")
                                             .Text("T", 30)
                                             .Int32(0)
                                             .Int32(0)
                                             .Byte(7)
                                             .Tag("!!!"));
    ASSERT_EQ(list->Count(), 1);
    EXPECT_FALSE(list->Items(0)->IsMenu);
    EXPECT_FALSE(list->Items(0)->Visible);
    // AuxFlag is true in a new toolbar, so false shows that the byte 7 was read and taken as not
    // 1, rather than ignored.
    EXPECT_FALSE(list->Items(0)->AuxFlag);
}

TEST(ToolbarReader, AForeignTagEndsTheSectionUnread) {
    Catalogue c;
    const QByteArray head = Bytes().Toolbar("T").Tag("Grp").Entry("Bold");
    std::int64_t leftAt = 0;
    const auto list = Read(c.categories, head + "Xyz and more", &leftAt);
    EXPECT_EQ(list->Count(), 1);
    // The reader must take three bytes to see that the tag is unknown, then leave the stream in
    // front of them for whoever reads next.
    EXPECT_EQ(leftAt, head.size());
    // The end tag, by contrast, is consumed.
    Read(c.categories, head + "!!!Cat", &leftAt);
    EXPECT_EQ(leftAt, head.size() + 3);
}

TEST(ToolbarReader, AStreamEndingInsideARecordReadsWhatIsThere) {
    Catalogue c;
    tbToolbars list(&c.categories);
    // Four different bytes, stored as 04 03 02 01, so a position cut short shows which of them
    // were read.
    AddToolbar(list, QStringLiteral("One"), {Group({c.bold, c.open})})->Left = 0x01020304;
    AddToolbar(list, QStringLiteral("Two"), {Group({c.newFile})});
    const QByteArray bytes = Written(list);
    // Tries each length short of the whole, so the cuts fall inside tags, names, numbers and
    // entries, and the last one leaves the end tag incomplete.
    for (int cut = 0; cut < bytes.size(); ++cut) {
        std::int64_t leftAt = 0;
        const auto back = Read(c.categories, bytes.left(cut), &leftAt);
        EXPECT_EQ(leftAt, cut);
        // A toolbar is there as soon as its first record began; every one has layouts.
        const int expected = cut >= 35 + 42 + 4 + 3 + 2 * 33 + 3 ? 2 : cut >= 3 ? 1 : 0;
        // The first toolbar takes 35 + 42 + 4 + 3 + 66 = 150 bytes, so the second exists from a
        // cut of 153, when its Tbr tag is complete. Below 3 bytes there is no tag and no toolbar.
        ASSERT_EQ(back->Count(), expected) << cut;
        for (const tbToolbar* t : *back)
            EXPECT_TRUE(t->Layouts) << cut;
    }
    // Missing bytes count as zero: a position cut after its low byte keeps that byte only.
    const int leftEnds = 35 + 3 + 30 + 1;
    // The cut falls after 69 bytes: the Tbr record, the Tb2 tag, the name and one byte of Left.
    const auto back = Read(c.categories, bytes.left(leftEnds));
    EXPECT_EQ(back->Items(0)->Left, 0x04);
}

// A stream whose reads fail past a point, as a file on a failing disk would.
class FailingStream : public MemoryStream {
public:
    FailingStream(QByteArray data, std::int64_t failAt)
        : MemoryStream(std::move(data)), m_failAt(failAt) {}
    std::int64_t Read(void* buffer, std::int64_t count) override {
        // Fails before anything is copied when the request would cross the limit; a read that ends
        // exactly there succeeds. The failure is an exception, unlike the end of a MemoryStream,
        // where the reader just gets fewer bytes.
        if (Position() + count > m_failAt)
            throw StreamError("read error");
        return MemoryStream::Read(buffer, count);
    }

private:
    std::int64_t m_failAt;
};

TEST(ToolbarReader, AFailureDropsTheToolbarBeingRead) {
    Catalogue c;
    tbToolbars list(&c.categories);
    AddToolbar(list, QStringLiteral("One"), {Group({c.bold})});
    AddToolbar(list, QStringLiteral("Two"), {Group({c.newFile})});
    const QByteArray bytes = Written(list);
    // The last 3 bytes are the end tag and the 30 before them the caption of the second toolbar's
    // entry, so 10 from the end lies within that caption.
    FailingStream stream(bytes, bytes.size() - 10); // inside the second toolbar's entry
    tbToolbars back(&c.categories);
    EXPECT_THROW(back.ReadData(canvas(), &stream), StreamError);
    // The first toolbar was complete when the second began, so it stays. The half-read one goes,
    // whereas a stream that merely ends early keeps it.
    ASSERT_EQ(back.Count(), 1);
    EXPECT_EQ(back[0]->Name, QStringLiteral("One"));
}

TEST(ToolbarReader, WritesItsProgressToTheLog) {
    Catalogue c;
    const QByteArray bytes = Bytes()
                                 .Toolbar("A")
                                 .Tag("Dok")
                                 .Int32(1)
                                 .Tag("MMn")
                                 .Tag("UNC")
                                 .Tag("Grp")
                                 .Entry("Bold")
                                 .Tag("Grp")
                                 .Entry("&New")
                                 .Toolbar("B")
                                 .Tag("!!!");
    tbToolbars list(&c.categories);
    // Shows that reading adds to the list: the count goes from 1 to 3. The log is reset after this
    // call, so it holds the lines of the read alone.
    AddToolbar(list, QStringLiteral("Already there"), {});
    test::ResetLog();
    MemoryStream stream(bytes);
    list.ReadData(canvas(), &stream);
    // The layouts of a toolbar are made when the next Tbr or the end tag arrives, because its
    // groups are complete only then. That is why the GetLayouts lines for A follow the Tbr of B.
    // Entries leave no line, and neither does a second Grp after the entries of the first.
    EXPECT_EQ(test::LogLines(), (QStringList{
                                    "Toolbars.ReadData in:  Toolbar count: 1",
                                    "      TB.ReadData - Tbr",
                                    "      TB.ReadData - Tb2",
                                    "      TB.ReadData - CSt",
                                    "      TB.ReadData - Dok",
                                    "      TB.ReadData - MMn",
                                    "      TB.ReadData - UNC",
                                    "      TB.ReadData - Grp",
                                    "      TB.ReadData - Tbr",
                                    "      TB.ReadData.GetLayouts in",
                                    "      TB.ReadData.GetLayouts out",
                                    "      TB.ReadData - Tb2",
                                    "      TB.ReadData - CSt",
                                    "      TB.ReadData - !!!",
                                    "      TB.ReadData.GetLayouts in",
                                    "      TB.ReadData.GetLayouts out",
                                    "      TB.ReadData.Done",
                                    "Toolbars.ReadData out: Toolbar count: 3",
                                }));
    // LoadFromStream writes the same lines, without the counts; a foreign tag says "Else".
    test::ResetLog();
    // Three bytes that are no toolbar tag: the section ends at once, with the closing line but no
    // layouts line.
    MemoryStream foreign(QByteArray("Cat"));
    list.LoadFromStream(canvas(), &foreign);
    EXPECT_EQ(test::LogLines(),
              (QStringList{"      TB.ReadData - Else", "      TB.ReadData.Done"}));
    // No stream: nothing is read and nothing logged by the reader.
    test::ResetLog();
    list.LoadFromStream(canvas(), nullptr);
    EXPECT_TRUE(test::LogLines().isEmpty());
}

TEST(ToolbarFiles, HoldTheToolbarSectionAlone) {
    Catalogue c;
    tbToolbars list(&c.categories);
    AddToolbar(list, QStringLiteral("Formatting"), {Group({c.font}), Group({c.bold})});
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("toolbars.tb"));
    list.SaveToFile(path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file has no header or trailer of its own, so its bytes equal those of the section
    // written to memory.
    EXPECT_EQ(file.readAll(), Written(list));
    tbToolbars back(&c.categories);
    EXPECT_TRUE(back.LoadFromFile(canvas(), path));
    ASSERT_EQ(back.Count(), 1);
    EXPECT_EQ(Entries(*back[0]), Entries(*list[0]));
    // A second save truncates rather than appends.
    list.ClearToolbars();
    list.SaveToFile(path);
    // An empty list is its end tag, 3 bytes. Remains of the longer first file would show in the
    // size.
    EXPECT_EQ(QFileInfo(path).size(), 3);
}

TEST(ToolbarFiles, OpeningFailuresGoToTheCaller) {
    tbCategories categories;
    tbToolbars list(&categories);
    QTemporaryDir dir;
    // The stream error passes through, so it can be told from a file that was opened but held no
    // toolbars.
    EXPECT_THROW(list.LoadFromFile(canvas(), QDir(dir.path()).filePath("missing")), StreamError);
    EXPECT_THROW(list.SaveToFile(QDir(dir.path()).filePath("no/such/folder/file")), StreamError);
    EXPECT_EQ(list.Count(), 0);
}

TEST(ToolbarFiles, AFailedSaveLeavesTheOldFileWhole) {
    Catalogue c;
    tbToolbars list(&c.categories);
    AddToolbar(list, QStringLiteral("Formatting"), {Group({c.font}), Group({c.bold})});
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("toolbars.tb"));
    list.SaveToFile(path);
    // Taken before the list grows, as this is what the file must still hold after the failed save.
    const QByteArray saved = Written(list);
    // Adds 50 toolbars of 150 bytes, 7500 in all, so the new file is far beyond the limit set
    // below.
    for (int i = 0; i < 50; ++i)
        AddToolbar(list, QStringLiteral("More %1").arg(i), {Group({c.font, c.bold})});
    try {
        // As on a disk with room for a part of the new file only.
        const test::FileSizeLimit full(std::uint64_t(saved.size()) + 10);
        // The limit object lives in the try block and is gone before the old file is read back.
        list.SaveToFile(path);
        ADD_FAILURE() << "the save succeeded";
    } catch (const FileError& e) {
        // The error names the file the caller asked for, whatever file was being written at the
        // time.
        EXPECT_EQ(e.Path(), path.toStdString());
        EXPECT_EQ(e.Reason(), "File too large");
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), saved);
    // Hidden files are counted too, since a temporary file may have a name that starts with a dot.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1)
        << "no temporary file is left behind";
}

// --- Size-driven faults, with generated input ------------------------------------------------

// A catalogue of commands "C0" ... and a toolbar section of toolbars of perToolbar entries each,
// entries in total, naming the commands in turn.
struct Generated {
    tbCategories categories;
    QByteArray section;

    // commands and perToolbar must be above zero, as both are used as divisors. The section is
    // built here, ahead of the measurements, so its own memory does not count as kept by reading.
    Generated(int commands, int entries, int perToolbar) {
        auto* category = new tbCategory;
        categories.Add(category);
        for (int i = 0; i < commands; ++i)
            category->AddCommand()->Caption = QStringLiteral("C%1").arg(i);
        Bytes bytes;
        for (int i = 0; i < entries; ++i) {
            // Starts a toolbar with a single group at each multiple of perToolbar: 10000 entries
            // at 5 each make 2000 toolbars.
            if (i % perToolbar == 0)
                bytes.Toolbar("T" + QByteArray::number(i / perToolbar)).Tag("Grp");
            // The names run through the catalogue and start again, so with 100 commands entry 100
            // is C0 once more and each entry resolves.
            bytes.Entry("C" + QByteArray::number(i % commands));
        }
        bytes.Tag("!!!");
        section = bytes;
    }
};

// What reading a section keeps in memory, in bytes.
std::int64_t KeptByReading(Generated& input, std::unique_ptr<tbToolbars>& read) {
    // The caller passes an empty pointer. Freeing an older list during the call would lower the
    // difference.
    const std::int64_t before = test::HeapInUse();
    read = Read(input.categories, input.section);
    // The toolbar as a window shows it: its first candidate walked.
    for (const tbToolbar* t : *read)
        EXPECT_GT(t->Layouts->First()->Count(), 0);
    // The list lives on in read, so the difference covers what it holds, while memory used just
    // during reading has been released.
    return test::HeapInUse() - before;
}

// One long toolbar used to keep every candidate's rows, each listing every entry: memory grew
// faster than the stream (gigabytes for 200,000 entries). What is kept now is a small multiple of
// the stream and grows with it in proportion.
TEST(SizeDrivenFaults, ALongToolbarKeepsMemoryInProportionToItsStream) {
    constexpr int n = 20000;
    // With perToolbar equal to entries, the whole section is one toolbar with one group, of 33 *
    // 20000 + 87 = 660087 bytes.
    Generated small(100, n, n);
    Generated large(100, 2 * n, 2 * n);
    std::unique_ptr<tbToolbars> a, b;
    const std::int64_t keptSmall = KeptByReading(small, a);
    const std::int64_t keptLarge = KeptByReading(large, b);
    ASSERT_EQ(a->Count(), 1);
    ASSERT_EQ(b->Count(), 1);
    EXPECT_EQ(a->First()->Groups->CommandCount(), n);
    // Makes sure that there are many candidates. With just a few, the memory limits below would
    // prove nothing.
    EXPECT_GT(a->First()->Layouts->Count(), 100) << "a candidate per row count";
    EXPECT_LT(keptSmall, 8 * small.section.size()) << keptSmall;
    EXPECT_LT(keptLarge, 8 * large.section.size()) << keptLarge;
    // Twice the input should keep twice the memory. The limit leaves a fifth for allocator noise
    // and is well below the factor 4 of quadratic growth.
    EXPECT_LT(double(keptLarge) / double(keptSmall), 2.4) << keptSmall << " " << keptLarge;
}

// Many small toolbars: each keeps its definition and its layouts, a few times its records.
TEST(SizeDrivenFaults, ManySmallToolbarsKeepMemoryInProportionToTheirStream) {
    // Each toolbar takes 84 bytes and five entries of 33, so 249, and the larger section has about
    // 2 million bytes.
    Generated small(100, 10000, 5);
    Generated large(100, 40000, 5);
    std::unique_ptr<tbToolbars> a, b;
    const std::int64_t keptSmall = KeptByReading(small, a);
    const std::int64_t keptLarge = KeptByReading(large, b);
    ASSERT_EQ(a->Count(), 2000);
    ASSERT_EQ(b->Count(), 8000);
    EXPECT_LT(keptLarge, 16 * large.section.size()) << keptLarge << " for " << large.section.size();
    // Four times the toolbars should keep four times the memory, and 4.8 again allows a fifth
    // more.
    EXPECT_LT(double(keptLarge) / double(keptSmall), 4.8) << keptSmall << " " << keptLarge;
}

// Every entry used to be looked for command by command: quadratic in entries and commands
// together. Four times as many of both now take about four times as long (the processor time of
// the faster of three reads).
TEST(SizeDrivenFaults, ResolvingEntriesTakesTimeInProportionToTheirNumber) {
    const auto fastestRead = [](int n) {
        // Commands and entries grow together, so a search through the catalogue for each entry
        // would cost n * n steps. The input is made once, outside the timed part.
        Generated input(n, n, 100);
        double fastest = 1e9;
        for (int i = 0; i < 3; ++i) {
            const double start = test::ProcessSeconds();
            const auto read = Read(input.categories, input.section);
            // Other work on the machine can only add time, so the smallest of the three values is
            // nearest to the real cost.
            fastest = std::min(fastest, test::ProcessSeconds() - start);
            EXPECT_EQ(read->Count(), n / 100);
        }
        return fastest;
    };
    const double small = fastestRead(4000);
    const double large = fastestRead(16000);
    // From 4000 to 16000 the time should grow about 4 times, and about 16 times if it were
    // quadratic. The limit of 8 lies between, with room for noise.
    EXPECT_LT(large / small, 8.0) << small << " s, then " << large << " s";
}

TEST(ToolbarList, ClearToolbarsEmptiesTheList) {
    Catalogue c;
    tbToolbars list(&c.categories);
    AddToolbar(list, QStringLiteral("A"), {Group({c.bold})});
    AddToolbar(list, QStringLiteral("B"), {});
    EXPECT_EQ(list.FindByName(QStringLiteral("B")), list[1]);
    list.ClearToolbars();
    EXPECT_EQ(list.Count(), 0);
    // The lookup by name has to forget the toolbars along with the list, or it would return a
    // pointer to one that is gone.
    EXPECT_EQ(list.FindByName(QStringLiteral("B")), nullptr);
    // The commands the groups referred to are the catalogue's and live on.
    EXPECT_EQ(c.categories[1]->Items(0), c.bold);
}

// --- The whole blob: catalogue, then toolbars, on one stream --------------------------------

QByteArray Blob(const tbCategories& categories, tbToolbars& toolbars) {
    MemoryStream stream;
    // The catalogue goes first because the toolbar entries are captions that are resolved in it
    // while they are read.
    categories.WriteData(stream);
    toolbars.WriteData(stream);
    return stream.Data();
}

TEST(DefinitionBlob, ReadsBackToTheSameBytesAndEndsAtItsEnd) {
    Catalogue c;
    c.bold->Hint = QStringLiteral("Bold text");
    tbToolbars list(&c.categories);
    AddToolbar(list, QStringLiteral("Formatting"), {Group({c.font, c.bold}), Group({c.open})});
    AddToolbar(list, QStringLiteral("File Menu"), {Group({c.newFile, c.open})})->IsMenu = true;
    const QByteArray blob = Blob(c.categories, list);

    tbCategories categories;
    // Tied to the new catalogue, which is still empty here. It must be filled before the toolbars
    // are read, or no entry would find its command.
    tbToolbars toolbars(&categories);
    MemoryStream stream(blob);
    categories.ReadData(&stream);
    toolbars.ReadData(canvas(), &stream);
    EXPECT_EQ(stream.Position(), blob.size());
    EXPECT_EQ(categories.CommandCount(), c.categories.CommandCount());
    // Second entry of the first group, Bold, which is the first command of the second category. It
    // has to be the new object and not c.bold.
    ASSERT_EQ(toolbars.Count(), 2);
    // Entries resolve in the catalogue read from the same blob.
    EXPECT_EQ(toolbars[0]->Groups->Items(0)->Items(1), categories[1]->Items(0));
    // Comparing the bytes covers the fields not checked one by one, such as the hint of Bold.
    EXPECT_EQ(Blob(categories, toolbars), blob);
}

TEST(DefinitionBlob, DamageNeverCrashesAndKeepsWhatWasRead) {
    Catalogue c;
    // A second glyph gives the blob more image data for the damage to hit.
    c.bold->bmap = std::make_unique<TBm>(32, 16, qRgb(192, 192, 192));
    tbToolbars list(&c.categories);
    AddToolbar(list, QStringLiteral("Formatting"), {Group({c.font, c.bold}), Group({c.open})});
    AddToolbar(list, QStringLiteral("File Menu"), {Group({c.newFile, c.open})})->IsMenu = true;
    const QByteArray blob = Blob(c.categories, list);
    // A fixed seed repeats the same damage on each run, so a failing round can be looked at again.
    std::mt19937 random(1994);
    std::uniform_int_distribution<int> position(0, int(blob.size()) - 1);
    std::uniform_int_distribution<int> value(0, 255);
    int failures = 0;
    for (int round = 0; round < 400; ++round) {
        QByteArray damaged = blob;
        // Overwrites 1 to 8 bytes, depending on the round. A byte may get its old value, so some
        // rounds change less.
        for (int i = 1 + round % 8; i > 0; --i)
            damaged[position(random)] = char(value(random));
        // Every fifth round is cut short as well, down to an empty stream at the least.
        if (round % 5 == 0)
            damaged.truncate(position(random));
        tbCategories categories;
        tbToolbars toolbars(&categories);
        MemoryStream stream(damaged);
        try {
            // If this throws, the toolbars are not read at all and their list stays empty, which
            // the checks below accept.
            categories.ReadData(&stream);
            toolbars.ReadData(canvas(), &stream);
        } catch (const Error&) {
            ++failures; // as the manager would: log it and keep what was read
        }
        // Holds after an exception too, since the toolbar being read is dropped and the ones
        // before it already have their layouts.
        for (const tbToolbar* t : toolbars)
            EXPECT_TRUE(t->Layouts);
        // A damaged length must not carry the position past the end of the data.
        EXPECT_LE(stream.Position(), damaged.size());
    }
    EXPECT_GT(failures, 0); // some damage hit a glyph
}

} // namespace
