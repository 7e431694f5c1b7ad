// User definitions kept across runs: a host form closed with its toolbars arranged by the user
// starts again with every toolbar where it was; a user file that cannot be read whole is kept
// aside and the stored defaults load; a folder that cannot be written loses nothing of the
// running session; reset goes back to the defaults. Each "run" is a host form of its own with
// the same dock areas and a manager that loads the same stored defaults.

#include "../window/kit_fixture.h"

#include "dock/dock_area.h"
#include "manager/user_definitions.h"
#include "platform/desktop/align_layout.h"
#include "platform/stream.h"
#include "test_support.h"

#include <sys/stat.h>

#include <QFile>
#include <QStatusBar>
#include <QTemporaryDir>

using namespace orrery;
using namespace orrery::test;

namespace {

// One start of the host: a form with a status bar and dock areas along its top, bottom, left
// and right edges (numbered 1 to 4 in that order), a manager that keeps its user definitions
// in file, loading the stored defaults.
struct Start {
    // Builds the form completely before the manager loads, since docked toolbars need their areas
    // in place. The fixed geometry makes places from two starts comparable.
    Start(const QString& userFile, const QString& defaults) {
        host.setWindowTitle(QStringLiteral("Main"));
        host.setGeometry(0, 0, 780, 780);
        auto* layout = new AlignLayout(&host);
        // The order of this list gives the area numbers: areas[0] is the top and has number 1,
        // areas[3] is the right and has number 4.
        for (TTBDAAlign align :
             {TTBDAAlign::daTop, TTBDAAlign::daBottom, TTBDAAlign::daLeft, TTBDAAlign::daRight}) {
            auto* area = new TToolbarDockArea(&host);
            area->SetAlign(align);
            areas.append(area);
        }
        status = new QStatusBar(&host);
        // The areas are laid out and the form is shown before the manager exists, so that loading
        // meets areas in their final places.
        layout->Realign();
        host.show();
        QCoreApplication::processEvents();
        manager = std::make_unique<TToolbarManager>(&host);
        manager->AllowLock = true;
        // Connected before the file is named and loaded, because problems with the user file are
        // reported during Load.
        QObject::connect(manager.get(), &TToolbarManager::userDefinitionsProblem,
                         [this](const QString& line) { problems.append(line); });
        // Has to come before Load, which otherwise would know of no user file and take the
        // defaults alone.
        manager->KeepUserDefinitions(userFile);
        loaded = manager->Load(defaults);
    }
    ~Start() {
        // The manager goes while the form, the areas and the list of problems are still alive.
        // Left to the members' own order, problems would be destroyed before the manager whose
        // signal appends to it. Deferred deletions are then delivered, so that no window of this
        // run is left for the next one.
        manager.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // An unknown name fails the test with that name, but null is still returned to the caller.
    tbToolbar* T(const char* name) const {
        tbToolbar* t = manager->Toolbars->FindByName(QString::fromLatin1(name));
        EXPECT_TRUE(t) << name;
        return t;
    }
    // Numbers start at 1, and 0 stands for floating. A toolbar in areas[2], the left one, gives 3.
    int AreaNumber(const tbToolbar* t) const {
        return t->Docked ? int(areas.indexOf(t->DockArea)) + 1 : 0;
    }

    QWidget host;
    QList<TToolbarDockArea*> areas;
    QStatusBar* status = nullptr;
    std::unique_ptr<TToolbarManager> manager;
    QStringList problems; // the lines reported
    bool loaded = false;
};

// Where a toolbar is, as the user sees it.
struct Place {
    // Two of these are compared field by field. Fields that do not apply have fixed values: a
    // floating toolbar has area 0 and -1 for row, offset and order, and one without a visible
    // window has an empty rectangle.
    bool docked;
    int area, row, offset, order;
    bool vertical, visible;
    QRect window; // floating and shown: its window's geometry
    int captionStyle;
    bool operator==(const Place&) const = default;
};

// Lets a failed comparison print both places in words instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Place& p) {
    return os << (p.docked ? "docked" : "floating") << " area " << p.area << " row " << p.row
              << " offset " << p.offset << " order " << p.order << (p.vertical ? " vertical" : "")
              << (p.visible ? " shown " : " hidden ") << p.window.x() << "," << p.window.y() << " "
              << p.window.width() << "x" << p.window.height() << " caption " << p.captionStyle;
}

class UserDefinitionsTest : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        // The folder config/demo does not exist yet, so the first save has to create it.
        userFile = dir.filePath(QStringLiteral("config/demo/MainForm.toolbars"));
        defaults = dir.filePath(QStringLiteral("defaults.blob"));
        // The stored defaults: a menu bar with a tear-off File menu, and toolbars of several
        // groups (so that their floating windows have layouts of several widths), all floating.
        tbToolbar* bar = Toolbar("Menu Bar", {{{"File", "&File", "File Menu"}, {"Edit", "&Edit"}}},
                                 false, 2, true, {20, 500});
        // Set before the stream is written, so that it becomes part of the defaults.
        bar->IsMainMenu = true;
        Toolbar("File Menu", {{{"New", "&New"}, {"Open", "&Open..."}}, {{"Exit", "E&xit"}}}, true,
                1, false);
        int x = 20;
        // Left edges go up in steps of 40, from A at 20 to G at 260. Commands are named A1 to A5
        // with captions such as "A one", which lets a test click an item by its caption and check
        // the command by its name.
        for (const char* name : {"A", "B", "C", "D", "E", "F", "G"}) {
            const QString n = QString::fromLatin1(name);
            Toolbar(n,
                    {{{n + "1", n + " one"}, {n + "2", n + " two"}},
                     {{n + "3", n + " three"}, {n + "4", n + " four"}},
                     {{n + "5", n + " five"}}},
                    false, 2, true, {x, 600});
            x += 40;
        }
        MemoryStream stream;
        // The fixture's own manager only writes the defaults; each run loads them into a manager
        // of its own.
        manager->WriteCommands(stream);
        WriteFileAtomically(defaults, stream.Data());
        // Drops what the preparation logged, so that a test sees only lines from its own runs.
        ResetLog();
    }

    // Goes through the toolbars in the manager's order, so two lists can be compared index by
    // index.
    QList<Place> Places(const Start& run) const {
        QList<Place> places;
        for (const tbToolbar* t : *run.manager->Toolbars) {
            // A docked toolbar counts as visible below even without a window showing, since it is
            // drawn in its area.
            const bool shown = t->Window && t->Window->isVisible();
            places.append({t->Docked, run.AreaNumber(t), t->Docked ? t->DockRow : -1,
                           t->Docked ? t->DockOffset : -1,
                           t->Docked ? int(t->DockArea->DockedToolbars.indexOf(t)) : -1,
                           t->Vertical, shown || t->Docked, shown ? t->Window->geometry() : QRect(),
                           t->CaptionStyle});
        }
        return places;
    }

    // The user arranges every kind of place there is.
    void Arrange(Start& run) {
        TToolbarManager& m = *run.manager;
        TToolbarDockArea* top = run.areas[0];
        // Top: A and B in one row, B further along; C in a second row.
        m.DockToolbar("A", top);
        top->MoveToolbar(run.T("A"), QPoint(40, 18));
        m.DockToolbar("B", top);
        top->MoveToolbar(run.T("B"), QPoint(300, 18));
        m.DockToolbar("C", top);
        top->MoveToolbar(run.T("C"), QPoint(120, 44));
        m.DockToolbar("D", run.areas[1]);
        m.DockToolbar("E", run.areas[2]);
        m.DockToolbar("Menu Bar", run.areas[3]);
        // A and B share row 0 and C lies in row 1. The offsets are then checked to be above 0, so
        // that a lost offset cannot pass for a restored one.
        ASSERT_EQ(Rows(top), (QList<int>{0, 0, 1}));
        ASSERT_EQ(run.T("A")->DockRow, run.T("B")->DockRow);
        ASSERT_GT(run.T("A")->DockOffset, 0);
        ASSERT_GT(run.T("C")->DockOffset, 0);
        ASSERT_NE(run.T("A")->DockRow, run.T("C")->DockRow);
        // F floats elsewhere, made narrower by its right edge.
        TfrmTB* f = run.T("F")->Window;
        f->MoveTo(300, 350);
        const int width = f->width();
        // The last pixel column at half height, where a press takes hold of the right edge and not
        // of a corner.
        const QPoint edge = f->mapToGlobal(QPoint(f->width() - 1, f->height() / 2));
        Move(edge);
        Press(edge);
        // Dragging left by half the width leaves too little room for the old layout, so the items
        // wrap into a taller one.
        Move(edge - QPoint(width / 2, 0));
        Release(edge - QPoint(width / 2, 0));
        ASSERT_LT(f->width(), width) << "the edge drag resizes";
        // G has items of the same number and grouping and was not resized, so it serves as the
        // measure for F's old height.
        ASSERT_GT(f->height(), run.T("G")->Window->height());
        // G closed by its close button.
        TfrmTB* g = run.T("G")->Window;
        // The click goes through the button's hit area in screen coordinates, as a user's would,
        // instead of calling hide.
        const QPoint close = g->mapToGlobal(g->CloseButtonHitRect().center());
        Click(close);
        ASSERT_FALSE(g->isVisible());
        // The File menu torn off and put down at (500, 450).
        TfrmTB* file = m.ShowToolbarAt("File Menu", 500, 400, 1, nullptr);
        ASSERT_TRUE(file);
        // Opened as a pop-up first, because tearing off starts from a menu that is showing. It
        // turns the menu into a floating toolbar with caption style 2, where the defaults hold 1.
        file->TearOff();
        file->MoveTo(500, 450);
        ASSERT_EQ(run.T("File Menu")->CaptionStyle, 2);
    }

    // Rows in the order of the area's own list, which the user definitions must also bring back.
    static QList<int> Rows(const TToolbarDockArea* area) {
        QList<int> rows;
        for (const tbToolbar* t : area->DockedToolbars)
            rows.append(t->DockRow);
        return rows;
    }

    // A file that is missing or cannot be opened gives an empty array.
    QByteArray UserFileBytes() const {
        QFile file(userFile);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    QString userFile;
    QString defaults;
};

} // namespace

TEST_F(UserDefinitionsTest, ClosingTheFormKeepsEveryToolbarsPlaceForTheNextStart) {
    // Declared outside the block, as the first run has to be gone before the second one starts.
    QList<Place> arranged;
    {
        Start first(userFile, defaults);
        ASSERT_TRUE(first.loaded);
        EXPECT_EQ(first.problems.size(), 0) << "no user file yet: nothing to report";
        Arrange(first);
        arranged = Places(first);
        EXPECT_FALSE(QFile::exists(userFile)) << "written when the form closes";
        // Closing does the saving; the test never calls SaveUserDefinitions itself.
        EXPECT_TRUE(first.host.close());
        ASSERT_TRUE(QFile::exists(userFile));
    }
    Start second(userFile, defaults);
    ASSERT_TRUE(second.loaded);
    EXPECT_EQ(second.problems.size(), 0);
    const QList<Place> restored = Places(second);
    ASSERT_EQ(restored.size(), arranged.size());
    // The toolbar's name is added to the message, as an index alone would not tell which place was
    // lost.
    for (int i = 0; i < arranged.size(); ++i)
        EXPECT_EQ(restored[i], arranged[i]) << (*second.manager->Toolbars)[i]->Name.toStdString();
    EXPECT_TRUE(second.T("E")->Vertical) << "docked on the left, it lies top to bottom";
    // What the stream cannot hold is in the side record: the defaults had none of it.
    EXPECT_EQ(second.areas[0]->DockedToolbars,
              (QList<tbToolbar*>{second.T("A"), second.T("B"), second.T("C")}));
}

TEST_F(UserDefinitionsTest, AHostThatKeepsNoUserDefinitionsWritesNothingOnClosing) {
    QWidget host;
    auto* area = new TToolbarDockArea(&host);
    host.show();
    TToolbarManager plain(&host);
    // Loading works without a user file having been named; only the keeping is switched off.
    ASSERT_TRUE(plain.Load(defaults));
    plain.DockToolbar("A", area);
    EXPECT_FALSE(plain.KeepsUserDefinitions());
    // With no file named there is nothing to write to, so saving answers false.
    EXPECT_FALSE(plain.SaveUserDefinitions());
    host.close();
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot) ==
                QStringList{QStringLiteral("defaults.blob")});
}

TEST_F(UserDefinitionsTest, TheLockIsKeptWithTheUserDefinitions) {
    {
        Start first(userFile, defaults);
        first.manager->SetToolbarsLocked(true);
        ASSERT_TRUE(first.manager->SaveUserDefinitions());
    }
    {
        // Checks the stored lock and then stores the opposite. The third start thus proves that
        // unlocking is written too, and is not just the state of a file without a lock.
        Start second(userFile, defaults);
        EXPECT_TRUE(second.manager->ToolbarsLocked());
        second.manager->SetToolbarsLocked(false);
        ASSERT_TRUE(second.manager->SaveUserDefinitions());
    }
    Start third(userFile, defaults);
    EXPECT_FALSE(third.manager->ToolbarsLocked());
}

// --- User files that cannot be used

namespace {

// One way to spoil a user file. The function gets the bytes of a good file, so that a case can
// change as little as a single byte, and reason is the part of the report that must appear for it.
struct BadFile {
    const char* what;
    // Makes the bad file from a good one.
    std::function<QByteArray(const QByteArray& good)> make;
    const char* reason; // in the report
};

// Exclusive or with a value other than zero changes the byte whatever it was: 0x00 becomes 0x5A,
// and 0x5A becomes 0x00.
QByteArray Flipped(QByteArray bytes, qsizetype at) {
    bytes[at] = char(bytes[at] ^ 0x5A);
    return bytes;
}

// A file whose checksum agrees but whose stream or side record does not.
QByteArray Consistent(const QByteArray& stream, QList<ToolbarPlacement> placements) {
    // Encoding again gives the altered content a matching checksum. The case then gets past that
    // check and has to be caught by the reading of the stream or of the side record.
    UserArrangement arrangement;
    arrangement.toolbars = std::move(placements);
    return EncodeUserDefinitions(stream, arrangement);
}

QByteArray StreamOf(const QByteArray& good) {
    return DecodeUserDefinitions(good).stream;
}

// The reasons show the order of the checks. Without a footer at the very end, as after a cut or an
// added byte, the file is incomplete; with the footer in place but contents that do not agree, it
// is damaged.
const BadFile kBadFiles[] = {
    {"empty", [](const QByteArray&) { return QByteArray(); }, "is incomplete"},
    {"cut short by one byte", [](const QByteArray& g) { return g.left(g.size() - 1); },
     "is incomplete"},
    {"cut in half", [](const QByteArray& g) { return g.left(g.size() / 2); }, "is incomplete"},
    {"only its footer", [](const QByteArray& g) { return g.right(kUserDefinitionsFooter); },
     "is damaged"},
    {"a byte of the stream changed", [](const QByteArray& g) { return Flipped(g, 40); },
     "is damaged"},
    {"a byte of the side record changed",
     [](const QByteArray& g) { return Flipped(g, g.size() - kUserDefinitionsFooter - 10); },
     "is damaged"},
    {"a byte appended", [](const QByteArray& g) { return g + 'x'; }, "is incomplete"},
    {"someone else's text", [](const QByteArray&) { return QByteArray("[General]\nx=1\n"); },
     "is incomplete"},
    {"written by a newer version",
     [](const QByteArray& g) {
         // The version is kept eight bytes from the end. Raising it by one must be reported as a
         // newer version, not as damage, although the rest of the file is unchanged.
         QByteArray b = g;
         b[b.size() - 8] = char(kUserDefinitionsVersion + 1);
         return b;
     },
     "is from a newer version"},
    {"a stream that does not read",
     [](const QByteArray&) { return Consistent(QByteArray("Cat\x01garbage", 11), {}); },
     "is damaged"},
    {"a stream cut short within",
     [](const QByteArray& g) {
         // Twenty bytes are missing from the stream itself, but the file around it is whole, so
         // only reading the toolbars can find the gap.
         const QByteArray s = StreamOf(g);
         return Consistent(s.left(s.size() - 20), {});
     },
     "is damaged"},
    {"a side record naming other toolbars",
     [](const QByteArray& g) {
         // Index 2 exists, since Menu Bar is 0, File Menu is 1 and A is 2, but the name there is
         // not Nobody. Index and name have to agree.
         ToolbarPlacement p;
         p.index = 2;
         p.name = QStringLiteral("Nobody");
         return Consistent(StreamOf(g), {p});
     },
     "is damaged"},
    {"a side record beyond the toolbars",
     [](const QByteArray& g) {
         // The reverse case: the name is a real one, but the defaults hold nine toolbars, so index
         // 400 must be refused before it is used.
         ToolbarPlacement p;
         p.index = 400;
         p.name = QStringLiteral("A");
         return Consistent(StreamOf(g), {p});
     },
     "is damaged"},
};

// Makes the test framework show a case by its description.
void PrintTo(const BadFile& bad, std::ostream* os) {
    *os << bad.what;
}

// Runs the test below once for each entry of kBadFiles, on top of the folder and defaults that the
// base prepares.
class DamagedUserFile : public UserDefinitionsTest,
                        public ::testing::WithParamInterface<BadFile> {};

} // namespace

TEST_P(DamagedUserFile, IsKeptAsideAndTheDefaultsLoadWithOneLineInTheStatusBarAndTheLog) {
    QList<Place> atDefaults;
    {
        Start first(userFile, defaults);
        // Taken before Arrange, as this is the state the second start has to fall back to.
        atDefaults = Places(first);
        Arrange(first);
        ASSERT_TRUE(first.manager->SaveUserDefinitions());
    }
    // Built from a file that the manager really saved, with arranged toolbars in it. If any part
    // of the spoiled file were applied, the places would differ from the defaults.
    const QByteArray bad = GetParam().make(UserFileBytes());
    WriteFileAtomically(userFile, bad);
    ResetLog();

    Start second(userFile, defaults);
    ASSERT_TRUE(second.loaded) << "the defaults load";
    EXPECT_EQ(Places(second), atDefaults) << "nothing of the bad file is applied";
    const QString aside = userFile + QStringLiteral(".damaged");
    const QString newer = userFile + QStringLiteral(".newer");
    // A file from a newer version gets its own ending, other bad files get ".damaged". The checks
    // that follow hold for both.
    const QString kept = QFile::exists(newer) ? newer : aside;
    EXPECT_FALSE(QFile::exists(userFile)) << "moved out of the way";
    QFile keptFile(kept);
    ASSERT_TRUE(keptFile.open(QIODevice::ReadOnly)) << kept.toStdString();
    // The bytes must be the same, so that nothing is lost by moving the file aside.
    EXPECT_EQ(keptFile.readAll(), bad) << "kept as it was";

    ASSERT_EQ(second.problems.size(), 1);
    const QString line = second.problems.at(0);
    EXPECT_TRUE(line.contains(QString::fromLatin1(GetParam().reason))) << line.toStdString();
    EXPECT_TRUE(line.contains(userFile)) << line.toStdString();
    // The report gives the full path of the user file, but for the kept copy its name is enough,
    // as both lie in the same folder.
    EXPECT_TRUE(line.contains(QFileInfo(kept).fileName())) << line.toStdString();
    EXPECT_TRUE(line.contains(QStringLiteral("Default toolbars in use: ")));
    EXPECT_FALSE(line.contains(QLatin1Char('\n')));
    // The same line goes to three places: the signal, the form's status bar and the log.
    EXPECT_EQ(second.status->currentMessage(), line);
    EXPECT_TRUE(LogLines().contains(line)) << LogBytes().toStdString();

    // The next close writes a new user file; the kept one stays.
    second.manager->DockToolbar("G", second.areas[1]);
    EXPECT_TRUE(second.host.close());
    EXPECT_TRUE(QFile::exists(userFile));
    EXPECT_TRUE(QFile::exists(kept));
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedUserFile, ::testing::ValuesIn(kBadFiles), NameFromWhat());

TEST_F(UserDefinitionsTest, ASecondDamagedFileIsKeptAsideBesideTheFirst) {
    // The damaged file is there before any run has saved, so its folder has to be made by hand.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(userFile).path()));
    // The first round leaves MainForm.toolbars.damaged. The second finds that name taken and must
    // choose the next one, ending in -2, instead of overwriting it.
    for (int n = 1; n <= 2; ++n) {
        WriteFileAtomically(userFile, QByteArray("damaged"));
        Start run(userFile, defaults);
        EXPECT_EQ(run.problems.size(), 1);
    }
    EXPECT_TRUE(QFile::exists(userFile + QStringLiteral(".damaged")));
    EXPECT_TRUE(QFile::exists(userFile + QStringLiteral(".damaged-2")));
}

TEST_F(UserDefinitionsTest, AFolderInPlaceOfTheFileIsLeftAloneAndNeverWrittenOver) {
    // Makes a folder whose path is that of the user file itself.
    ASSERT_TRUE(QDir().mkpath(userFile));
    Start run(userFile, defaults);
    ASSERT_TRUE(run.loaded);
    ASSERT_EQ(run.problems.size(), 1);
    EXPECT_TRUE(run.problems.at(0).contains(QStringLiteral("is not a file")));
    EXPECT_TRUE(QFileInfo(userFile).isDir());
    // Saving is refused, because replacing the path would mean removing something that the manager
    // did not make.
    EXPECT_FALSE(run.manager->SaveUserDefinitions());
    EXPECT_TRUE(QFileInfo(userFile).isDir());
}

TEST_F(UserDefinitionsTest, AnUnwritableFolderLosesNothingOfTheRunningSessionAndSaysSo) {
    // A file where the folder should be: no user, not even root, can create the folder.
    const QString blocker = dir.filePath(QStringLiteral("blocked"));
    WriteFileAtomically(blocker, QByteArray("in the way"));
    const QString unwritable = blocker + QStringLiteral("/demo/MainForm.toolbars");
    Start run(unwritable, defaults);
    ASSERT_TRUE(run.loaded);
    Arrange(run);
    const QList<Place> arranged = Places(run);
    // The failure comes back as false and as one reported line; the toolbars are not touched.
    EXPECT_FALSE(run.manager->SaveUserDefinitions());
    ASSERT_EQ(run.problems.size(), 1);
    const QString line = run.problems.at(0);
    EXPECT_TRUE(line.startsWith(QStringLiteral("Toolbars not saved to ") + unwritable))
        << line.toStdString();
    EXPECT_EQ(run.status->currentMessage(), line);
    EXPECT_TRUE(LogLines().contains(line));
    EXPECT_EQ(Places(run), arranged) << "the session goes on as it was";
    // Closing says so again, and the form closes.
    EXPECT_TRUE(run.host.close());
    // The second line comes from the save on closing. A failed save is reported but does not keep
    // the form open.
    EXPECT_EQ(run.problems.size(), 2);
    EXPECT_FALSE(run.host.isVisible());
}

TEST_F(UserDefinitionsTest, TheFoldersMadeForTheUserFileArePrivateToTheUser) {
    const QString nested = dir.filePath(QStringLiteral("made/for/it/MainForm.toolbars"));
    Start run(nested, defaults);
    ASSERT_TRUE(run.loaded);
    ASSERT_TRUE(run.manager->SaveUserDefinitions());
    // Each level is checked, since setting the permissions of the last folder alone would leave
    // the ones above it open.
    for (const QString& folder :
         {QStringLiteral("made"), QStringLiteral("made/for"), QStringLiteral("made/for/it")}) {
        // The word struct is needed here, because stat is also the name of the function called
        // below.
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(dir.filePath(folder)).constData(), &info), 0);
        // The mask leaves out the file type bits. 0700 gives read, write and search rights to the
        // owner and none to group or others.
        EXPECT_EQ(info.st_mode & 0777, 0700u) << folder.toStdString();
    }
}

TEST_F(UserDefinitionsTest, ResetLoadsTheDefaultsRemovesTheUserFileAndUnlocks) {
    QList<Place> atDefaults;
    {
        Start first(userFile, defaults);
        atDefaults = Places(first);
        Arrange(first);
        first.manager->SetToolbarsLocked(true);
        ASSERT_TRUE(first.manager->SaveUserDefinitions());
    }
    Start second(userFile, defaults);
    // Makes sure that the user file was applied, as a reset with nothing to undo would prove
    // nothing.
    ASSERT_NE(Places(second), atDefaults);
    ASSERT_TRUE(second.manager->ResetToDefaults());
    // The reset works on the running form at once, without a new start.
    EXPECT_EQ(Places(second), atDefaults);
    EXPECT_FALSE(QFile::exists(userFile));
    EXPECT_FALSE(second.manager->ToolbarsLocked());
    for (TToolbarDockArea* area : second.areas)
        EXPECT_EQ(area->Thickness(), 0) << "the areas are empty again";
    // The items of the new windows work.
    chosen.clear();
    // The fixture's handler belongs to its own manager, so this run's manager needs one to fill
    // chosen.
    second.manager->OnCommandSelected = [this](TToolbarManager*, QString cat, QString cmd,
                                               QString caption, bool down) {
        chosen.push_back({cat, cmd, caption, down});
    };
    Click(On(second.T("A"), "A one"));
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0].command, QStringLiteral("A1"));
}

TEST(UserDefinitionsPath, IsUnderTheUsersConfigurationFolderNamedAfterTheForm) {
    // The environment and the application name belong to the whole process, so both are saved here
    // and put back at the end.
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    const QString application = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(QStringLiteral("My Editor"));
    QWidget form;
    form.setObjectName(QStringLiteral("MainForm"));
    qputenv("XDG_CONFIG_HOME", "/somewhere/config");
    // The space in the application name becomes an underscore in the folder's name.
    EXPECT_EQ(DefaultUserDefinitionsPath(&form),
              QStringLiteral("/somewhere/config/My_Editor/MainForm.toolbars"));
    // A relative value is not used; the path falls back to .config in the home folder.
    qputenv("XDG_CONFIG_HOME", "relative/is/ignored");
    EXPECT_EQ(DefaultUserDefinitionsPath(&form),
              QDir::homePath() + QStringLiteral("/.config/My_Editor/MainForm.toolbars"));
    form.setObjectName(QStringLiteral("../../etc/passwd"));
    // Dots and slashes each become an underscore: the six characters of "../../" give six, and the
    // slash before passwd gives one more.
    EXPECT_EQ(QFileInfo(DefaultUserDefinitionsPath(&form)).fileName(),
              QStringLiteral("______etc_passwd.toolbars"))
        << "a form's name never leaves the folder";
    QCoreApplication::setApplicationName(application);
    // qgetenv returns a null array for a variable that was not set and an empty one for a variable
    // set to nothing, so the two cases are restored differently.
    if (saved.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", saved);
}
