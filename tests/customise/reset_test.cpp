// Reset in the Customise dialog: shown only to a host that keeps user definitions; a Yes to its
// question loads the stored defaults, removes the user file and shows the dialog's lists anew.

#include "customise_fixture.h"

#include "dock/dock_area.h"
#include "platform/stream.h"

#include <QFile>
#include <QTemporaryDir>

using namespace orrery;
using namespace orrery::test;

namespace {

// Writes two toolbars as stored defaults, loads them into a fresh manager and checks what the
// dialog's Reset button does to it. The second case first moves away from the defaults by docking,
// locking and saving, then answers No and Yes in turn. A reset replaces the toolbar objects, so
// toolbars are looked up by name again after it.
class ResetTest : public CustomiseTest {
protected:
    void SetUp() override {
        CustomiseTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        host.show();
        area = new TToolbarDockArea(&host);
        area->setGeometry(0, 0, 700, 0);
        area->show();
        Toolbar("File", {{{"New", "&New"}, {"Open", "&Open"}}}, false, 2, true, {100, 300});
        Toolbar("Formatting", {{{"Bold", "&Bold"}}}, false, 2, true, {400, 300});
        defaults = dir.filePath("defaults.blob");
        userFile = dir.filePath("user/Main.toolbars");
        MemoryStream stream;
        manager->WriteCommands(stream);
        WriteFileAtomically(defaults, stream.Data());
        // The host proper: a manager that loads the stored defaults.
        manager = std::make_unique<TToolbarManager>(&host);
        manager->AllowEdit = true;
        manager->AllowLock = true;
    }
    void Load(bool keep) {
        // The user file is named before Load, and only on request, because the dialog offers Reset
        // just to a host that named one.
        if (keep)
            manager->KeepUserDefinitions(userFile);
        ASSERT_TRUE(manager->Load(defaults));
    }
    tbToolbar* T(const char* name) const {
        return manager->Toolbars->FindByName(QLatin1String(name));
    }

    QTemporaryDir dir;
    QString defaults, userFile;
    TToolbarDockArea* area = nullptr;
};

} // namespace

TEST_F(ResetTest, IsHiddenFromAHostThatKeepsNoUserDefinitions) {
    Load(false);
    TfrmTBEdit* d = Open();
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->btnTBETReset->isHidden());
}

TEST_F(ResetTest, AYesLoadsTheDefaultsRemovesTheUserFileAndListsTheToolbarsAgain) {
    Load(true);
    // Docking, locking and the saved file are three separate departures from the defaults, and
    // each is checked after the reset.
    manager->DockToolbar("File", area);
    manager->SetToolbarsLocked(true);
    ASSERT_TRUE(manager->SaveUserDefinitions());
    TfrmTBEdit* d = Open();
    ASSERT_TRUE(d);
    EXPECT_FALSE(d->btnTBETReset->isHidden());
    EXPECT_EQ(d->btnTBETReset->text(), "&Reset...");
    {
        // The inner block ends the first answerer before the second is made, so each question
        // meets one answer.
        QuestionAnswerer no(false);
        d->btnTBETReset->click();
        EXPECT_EQ(no.Texts(), QStringList{"Reset all toolbars and commands to their defaults?"});
        EXPECT_TRUE(T("File")->Docked) << "a No changes nothing";
        EXPECT_TRUE(QFile::exists(userFile));
    }
    QuestionAnswerer yes(true);
    d->btnTBETReset->click();
    ASSERT_EQ(yes.Texts().size(), 1);
    // Fetched after the reset: a pointer kept from before it could refer to a toolbar that no
    // longer exists.
    tbToolbar* file = T("File");
    ASSERT_TRUE(file);
    EXPECT_FALSE(file->Docked);
    EXPECT_EQ(area->Thickness(), 0);
    ASSERT_TRUE(file->Window);
    EXPECT_EQ(file->Window->pos(), QPoint(100, 300)) << "where the defaults have it";
    EXPECT_FALSE(QFile::exists(userFile));
    EXPECT_FALSE(manager->ToolbarsLocked());
    EXPECT_TRUE(d->isVisible()) << "the dialog stays open";
    EXPECT_EQ(Texts(d->lbTBEToolbars), (QStringList{"File", "Formatting"}));
    EXPECT_TRUE(file->Customising) << "the new toolbars are the ones being customised";
    // The dialog holds a pointer to the collection, which must be the manager's current one after
    // the reload.
    EXPECT_EQ(d->Toolbars, manager->Toolbars.get());
    d->btnClose->click();
    EXPECT_FALSE(file->Customising);
}
