// The Customise dialog as a whole and its Toolbars page: opening and closing for a manager,
// the remembered position, the toolbar list and its check marks, new, delete, rename, show and
// hide.

#include "customise_fixture.h"

#include "customise/rename_dialog.h"
#include "customise/window_position.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSettings>

using namespace orrery;
using namespace orrery::test;

namespace {

// Opens the Customise dialog on toolbars of four kinds (a main menu that cannot be closed, a shown
// one, a hidden one and a pop-up menu) and works its Toolbars page by button clicks and handler
// calls. Outcomes are read from the list, the toolbars and their windows, and the settings file.
// Closing and freeing are separate steps: a closed dialog remains as WindowShared::EditForm until
// another opens or FreeEditForm is called. Freeing is deferred, so the tests flush the deferred
// deletes before they check that an object is gone.
class DialogTest : public CustomiseTest {
protected:
    void SetUp() override {
        CustomiseTest::SetUp();
        bar = Toolbar("Menu Bar", {{{"File", "&File", "File Menu"}}});
        bar->IsMainMenu = true;
        bar->UserCannotClose = true;
        file =
            Toolbar("File", {{{"New", "&New"}, {"Open", "&Open..."}}}, false, 2, true, {100, 100});
        formatting = Toolbar("Formatting", {{{"Bold", "Bold"}, {"Italic", "Italic"}}}, false, 2,
                             false, {300, 100});
        menu = Toolbar("File Menu", {{{"Exit", "E&xit"}}}, true, 0, false);
        CreateWindows();
    }

    // The rename dialog answered with a name (or cancelled).
    void AnswerRename(const QString& name, bool ok = true) {
        // Stands in for running the dialog modally, which would wait for a user. The lambda runs
        // only when Rename is clicked, after this method has returned, so it captures its
        // arguments by value. It stays in place until another runner is set; TearDown clears it.
        SetModalRunner([name, ok](QDialog& dialog) {
            // A cast to a reference throws if a dialog of another type is run, so the test cannot
            // pass by answering the wrong one.
            auto& rename = dynamic_cast<TdlgRenToolbar&>(dialog);
            rename.edt->setText(name);
            return ok ? QDialog::Accepted : QDialog::Rejected;
        });
    }

    tbToolbar* bar = nullptr;
    tbToolbar* file = nullptr;
    tbToolbar* formatting = nullptr;
    tbToolbar* menu = nullptr;
};

TEST_F(DialogTest, OpeningMarksTheListedToolbarsAsCustomisedAndListsThoseTheUserMayClose) {
    TfrmTBEdit* d = Open();
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->windowTitle(), "Toolbars");
    EXPECT_EQ(d->size(), QSize(376, 316));
    EXPECT_EQ(d->pcTBE->currentWidget(), d->tsTBECommands);
    // Being listed and being customised follow different rules: "Menu Bar" is missing from the
    // list, yet it is marked as customised below.
    EXPECT_EQ(Texts(d->lbTBEToolbars), (QStringList{"File", "Formatting"}))
        << "pop-up menus and toolbars the user may not close are not listed";
    EXPECT_TRUE(bar->Customising) << "a toolbar the user may not close is still customised";
    EXPECT_TRUE(file->Customising);
    EXPECT_FALSE(menu->Customising) << "pop-up menus are skipped in application mode";
    EXPECT_EQ(d->SelToolbar, file);
    EXPECT_FALSE(d->bTBETBRename->isHidden());
    EXPECT_TRUE(d->bTBETBProperties->isHidden());
    EXPECT_TRUE(d->bTBETBClear->isHidden());
    EXPECT_TRUE(d->btnTBETReset->isHidden());
    EXPECT_TRUE(d->cbShowTips->isHidden());

    d->btnClose->click();
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(WindowShared::EditForm, d) << "the closed dialog stays until the next opener";
    EXPECT_FALSE(file->Customising);
    EXPECT_FALSE(bar->Customising);
    EXPECT_EQ(d->ShortcutNames, nullptr);
}

TEST_F(DialogTest, CustomiseAgainClosesTheOpenDialogAndOpensAFreshOne) {
    TfrmTBEdit* first = Open();
    // Watches the first dialog, whose plain pointer must not be used once the second is open.
    QPointer<TfrmTBEdit> alive(first);
    TfrmTBEdit* second = Open();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(alive) << "the first dialog is freed";
    EXPECT_NE(second, nullptr);
    EXPECT_TRUE(second->isVisible());
    // Closing a dialog clears this flag, so the first has to be closed before the second sets it;
    // in the other order it would be false here.
    EXPECT_TRUE(file->Customising);
}

// Each dialog has a manager of its own, which chains the application's handlers; the one it
// replaces is freed only after the new one chained on top of it.
TEST_F(DialogTest, DialogsOpenedOneAfterAnotherLeaveOnlyLiveManagersInTheHintChain) {
    auto& app = Application::Instance();
    // Only its address matters: it marks which handler in the chain is the host's.
    const int hostTag = 0;
    int hostHints = 0;
    app.OnHint = AppHandler{[&] { ++hostHints; }, &hostTag};
    for (int i = 0; i < 4; ++i) {
        // "Customise..." of the toolbars menu, as the user opens it.
        RightClick(On(file, "&New"));
        tbToolbar* m = ContextMenu();
        ASSERT_TRUE(m);
        Click(On(m, "Customise..."));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TfrmTBEdit* d = Dialog();
        ASSERT_TRUE(d && d->isVisible());
        // The newest dialog's manager is at the head of the chain and its predecessor is the host
        // itself. The manager of the round before must therefore have been taken out from between
        // them, or a hint would be passed to a freed object.
        ASSERT_EQ(app.OnHint.owner, d->tbman) << "opening " << i + 1;
        ASSERT_EQ(d->tbman->OldOnHint.owner, &hostTag) << "opening " << i + 1;
        const int before = hostHints;
        app.SetHint(QStringLiteral("Open a file"));
        // The hint passes through the dialog's manager and reaches the host exactly once.
        EXPECT_EQ(hostHints, before + 1);
        // This only closes the dialog. Its manager stays in the chain, so the next round has one
        // to replace.
        d->btnClose->click();
    }
    ManagerShared::FreeEditForm();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(app.OnHint.owner, &hostTag);
    // The handler refers to local variables of this test while the application object outlives it,
    // so it must be removed before returning.
    app.OnHint = AppHandler{};
}

TEST_F(DialogTest, FreeingTheEditedManagerFreesTheDialog) {
    QPointer<TfrmTBEdit> d(Open());
    // The manager goes while the dialog is still open, so the dialog has to be closed and freed
    // from the manager's side.
    manager.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(d);
    EXPECT_EQ(WindowShared::EditForm, nullptr);
}

TEST_F(DialogTest, TheDialogOpensWhereItWasLastClosedAndAtTenTenWithoutARecord) {
    // A record left by an earlier test would otherwise decide where the dialog opens.
    QFile::remove(SettingsPath());
    TfrmTBEdit* d = Open();
    EXPECT_EQ(d->pos(), QPoint(10, 10));
    d->move(333, 222);
    d->close();
    EXPECT_EQ(LoadWindowPos(QStringLiteral("uTBEdit")), QPoint(333, 222));
    {
        // Reads the file directly instead of through LoadWindowPos, so that the key names and the
        // format are pinned down too.
        QSettings settings(SettingsPath(), QSettings::IniFormat);
        EXPECT_EQ(settings.value(QStringLiteral("Software/Quillonet/uTBEdit position X")).toInt(),
                  333);
        EXPECT_EQ(settings.value(QStringLiteral("Software/Quillonet/uTBEdit position Y")).toInt(),
                  222);
    }
    EXPECT_EQ(Open()->pos(), QPoint(333, 222));
}

// Kept on a larger screen (or at a smaller scale factor), the place lies off this screen.
TEST_F(DialogTest, APlaceKeptOffTheScreenOpensTheDialogInsideItAtItsEdge) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // Both coordinates lie beyond the available area, so both have to be pulled back.
    SaveWindowPos(QStringLiteral("uTBEdit"), area.right() + 500, area.bottom() + 400);
    TfrmTBEdit* d = Open();
    // QRect::right() is the last column inside, hence the + 1. On an area 800 wide and 600 high
    // starting at 0, the dialog of 376 by 316 would open at (424, 284).
    EXPECT_EQ(d->pos(), QPoint(area.right() + 1 - d->width(), area.bottom() + 1 - d->height()));
    d->close(); // which keeps where it was
    // Written only after the close, which saves a position itself and would overwrite this one.
    // Here just the vertical place is off the screen, so the horizontal one must be kept.
    SaveWindowPos(QStringLiteral("uTBEdit"), area.left() + 40, area.bottom() + 400);
    d = Open();
    EXPECT_EQ(d->pos(), QPoint(area.left() + 40, area.bottom() + 1 - d->height()))
        << "only as far as it must";
}

TEST_F(DialogTest, AnUnreadablePositionRecordGivesTenTen) {
    for (const char* x : {"abc", ""}) {
        QFile::remove(SettingsPath());
        {
            // The inner block destroys the QSettings object, which writes the values to the file
            // before LoadWindowPos reads them.
            QSettings settings(SettingsPath(), QSettings::IniFormat);
            settings.setValue(QStringLiteral("Software/Quillonet/uTBEdit position X"),
                              QString::fromLatin1(x));
            settings.setValue(QStringLiteral("Software/Quillonet/uTBEdit position Y"), 50);
        }
        // The vertical value 50 is readable, but one unreadable coordinate discards the pair: the
        // result is (10, 10), not (10, 50).
        EXPECT_EQ(LoadWindowPos(QStringLiteral("uTBEdit")), QPoint(10, 10)) << x;
    }
    QFile::remove(SettingsPath());
    // A negative coordinate is a valid position and must not be taken for a missing one.
    SaveWindowPos(QStringLiteral("uTBEdit"), -20, 7);
    EXPECT_EQ(LoadWindowPos(QStringLiteral("uTBEdit")), QPoint(-20, 7)) << "screens left of 0";
}

TEST_F(DialogTest, NewToolbarsTakeTheFirstFreeSuffixAndShowAtTheScreensCentre) {
    TfrmTBEdit* d = Open();
    d->btnTBETNew->click();
    d->btnTBETNew->click();
    d->btnTBETNew->click();
    // The first new toolbar gets the name without a suffix, and counting starts at 1 with the
    // second.
    EXPECT_EQ(Texts(d->lbTBEToolbars),
              (QStringList{"File", "Formatting", "New Toolbar", "New Toolbar1", "New Toolbar2"}));
    tbToolbar* newest = manager->Toolbars->FindByName("New Toolbar2");
    ASSERT_TRUE(newest && newest->Window);
    EXPECT_EQ(d->SelToolbar, newest);
    EXPECT_TRUE(newest->Window->isVisible());
    EXPECT_TRUE(newest->Visible);
    EXPECT_TRUE(newest->Customising);
    // The dialog has a manager of its own for its own toolbars; a new toolbar must not end up
    // there.
    EXPECT_EQ(newest->Window->Manager(), manager.get()) << "owned by the edited manager";
    const QSize screen = Desktop::Instance().ScreenSize();
    // The window's top left corner is put at the centre, not its middle: on a screen of 800 by 600
    // that is (400, 300).
    EXPECT_EQ(newest->Window->pos(), QPoint(screen.width() / 2, screen.height() / 2));

    SelectToolbar("New Toolbar1");
    d->btnTBETDel->click();
    EXPECT_EQ(manager->Toolbars->FindByName("New Toolbar1"), nullptr);
    d->btnTBETNew->click();
    // "New Toolbar" and "New Toolbar2" are still there, so the search from the lowest suffix finds
    // 1 before it would reach 3.
    EXPECT_EQ(d->SelToolbar->Name, "New Toolbar1") << "a freed suffix is used again";
}

TEST_F(DialogTest, DeletingAToolbarHidesAndFreesItAndSelectsTheFirstLeft) {
    TfrmTBEdit* d = Open();
    // Taken before the deletion, because the toolbar that leads to this window is freed with it.
    QPointer<TfrmTB> window(Win(formatting));
    SelectToolbar("Formatting");
    d->btnTBETDel->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window);
    EXPECT_EQ(manager->Toolbars->FindByName("Formatting"), nullptr);
    EXPECT_EQ(Texts(d->lbTBEToolbars), (QStringList{"File"}));
    EXPECT_EQ(d->SelToolbar, file);
    SelectToolbar("File");
    d->btnTBETDel->click();
    EXPECT_EQ(d->SelToolbar, nullptr);
    EXPECT_FALSE(d->btnTBETDel->isEnabled());
    EXPECT_FALSE(d->bTBETBRename->isEnabled());
    // Called directly, since click() does nothing on a disabled button and would not reach the
    // handler.
    d->btnTBETDelClick(); // nothing selected: nothing happens
    // "Menu Bar" and "File Menu" are left; neither is listed, so the page could not select them
    // for deletion.
    EXPECT_EQ(manager->Toolbars->Count(), 2);
}

TEST_F(DialogTest, RenamingFollowsSubToolbarLinksAndRefusesTakenNames) {
    TfrmTBEdit* d = Open();
    MessageRecorder messages;
    // Makes a command that opens "File" as its sub-toolbar. The link is kept by name, so a rename
    // has to update it.
    Command({"Sub", "&Sub", "File"});
    SelectToolbar("File");

    AnswerRename("File");
    d->bTBETBRename->click();
    EXPECT_TRUE(messages.Texts().isEmpty()) << "its own name: nothing happens";

    // "Formatting" is in the list, the other two are not. Toolbars are found by name throughout
    // the manager, so all three names must be refused.
    for (const char* taken : {"Formatting", "Menu Bar", "File Menu"}) {
        AnswerRename(QString::fromLatin1(taken));
        d->bTBETBRename->click();
        EXPECT_EQ(file->Name, "File") << taken << " is a toolbar's name, listed or not";
    }
    // One message for each of the three refused names.
    EXPECT_EQ(messages.Texts(), QStringList(3, "Sorry, this toolbar name is already in use..."));
    messages.Clear();
    AnswerRename("");
    d->bTBETBRename->click();
    EXPECT_EQ(file->Name, "File");
    EXPECT_EQ(Command({"Sub", "&Sub"})->SubToolbar, "File") << "still linked";
    EXPECT_EQ(messages.Texts(), QStringList{"Sorry, a toolbar needs a name..."});

    // The name is typed in but the dialog is rejected, so the text must be ignored.
    AnswerRename("Tools", false);
    d->bTBETBRename->click();
    EXPECT_EQ(file->Name, "File") << "cancelled";

    AnswerRename("Tools");
    d->bTBETBRename->click();
    EXPECT_EQ(file->Name, "Tools");
    // The renamed toolbar keeps its row.
    EXPECT_EQ(Texts(d->lbTBEToolbars), (QStringList{"Tools", "Formatting"}));
    EXPECT_EQ(Command({"Sub", "&Sub"})->SubToolbar, "Tools");
    EXPECT_EQ(Win(file)->windowTitle(), "Tools");
    EXPECT_EQ(d->RenameDialog->lbl->text(), "&Toolbar:");
}

TEST_F(DialogTest, DoubleClickingShowsAndHidesAndTheCheckMarkFollows) {
    TfrmTBEdit* d = Open();
    // Draws the row anew at each call, so the mark shows the state at that moment. Pixel (5, 5)
    // lies on the tick when there is one and on the box's background otherwise.
    const auto mark = [&](int row) {
        const QImage image = d->lbTBEToolbars->RenderItem(row);
        return QColor(image.pixel(5, 5));
    };
    EXPECT_EQ(mark(0), QColor(0, 0, 0)) << "File is shown: the box is ticked";
    EXPECT_EQ(mark(1), SysColor(SysColour::Window)) << "Formatting is hidden";

    SelectToolbar("Formatting");
    // The handler acts on the selected toolbar and takes no row, so the selection has to be made
    // first.
    d->lbTBEToolbarsDblClick();
    EXPECT_TRUE(Win(formatting)->isVisible());
    EXPECT_TRUE(formatting->Visible);
    EXPECT_EQ(mark(1), QColor(0, 0, 0));
    // The same call hides the toolbar again: it toggles, going by the present state.
    d->lbTBEToolbarsDblClick();
    EXPECT_FALSE(Win(formatting)->isVisible());
    EXPECT_FALSE(formatting->Visible);
}

TEST_F(DialogTest, TheToolbarListDrawsItsBoxesAndTheNameBeside) {
    TfrmTBEdit* d = Open();
    SelectToolbar("File");
    // Row 0 is both selected and shown and row 1 is neither, so the two images cover the box's
    // states and the line's colours together.
    const QImage selected = d->lbTBEToolbars->RenderItem(0);
    const QImage plain = d->lbTBEToolbars->RenderItem(1);
    // The box: face-coloured outer top-left, dark inner line, white (shown) or light outer
    // bottom-right.
    EXPECT_EQ(QColor(plain.pixel(0, 0)), SysColor(SysColour::BtnFace));
    EXPECT_EQ(QColor(plain.pixel(2, 1)), SysColor(SysColour::DarkShadow3D));
    EXPECT_EQ(QColor(plain.pixel(12, 5)), SysColor(SysColour::Light3D)) << "hidden: 3-D light";
    EXPECT_EQ(QColor(selected.pixel(12, 5)), QColor(255, 255, 255)) << "shown: white";
    EXPECT_EQ(QColor(selected.pixel(8, 8)), SysColor(SysColour::Window)) << "the tick ends at 8";
    // Beside the box: the selected line in the highlight colour, the other in the list's.
    EXPECT_EQ(QColor(selected.pixel(selected.width() - 2, 6)), SysColor(SysColour::Highlight));
    EXPECT_EQ(QColor(plain.pixel(plain.width() - 2, 6)), SysColor(SysColour::Window));
}

// The dialog takes the host's font. A label taller than the designed gap above its list moved
// down over the list's top edge; the list now starts right below the label, its bottom staying
// in line with the page's buttons, and lists side by side stay in line with each other. At the
// designed font nothing moves.
TEST_F(DialogTest, AHostFontTallerThanTheGapMovesTheListsBelowTheirLabels) {
    struct Pair {
        QLabel* label;
        std::vector<TListBox*> lists; // side by side: one top for all
        // The lists' places at the designed font, in the order of lists.
        std::vector<QRect> designed;
    };
    for (int pixels : {11, 14, 18}) {
        QFont font = QApplication::font();
        font.setPixelSize(pixels);
        // Set before Open, because the dialog takes over the host's font when it opens.
        host.setFont(font);
        TfrmTBEdit* d = Open();
        ASSERT_TRUE(d);
        // The QRect values are left, top, width and height: the toolbar list covers rows 12 to
        // 228, the two lists side by side rows 16 to 229.
        for (const Pair& pair : {Pair{d->Label5, {d->lbTBEToolbars}, {QRect(5, 12, 224, 217)}},
                                 Pair{d->Label2,
                                      {d->lbTBECats, d->lbTBECommands},
                                      {QRect(4, 16, 141, 214), QRect(154, 16, 185, 214)}}}) {
            const std::string what =
                pair.label->text().toStdString() + " at " + std::to_string(pixels) + " px";
            const QRect label = pair.label->geometry();
            // The label must have room for its own text first; a label cut short would seem to fit
            // above the list.
            ASSERT_GE(label.height(), pair.label->sizeHint().height()) << what;
            // At the designed font the label's last row, blank below its letters, meets the
            // list's top edge.
            const bool fits = label.bottom() <= pair.designed[0].top();
            // Makes sure that the largest font really takes the branch that moves the lists. If
            // the label still fitted, the checks below would be skipped unnoticed.
            if (pixels == 18) {
                ASSERT_FALSE(fits) << what << ": the fixture must overlap";
            }
            for (size_t i = 0; i < pair.lists.size(); ++i) {
                const QRect list = pair.lists[i]->geometry();
                if (fits) {
                    EXPECT_EQ(list, pair.designed[i]) << what << ": as designed";
                    continue;
                }
                // If the label of the toolbar list ended at row 21, the list would start at 22 and
                // still end at 228, which makes it 207 high instead of 217.
                EXPECT_EQ(list.top(), label.bottom() + 1) << what << ": right below the label";
                EXPECT_EQ(list.top(), pair.lists[0]->geometry().top()) << what << ": in line";
                // The bottom stays put, so the list loses in height what its top moves down;
                // shifting the whole list would break this.
                EXPECT_EQ(list.bottom(), pair.designed[i].bottom()) << what;
                EXPECT_EQ(list.left(), pair.designed[i].left()) << what;
                EXPECT_EQ(list.width(), pair.designed[i].width()) << what;
            }
        }
        // Each size needs a dialog built from the start with that font, so this one is freed
        // before the next round.
        ManagerShared::FreeEditForm();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(DialogTest, ClosingRestoresThePopupMenusWindowSizeAfterItsCustomisedCaption) {
    // A toolbar without a title caption shows one while it is customised; its window grows and
    // shrinks with it.
    tbToolbar* strip = Toolbar("Strip", {{{"A", "A"}}}, true, 1, true, {400, 400});
    strip->Window = nullptr;
    // Tells the window's constructor which toolbar it is for, so it must be set before the
    // constructor runs and cleared afterwards. SetUp has already created the other windows, so
    // this late toolbar gets its own by hand.
    ManagerShared::CreatingToolbar = strip;
    strip->Window = new TfrmTB(manager.get());
    ManagerShared::CreatingToolbar = nullptr;
    strip->Window->show();
    const int before = Win(strip)->height();
    TfrmTBEdit* d = Open();
    // The window is 19 - 10 = 9 px taller while customised. Closing has to take off exactly these
    // 9 px, or the window would grow with each opening.
    EXPECT_EQ(Win(strip)->height(), before + 19 - 10);
    d->close();
    EXPECT_EQ(Win(strip)->height(), before);
}

} // namespace
