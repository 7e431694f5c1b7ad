// The Customise dialog's Commands page: the category and command lists following the
// selection, new and deleted categories and commands, and the owner-drawn command list.

#include "customise_fixture.h"

using namespace orrery;
using namespace orrery::test;

namespace {

// Drives the Commands page through its lists and handlers, and reads the outcome from the
// selection fields, the list texts and the toolbars' groups. SetUp places one set of commands on
// two toolbars, adds a hidden category, and only then creates the windows. The tests call Open
// before they select anything, because the selection helpers work on the open dialog. Deletions
// are checked on both sides: what the page lists afterwards, and what is left on the toolbars.
class CommandsPageTest : public CustomiseTest {
protected:
    void SetUp() override {
        CustomiseTest::SetUp();
        tools = Toolbar("Tools", {{{"Cut", "Cu&t"}, {"Copy", "&Copy"}}, {{"Paste", "&Paste"}}},
                        false, 2, true, {100, 100});
        // "&Copy" stands alone in the first group and beside "Cu&t" in the second, so deleting it
        // has to remove two occurrences here and one whole group.
        more = Toolbar("More", {{{"Copy", "&Copy"}}, {{"Cut", "Cu&t"}, {"Copy", "&Copy"}}}, false,
                       2, true, {100, 300});
        secret = new tbCategory;
        secret->Name = QStringLiteral("Secret");
        secret->Hidden = true;
        manager->Categories->Add(secret);
        secret->AddCommand()->Caption = QStringLiteral("Hidden one");
        CreateWindows();
    }

    tbToolbar* tools = nullptr;
    tbToolbar* more = nullptr;
    tbCategory* secret = nullptr;
};

TEST_F(CommandsPageTest, TheListsShowTheVisibleCategoriesAndTheSelectedOnesCommands) {
    TfrmTBEdit* d = Open();
    EXPECT_EQ(Texts(d->lbTBECats), QStringList{"Test"}) << "hidden categories are not listed";
    EXPECT_EQ(d->SelCategory, category);
    // The two toolbars hold six placements, but the category lists three commands: a command
    // placed again is the same object.
    EXPECT_EQ(Texts(d->lbTBECommands), (QStringList{"Cu&t", "&Copy", "&Paste"}));
    EXPECT_EQ(d->SelCommand, Command({"Cut", "Cu&t"})) << "the first command is selected";
    SelectCommand("&Paste");
    EXPECT_EQ(d->SelCommand, Command({"Paste", "&Paste"}));
    EXPECT_EQ(d->CurrentCommands().size(), 3);
}

TEST_F(CommandsPageTest, NewCategoriesTakeTheFirstFreeSuffixHiddenOnesCounting) {
    auto* taken = new tbCategory;
    taken->Name = QStringLiteral("New Category");
    taken->Hidden = true;
    manager->Categories->Add(taken);
    TfrmTBEdit* d = Open();
    d->NewCategory();
    d->NewCategory();
    EXPECT_EQ(Texts(d->lbTBECats), (QStringList{"Test", "New Category1", "New Category2"}));
    EXPECT_EQ(d->SelCategory->Name, "New Category2");
    EXPECT_TRUE(d->lbTBECommands->count() == 0);
    EXPECT_EQ(d->SelCommand, nullptr);
}

TEST_F(CommandsPageTest, NewCommandsTakeTheFirstCaptionFreeInTheirOwnCategory) {
    secret->AddCommand()->Caption = QStringLiteral("New Command2");
    TfrmTBEdit* d = Open();
    d->NewCommand();
    d->NewCommand();
    d->NewCommand();
    // mid(3) skips the commands SetUp made: "Cu&t", "&Copy" and "&Paste".
    EXPECT_EQ(Texts(d->lbTBECommands).mid(3),
              (QStringList{"New Command", "New Command1", "New Command2"}))
        << "another category's caption does not count";
    tbCommand* newest = d->SelCommand;
    ASSERT_TRUE(newest);
    EXPECT_EQ(newest->Caption, "New Command2");
    EXPECT_TRUE(newest->Name.isEmpty());
    EXPECT_EQ(newest->bmap->Width(), 1);
    EXPECT_EQ(newest->bmap->Height(), 19);
    EXPECT_EQ(newest->Category, category);

    SelectCategory("Test");
    // With the row cleared, the click handler is called by hand so that the dialog takes up the
    // empty selection.
    d->lbTBECats->SetItemIndex(-1);
    d->lbTBECatsClick();
    d->NewCommand();
    // Three commands from SetUp and three made above give 6; the last NewCommand added nothing.
    EXPECT_EQ(category->Count(), 6) << "without a category nothing is made";
    // Even an unused caption is not free here, since there is no category for it to be free in.
    EXPECT_FALSE(d->IsCaptionFree(QStringLiteral("Anything")));
}

TEST_F(CommandsPageTest, DeletingACommandTakesEveryOccurrenceOffEveryToolbar) {
    TfrmTBEdit* d = Open();
    SelectCommand("&Copy");
    // Kept now because the deletion moves SelCommand to another command; afterwards the pointer
    // serves only to look the command up in its category.
    tbCommand* copy = d->SelCommand;
    const int widthBefore = Win(more)->width();
    d->DelCommand();
    EXPECT_EQ(GroupsOf(tools), "Cu&t | &Paste");
    EXPECT_EQ(GroupsOf(more), "Cu&t") << "a group holding only the command disappears";
    EXPECT_LT(Win(more)->width(), widthBefore) << "re-laid out";
    EXPECT_EQ(category->IndexOf(copy), -1);
    EXPECT_EQ(Texts(d->lbTBECommands), (QStringList{"Cu&t", "&Paste"}));
    EXPECT_EQ(d->SelCommand, Command({"Cut", "Cu&t"})) << "the first left is selected";
}

TEST_F(CommandsPageTest, DeletingACategoryRemovesEachOfItsCommandsFromEveryToolbarFirst) {
    TfrmTBEdit* d = Open();
    QuestionAnswerer no(false);
    d->tbmanCommandSelected(d->tbman, "Category Menu", "CategoryDel", "&Delete Category", false);
    EXPECT_EQ(no.Texts(), QStringList{"Are you sure you want to delete category Test"});
    EXPECT_EQ(no.Captions(), QStringList{"Toolbars"});
    EXPECT_EQ(manager->Categories->IndexOf(category), 0) << "answered No";

    // The first answerer is still alive here; the one made last gives the answer.
    QuestionAnswerer yes(true);
    d->tbmanCommandSelected(d->tbman, "Category Menu", "CategoryDel", "&Delete Category", false);
    EXPECT_EQ(manager->Categories->Count(), 1) << "only the hidden category is left";
    // The toolbars outlive their commands: their groups are gone, but the toolbars themselves
    // stay.
    EXPECT_TRUE(tools->Groups->IsEmpty());
    EXPECT_TRUE(more->Groups->IsEmpty());
    EXPECT_EQ(d->lbTBECats->count(), 0);
    EXPECT_EQ(d->SelCategory, nullptr);
    category = nullptr; // freed with the category list
}

TEST_F(CommandsPageTest, ACommandIsDrawnWithItsGlyphItsCaptionAndForAnEditFieldItsBox) {
    tbCommand* cut = Command({"Cut", "Cu&t"});
    cut->bmap = std::make_unique<TBm>(32, 16, qRgb(255, 0, 0));
    cut->bmap->SetPixel(0, 15, qRgb(0, 255, 0)); // the transparent colour
    tbCommand* copy = Command({"Copy", "&Copy"});
    copy->IsEdit = true;
    copy->EditWidth = 40;
    TfrmTBEdit* d = Open();
    const QImage glyph = d->lbTBECommands->RenderItem(0);
    EXPECT_EQ(glyph.height(), 18);
    EXPECT_EQ(QColor(glyph.pixel(8, 8)), QColor(255, 0, 0)) << "the glyph centred in 18 px";
    // The 16 px glyph has a 1 px margin in the 18 px line, so bitmap pixel (0, 15) lands on (1,
    // 16). It has the transparent colour, so the highlight must be seen there.
    EXPECT_EQ(QColor(glyph.pixel(1, 16)), SysColor(SysColour::Highlight))
        << "the selected line's background shows through";

    const QImage edit = d->lbTBECommands->RenderItem(1);
    Canvas canvas(d->lbTBECommands->font());
    // The box follows the caption, which starts at 25, after a gap of 3 px. With an edit width of
    // 40, offsets 1 and 39 fall inside it and 41 falls outside.
    const int box = 25 + CaptionTextWidth(canvas, "Copy") + 3;
    EXPECT_EQ(QColor(edit.pixel(box + 1, 9)), SysColor(SysColour::Light3D));
    EXPECT_EQ(QColor(edit.pixel(box + 39, 9)), SysColor(SysColour::Light3D));
    EXPECT_EQ(QColor(edit.pixel(box + 41, 9)), SysColor(SysColour::BtnFace))
        << "the box is as wide as the edit width";
    EXPECT_EQ(QColor(edit.pixel(box + 1, 1)), SysColor(SysColour::BtnFace)) << "2 px margin";
    // The caption starts 25 px in, without its '&': nothing is drawn left of it but the glyph.
    bool inked = false;
    // Columns 19 to 24 lie between the 18 px glyph square and the caption at 25.
    for (int y = 0; y < 18; ++y)
        for (int x = 19; x < 25; ++x)
            inked = inked || QColor(edit.pixel(x, y)) != SysColor(SysColour::BtnFace);
    EXPECT_FALSE(inked);
}

TEST_F(CommandsPageTest, ACopyRequestOnTheCommandListSaysSo) {
    TfrmTBEdit* d = Open();
    MessageRecorder messages;
    QKeyEvent copy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
    // sendEvent delivers the key at once, so the message is recorded before the check below.
    QApplication::sendEvent(d->lbTBECommands, &copy);
    EXPECT_EQ(messages.Texts(), QStringList{"Copy???"});
}

} // namespace
