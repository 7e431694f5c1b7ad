// The property toolbars of the Customise dialog: their state following the selection, every
// command and edit field on them, the shortcut names, and designer mode, where they show.

#include "customise_fixture.h"

#include <QFileDialog>
#include <QPaintEvent>
#include <QTemporaryDir>

using namespace orrery;
using namespace orrery::test;

namespace {

// Drives the Customise dialog through its own handlers and checks both ends of each step: the
// host's commands, categories and toolbars, and the text, Down and Enabled state of the property
// commands, which live in a second manager owned by the dialog. In application mode the property
// toolbars are hidden, so Choose and Edit stand in for clicks and typing. The handlers act on the
// current selection, so a case selects first, then chooses or edits, then compares. A second
// fixture near the end opens the same dialog with a designer attached, where it makes the toolbar
// windows itself and pops the property toolbars up.
class PropertiesTest : public CustomiseTest {
protected:
    // The order matters: the toolbars and the state of both commands are complete before the
    // windows are created, and the dialog opens last, on finished definitions. The dialog's
    // manager can be fetched only once the dialog exists.
    void SetUp() override {
        CustomiseTest::SetUp();
        tools =
            Toolbar("Tools", {{{"Cut", "Cu&t"}, {"Font", "Font:"}}}, false, 2, true, {100, 100});
        // The third text makes Tools the sub-toolbar of Sub. The link is held by name, which is
        // what the renaming cases further down depend on.
        menu = Toolbar("Menu", {{{"Sub", "&Sub", "Tools"}}}, true, 2, true, {400, 100});
        // Font becomes an edit field while Cut stays a button with a shortcut and a hint, so
        // moving the selection from one to the other turns the button-only and the edit-only
        // properties over.
        font = Command({"Font", "Font:"});
        font->IsEdit = true;
        cut = Command({"Cut", "Cu&t"});
        cut->ShortCut = scCtrl | 'X';
        cut->Hint = QStringLiteral("Cuts");
        CreateWindows();
        d = Open();
        tbman = d->tbman;
    }

    // Searches the dialog's manager, not the fixture's `manager`, which holds the commands being
    // edited. Many checks use the result without testing it, so a property's name must match the
    // stored definitions exactly.
    tbCommand* Prop(const char* name) const {
        return tbman->Categories->FindByName(QLatin1String(name));
    }
    // What the user does on a property toolbar: a command chosen (a toggle flips first) and a
    // field edited.
    void Choose(const char* category, const char* name) {
        // ASSERT_TRUE leaves just this helper, not the calling test, so after a wrong name the
        // test runs on with the handler never called.
        tbCommand* c = Prop(name);
        ASSERT_TRUE(c) << name;
        // The flip comes before the handler, which receives the new Down state. A toggle that is
        // already down therefore arrives as up, and the handler has to decide whether it may stay
        // so.
        if (c->Toggle)
            c->Down = !c->Down;
        d->tbmanCommandSelected(tbman, QLatin1String(category), QLatin1String(name), c->Caption,
                                c->Down);
    }
    // The old text is read before the field is overwritten, because the handler needs both: typing
    // "abc" over "64" passes old "64" and new "abc", and a refusal puts "64" back into EditText.
    void Edit(const char* name, const QString& text) {
        tbCommand* c = Prop(name);
        ASSERT_TRUE(c) << name;
        const QString old = c->EditText;
        c->EditText = text;
        d->tbmanEditChanged(tbman, c->Category->Name, QLatin1String(name), old, text);
    }

    tbToolbar* tools = nullptr;
    tbToolbar* menu = nullptr;
    tbCommand* font = nullptr;
    tbCommand* cut = nullptr;
    TfrmTBEdit* d = nullptr;
    TToolbarManager* tbman = nullptr;
};

TEST_F(PropertiesTest, ThePropertyToolbarsAreTheStoredOnesAndStayHidden) {
    for (const char* name : {"Command Properties", "Category Properties", "Toolbar Properties"}) {
        tbToolbar* t = tbman->Toolbars->FindByName(QLatin1String(name));
        ASSERT_TRUE(t) << name;
        EXPECT_TRUE(t->IsMenu);
        EXPECT_EQ(t->CaptionStyle, 2);
        ASSERT_TRUE(t->Window);
        EXPECT_FALSE(t->Window->isVisible()) << "application mode";
    }
    // The dialog's own toolbars are not themselves open to customising.
    EXPECT_FALSE(tbman->AllowEdit);
    // The stored definitions of the dialog hold 30 commands in three categories, so this shows
    // that the whole catalogue arrived.
    EXPECT_EQ(tbman->Categories->CommandCount(), 30);
}

TEST_F(PropertiesTest, CommandPropertiesShowTheSelectedCommand) {
    // Selection goes by caption, ampersand included. The name is a separate text, and the two
    // fields below show them apart: "Cu&t" is the caption, "Cut" the name.
    SelectCommand("Cu&t");
    EXPECT_EQ(Prop("CommandCaption")->EditText, "Cu&t");
    EXPECT_EQ(Prop("CommandCommand")->EditText, "Cut");
    EXPECT_EQ(Prop("Hint")->EditText, "Cuts");
    EXPECT_EQ(Prop("Shortcut")->EditText, "Ctrl+X");
    // The width is shown for a button as well, although the field is disabled for it, as checked
    // below.
    EXPECT_EQ(Prop("CommandEditWidth")->EditText, "100");
    EXPECT_TRUE(Prop("CommandButton")->Down);
    EXPECT_FALSE(Prop("CommandEdit")->Down);
    EXPECT_TRUE(Prop("CommandShowCaption")->Down);
    // A button: the button-only properties are enabled, the edit-only ones not.
    EXPECT_TRUE(Prop("CommandToggle")->Enabled);
    EXPECT_TRUE(Prop("Shortcut")->Enabled);
    EXPECT_FALSE(Prop("CommandEditWidth")->Enabled);
    EXPECT_FALSE(Prop("ReadOnly")->Enabled);
    EXPECT_TRUE(Prop("CommandDDArrow")->Enabled);

    SelectCommand("Font:");
    EXPECT_EQ(Prop("Shortcut")->EditText, "(None)") << "no shortcut";
    EXPECT_TRUE(Prop("CommandEdit")->Down);
    EXPECT_FALSE(Prop("CommandToggle")->Enabled);
    EXPECT_TRUE(Prop("CommandEditWidth")->Enabled);

    // Without a command everything but "New command" is disabled and keeps its text.
    d->lbTBECommands->SetItemIndex(-1);
    d->lbTBECommandsClick();
    EXPECT_FALSE(Prop("CommandCaption")->Enabled);
    EXPECT_FALSE(Prop("CommandDel")->Enabled);
    EXPECT_TRUE(Prop("AddCommand")->Enabled);
    EXPECT_EQ(Prop("CommandCaption")->EditText, "Font:");
}

TEST_F(PropertiesTest, ButtonStaysDownAndEditMakesAnEditFieldWithItsProperties) {
    SelectCommand("Cu&t");
    Choose("Command Menu", "CommandButton"); // already down: chosen again it stays down
    EXPECT_TRUE(Prop("CommandButton")->Down);
    EXPECT_FALSE(cut->IsEdit);
    // Measured while Cut is still a button, for the comparison at the end: as an edit field the
    // command needs more room than its caption alone.
    const int width = Win(tools)->width();
    Choose("Command Menu", "CommandEdit");
    EXPECT_TRUE(cut->IsEdit);
    EXPECT_TRUE(Prop("CommandEdit")->Down);
    EXPECT_FALSE(Prop("CommandButton")->Down);
    // These four make sense for a button alone. The next loop is the other half of the same rule,
    // so a property left in its previous state is caught in either direction.
    for (const char* off : {"CommandToggle", "CommandBitmap", "CommandSubToolbar", "Shortcut"})
        EXPECT_FALSE(Prop(off)->Enabled) << off;
    for (const char* on : {"CommandEditWidth", "ReadOnly"})
        EXPECT_TRUE(Prop(on)->Enabled) << on;
    EXPECT_GT(Win(tools)->width(), width) << "every toolbar showing it is laid out again";
}

TEST_F(PropertiesTest, TheToggleFlagsOfTheCommandSwitch) {
    SelectCommand("Cu&t");
    // Pairs a property command with a pointer to the member it switches, so that one loop can
    // check five flags through `cut->*f.field`.
    struct Flag {
        const char* command;
        bool tbCommand::*field;
    };
    // ReadOnly is disabled while Cut is a button, yet it can be tried here, since Choose calls the
    // handler without looking at Enabled.
    for (const Flag& f : {Flag{"CommandToggle", &tbCommand::Toggle},
                          Flag{"CommandDDSelect", &tbCommand::DropDownOnEdit},
                          Flag{"CommandShowCaption", &tbCommand::ShowCaption},
                          Flag{"CommandDDArrow", &tbCommand::DropDownArrow},
                          Flag{"ReadOnly", &tbCommand::ReadOnly}}) {
        // Two choices in a row must flip the flag and flip it back. A handler that merely set or
        // cleared it would fail one of the two checks, and the return to the first value leaves
        // Cut unchanged for the next flag.
        const bool before = cut->*f.field;
        Choose("Command Menu", f.command);
        EXPECT_NE(cut->*f.field, before) << f.command;
        Choose("Command Menu", f.command);
        EXPECT_EQ(cut->*f.field, before) << f.command;
    }
}

TEST_F(PropertiesTest, NewAndDeleteCommandFromTheToolbar) {
    // The new command becomes the selected one, which is why CommandDel can follow without a
    // selection in between and removes exactly this command.
    Choose("Command Menu", "AddCommand");
    EXPECT_EQ(d->SelCommand->Caption, "New Command");
    Choose("Command Menu", "CommandDel");
    EXPECT_EQ(manager->Categories->FindByCaption("New Command"), nullptr);
    // The new category is selected in the same way, so CategoryHidden acts on it and not on Test.
    Choose("Category Menu", "AddCategory");
    EXPECT_EQ(d->SelCategory->Name, "New Category");
    Choose("Category Menu", "CategoryHidden");
    EXPECT_TRUE(d->SelCategory->Hidden);
    EXPECT_EQ(Texts(d->lbTBECats), (QStringList{"Test", "New Category"}))
        << "the list is not rebuilt";
}

TEST_F(PropertiesTest, WithTheDialogInFrontItsShortcutKeysActOnTheSelection) {
    ASSERT_FALSE(d->DesignerMode()) << "the property toolbars stay hidden";
    // The keys go to the dialog as the active window, and no property toolbar is visible
    // meanwhile. The shortcuts belong to commands of the dialog's manager and have to work without
    // their toolbars being shown.
    d->activateWindow();
    const int commands = category->Count();
    // Ctrl+E with no command selected does nothing.
    d->lbTBECommands->setCurrentRow(-1);
    ASSERT_EQ(d->SelCommand, nullptr);
    Desktop::Instance().KeyInput(d, KeyMsg::KeyDown, Qt::Key_E, Qt::ControlModifier);
    Desktop::Instance().KeyInput(d, KeyMsg::KeyUp, Qt::Key_E, Qt::ControlModifier);
    EXPECT_FALSE(cut->IsEdit);

    SelectCommand("Cu&t");
    const int width = Win(tools)->width();
    // The press does the work. The release is sent separately and checked, because acting on both
    // would choose the command twice.
    Desktop::Instance().KeyInput(d, KeyMsg::KeyDown, Qt::Key_E, Qt::ControlModifier);
    EXPECT_TRUE(cut->IsEdit) << "Ctrl+E: an edit field";
    Desktop::Instance().KeyInput(d, KeyMsg::KeyUp, Qt::Key_E, Qt::ControlModifier);
    EXPECT_TRUE(cut->IsEdit) << "the release does not choose again";
    EXPECT_GT(Win(tools)->width(), width) << "the toolbar showing it is laid out again";
    Desktop::Instance().KeyInput(d, KeyMsg::KeyDown, Qt::Key_B, Qt::ControlModifier);
    EXPECT_FALSE(cut->IsEdit) << "Ctrl+B: a button again";
    // By now Ctrl+B has made Cut a button again, and the toggle property is enabled for buttons
    // only. The value is compared with the one read here, not with a fixed one.
    const bool toggle = cut->Toggle;
    Desktop::Instance().KeyInput(d, KeyMsg::KeyDown, Qt::Key_T, Qt::ControlModifier);
    EXPECT_NE(cut->Toggle, toggle) << "Ctrl+T switches the toggle";
    Desktop::Instance().KeyInput(d, KeyMsg::KeyDown, Qt::Key_N, Qt::ControlModifier);
    // One more than the count taken before the first key, so the earlier keys added nothing and
    // Ctrl+N added a single command.
    EXPECT_EQ(category->Count(), commands + 1) << "Ctrl+N: a new command";
    ASSERT_TRUE(d->SelCommand);
    EXPECT_EQ(d->SelCommand->Caption, "New Command");
}

// The command list draws each command as it is (an edit field with its box): a line whose
// command became a field or a button again is drawn anew at once, not at the next selection.
TEST_F(PropertiesTest, TheCommandListRedrawsTheLineOfACommandWhoseKindChanges) {
    // Watches a widget and adds up the regions of its paint events. Painting itself goes on
    // undisturbed.
    struct PaintRecorder : QObject {
        QRegion painted;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint)
                painted += static_cast<QPaintEvent*>(e)->region();
            // False lets the event through to the list. True would swallow the paint and leave the
            // line undrawn.
            return false;
        }
    } recorder;
    d->activateWindow();
    SelectCommand("Cu&t");
    // A Qt item view paints on its viewport, so the filter sits there, and visualItemRect gives
    // the line in the same coordinates as the painted regions.
    QWidget* viewport = d->lbTBECommands->viewport();
    viewport->installEventFilter(&recorder);
    const QRect line =
        d->lbTBECommands->visualItemRect(d->lbTBECommands->item(d->lbTBECommands->currentRow()));
    for (const int key : {Qt::Key_E, Qt::Key_B}) {
        // Paints still pending from the selection are delivered first and then forgotten.
        // Otherwise they could cover the line and hide a missing redraw after the key.
        QCoreApplication::processEvents();
        recorder.painted = QRegion();
        // The loop goes through both changes: E turns the button into a field, B turns it back.
        // The assertion below makes sure that the kind really changed before the redraw is judged.
        const bool wasEdit = cut->IsEdit;
        Desktop::Instance().KeyInput(d, KeyMsg::KeyDown, key, Qt::ControlModifier);
        Desktop::Instance().KeyInput(d, KeyMsg::KeyUp, key, Qt::ControlModifier);
        ASSERT_NE(cut->IsEdit, wasEdit);
        // A widget update is queued, so the event loop has to run once before the recorder can
        // have seen the paint.
        QCoreApplication::processEvents();
        // Qt's codes for letter keys equal their ASCII capitals, so the cast prints E or B.
        EXPECT_TRUE(recorder.painted.contains(line)) << "after Ctrl+" << char(key);
    }
    viewport->removeEventFilter(&recorder);
}

TEST_F(PropertiesTest, TheCommandsTextFieldsEditTheSelectedCommand) {
    SelectCommand("Cu&t");
    // Collects the messages the dialog would show. It must still be empty at the end, because a
    // refused width brings back the old text without a word, unlike a refused caption or name.
    MessageRecorder messages;
    Edit("CommandCommand", "Snip");
    Edit("Hint", "Cuts it out");
    Edit("CommandGroupName", "Clipboard");
    Edit("CommandSubToolbar", "Menu");
    Edit("CommandEditWidth", "64");
    EXPECT_EQ(cut->Name, "Snip");
    EXPECT_EQ(cut->Hint, "Cuts it out");
    EXPECT_EQ(cut->GroupName, "Clipboard");
    EXPECT_EQ(cut->SubToolbar, "Menu");
    EXPECT_EQ(cut->EditWidth, 64);
    Edit("CommandEditWidth", "abc");
    EXPECT_EQ(cut->EditWidth, 64);
    EXPECT_EQ(Prop("CommandEditWidth")->EditText, "64") << "the old text comes back";
    // A width the stored definitions cannot hold is refused the same way: it used to be taken
    // and saved cut to 16 bits (70000 came back as 4464, -5 as 65531).
    for (const char* width : {"-5", "70000"}) {
        Edit("CommandEditWidth", QString::fromLatin1(width));
        EXPECT_EQ(cut->EditWidth, 64) << width;
        EXPECT_EQ(Prop("CommandEditWidth")->EditText, "64") << width;
    }
    // The largest width 16 bits can hold, 2 to the 16th less 1, is still accepted, so the limit
    // lies between 65535 and 65536.
    Edit("CommandEditWidth", "65535");
    EXPECT_EQ(cut->EditWidth, 65535);
    EXPECT_TRUE(messages.Texts().isEmpty());
}

TEST_F(PropertiesTest, ACaptionFreeInItsCategoryIsTakenAndATakenOneRefused) {
    auto* other = new tbCategory;
    other->Name = QStringLiteral("Other");
    manager->Categories->Add(other);
    other->AddCommand()->Caption = QStringLiteral("Shears");
    SelectCommand("Cu&t");
    MessageRecorder messages;
    // "Font:" is the caption of the other command in Cut's own category. Both the command and the
    // field must keep the old caption, and one message says why.
    Edit("CommandCaption", "Font:");
    EXPECT_EQ(cut->Caption, "Cu&t");
    EXPECT_EQ(Prop("CommandCaption")->EditText, "Cu&t");
    EXPECT_EQ(messages.Texts(),
              QStringList{"Sorry, there is already a command captioned \"Font:\""});
    // "Shears" exists too, but in the category Other. Captions need to be unique within one
    // category, so it is taken, and the selected line of the list shows it at once.
    Edit("CommandCaption", "Shears");
    EXPECT_EQ(cut->Caption, "Shears") << "another category's caption is no obstacle";
    EXPECT_EQ(d->lbTBECommands->SelectedText(), "Shears");
}

// One text typed into the shortcut field, the key value the command must then hold and the text
// the field must then show. Typed "Banana", for example, stores 0 and shows "(None)". The first
// member also names the test instance.
struct ShortcutCase {
    const char* what;
    const char* typed;
    TShortCut stored;
    const char* shown;
};

// Takes over the whole property fixture and adds the parameter, so each case starts with a freshly
// opened dialog and Cut on Ctrl+X.
class ShortcutField : public PropertiesTest, public testing::WithParamInterface<ShortcutCase> {};

TEST_P(ShortcutField, StoresTheKeyItNamesOrNone) {
    const ShortcutCase& c = GetParam();
    SelectCommand("Cu&t");
    Edit("Shortcut", QString::fromLatin1(c.typed));
    // Cut has Ctrl+X before the edit, so a stored 0 is a real change and not the starting value.
    // Text that names no key clears the shortcut; the old text does not come back, as it does for
    // a width.
    EXPECT_EQ(cut->ShortCut, c.stored) << c.what;
    EXPECT_EQ(Prop("Shortcut")->EditText, QString::fromLatin1(c.shown)) << c.what;
}

// The function keys have consecutive codes, so F1 + 4 is F5. The shown texts are checked as well,
// since the field is filled from the stored key and not left as typed.
INSTANTIATE_TEST_SUITE_P(
    Texts, ShortcutField,
    testing::Values(ShortcutCase{"a control key", "Ctrl+Q", TShortCut(scCtrl | 'Q'), "Ctrl+Q"},
                    ShortcutCase{"a function key with two modifiers", "Shift+Ctrl+F5",
                                 TShortCut(scShift | scCtrl | (vk::F1 + 4)), "Shift+Ctrl+F5"},
                    ShortcutCase{"a word that names no key", "Banana", 0, "(None)"},
                    ShortcutCase{"the none entry", "(None)", 0, "(None)"}),
    NameFromWhat{});

TEST_F(PropertiesTest, TheShortcutListOffersTheEightyThreeNames) {
    // The entry put in beforehand must be gone afterwards: the handler replaces the list for this
    // field and does not append to it.
    QStringList values{"stale"};
    d->tbmanDropdown(tbman, "Command Menu", "Shortcut", values);
    // 83 is one "(None)", 26 Ctrl letters, 12 function keys in each of four forms, which makes 48,
    // and 8 editing keys. The groups therefore begin at 0, 1, 27, 39, 51, 63 and 75, as the checks
    // below have it.
    ASSERT_EQ(values.size(), 83);
    EXPECT_EQ(values.mid(0, 3), (QStringList{"(None)", "Ctrl+A", "Ctrl+B"}));
    EXPECT_EQ(values[26], "Ctrl+Z");
    EXPECT_EQ(values.mid(27, 2), (QStringList{"F1", "F2"}));
    EXPECT_EQ(values[39], "Ctrl+F1");
    EXPECT_EQ(values[51], "Shift+F1");
    EXPECT_EQ(values[63], "Shift+Ctrl+F1");
    EXPECT_EQ(values.mid(75), (QStringList{"Ins", "Shift+Ins", "Ctrl+Ins", "Del", "Shift+Del",
                                           "Ctrl+Del", "Alt+BkSp", "Shift+Alt+BkSp"}));
    // "(None)" is skipped because it stands for 0. Any other offered name that converted to 0
    // would silently take the shortcut away when chosen.
    for (const QString& name : values.mid(1))
        EXPECT_NE(TextToShortCut(name), 0) << name.toStdString() << " names a key";
    // A field without a list of its own leaves the values it was given untouched.
    QStringList other{"kept"};
    d->tbmanDropdown(tbman, "Command Menu", "CommandGroupName", other);
    EXPECT_EQ(other, QStringList{"kept"});
}

TEST_F(PropertiesTest, RenamingACategoryToATakenNameIsRefused) {
    auto* other = new tbCategory;
    other->Name = QStringLiteral("Other");
    manager->Categories->Add(other);
    MessageRecorder messages;
    // No category is selected by hand here: the dialog opened with Test selected, and that is the
    // one being renamed.
    Edit("CategoryName", "Other");
    EXPECT_EQ(messages.Texts(), QStringList{"Sorry, there is already a category named \"Other\""});
    EXPECT_EQ(category->Name, "Test");
    EXPECT_EQ(Prop("CategoryName")->EditText, "Test");
    Edit("CategoryName", "Clipboard");
    EXPECT_EQ(category->Name, "Clipboard");
    // Other was added after the dialog had filled its list and is still missing from it, so
    // renaming changes the text of one row and does not rebuild the list.
    EXPECT_EQ(Texts(d->lbTBECats), QStringList{"Clipboard"});
}

TEST_F(PropertiesTest, ToolbarPropertiesFollowTheSelectedToolbar) {
    SelectToolbar("Menu");
    EXPECT_EQ(Prop("ToolbarName")->EditText, "Menu");
    EXPECT_TRUE(Prop("Menu")->Down);
    EXPECT_FALSE(Prop("Toolbar")->Down);
    EXPECT_TRUE(Prop("Tearoff")->Enabled) << "a menu may be a tear-off menu";
    EXPECT_TRUE(Prop("ToolbarUserClose")->Down);
    SelectToolbar("Tools");
    EXPECT_TRUE(Prop("Toolbar")->Down);
    // The tear-off property is enabled for a menu and disabled for an ordinary toolbar, so moving
    // the selection has to refresh Enabled as well as the texts.
    EXPECT_FALSE(Prop("Tearoff")->Enabled);
}

TEST_F(PropertiesTest, MenuTakesTheCaptionAwayAndTearOffSwitchesTheStrip) {
    SelectToolbar("Tools");
    // The caption style tells the steps apart: Tools starts at 2 with a title, becomes 0 as a
    // menu, goes to 1 and back to 0 with the tear-off strip, stays 0 as a main menu and returns to
    // 2 as a toolbar.
    Choose("Toolbar Menu", "Menu");
    EXPECT_TRUE(tools->IsMenu);
    EXPECT_FALSE(tools->IsMainMenu);
    EXPECT_EQ(tools->CaptionStyle, 0);
    EXPECT_TRUE(Win(tools)->windowTitle().isEmpty());
    EXPECT_TRUE(Prop("Tearoff")->Enabled);
    Choose("Toolbar Menu", "Tearoff");
    EXPECT_EQ(tools->CaptionStyle, 1);
    Choose("Toolbar Menu", "Tearoff");
    EXPECT_EQ(tools->CaptionStyle, 0);
    // The three kinds exclude one another: becoming a main menu has to clear IsMenu, and becoming
    // a toolbar has to clear both flags.
    Choose("Toolbar Menu", "MainMenu");
    EXPECT_TRUE(tools->IsMainMenu);
    EXPECT_FALSE(tools->IsMenu);
    EXPECT_EQ(tools->CaptionStyle, 0);
    EXPECT_FALSE(Prop("Tearoff")->Enabled);
    Choose("Toolbar Menu", "Toolbar");
    EXPECT_FALSE(tools->IsMainMenu || tools->IsMenu);
    EXPECT_EQ(tools->CaptionStyle, 2);
    EXPECT_EQ(Win(tools)->windowTitle(), "Tools");
    // This property is down while the user may close the toolbar, the opposite of the field behind
    // it. Choosing it lets it up and so sets UserCannotClose.
    Choose("Toolbar Menu", "ToolbarUserClose");
    EXPECT_TRUE(tools->UserCannotClose);
}

TEST_F(PropertiesTest, RenamingThroughTheToolbarFieldUpdatesListLinksAndWindow) {
    SelectToolbar("Tools");
    MessageRecorder messages;
    // The name belongs to the other toolbar. Commands find their sub-toolbar by name, so two
    // toolbars of one name would make the link ambiguous.
    Edit("ToolbarName", "Menu");
    EXPECT_EQ(messages.Texts(), QStringList{"Sorry, this toolbar name is already in use..."});
    EXPECT_EQ(Prop("ToolbarName")->EditText, "Tools");
    Edit("ToolbarName", "Kit");
    EXPECT_EQ(tools->Name, "Kit");
    EXPECT_EQ(Texts(d->lbTBEToolbars), (QStringList{"Kit", "Menu"}));
    // The command stores the name and not a pointer, so renaming Tools to Kit has to rewrite the
    // link too, or Sub would lose its sub-menu.
    EXPECT_EQ(Command({"Sub", "&Sub"})->SubToolbar, "Kit");
    EXPECT_EQ(Win(tools)->windowTitle(), "Kit");
    EXPECT_EQ(d->SelToolbar, tools);
}

// An empty name is refused like a taken one. It was taken, and every command linked to the
// toolbar lost its sub-menu; renamed again, every command without a sub-menu (their sub-toolbar
// name is empty too) got the toolbar as its sub-menu.
TEST_F(PropertiesTest, AnEmptyToolbarNameIsRefusedAndLinksNothing) {
    SelectToolbar("Tools");
    MessageRecorder messages;
    Edit("ToolbarName", "");
    EXPECT_EQ(messages.Texts(), QStringList{"Sorry, a toolbar needs a name..."});
    EXPECT_EQ(tools->Name, "Tools");
    EXPECT_EQ(Prop("ToolbarName")->EditText, "Tools");
    EXPECT_EQ(Command({"Sub", "&Sub"})->SubToolbar, "Tools");
    EXPECT_EQ(Texts(d->lbTBEToolbars), (QStringList{"Tools", "Menu"}));

    // A toolbar that has no name already (so stored) takes one without linking any command.
    tools->Name.clear();
    d->lbTBEToolbars->currentItem()->setText(QString());
    Prop("ToolbarName")->EditText.clear();
    Edit("ToolbarName", "Kit");
    EXPECT_EQ(tools->Name, "Kit");
    // Cut and Font have an empty sub-toolbar name, equal to the old name of the toolbar. Replacing
    // links by comparing names alone would turn the toolbar into their sub-menu.
    for (const tbCategory* category : *manager->Categories)
        for (const tbCommand* command : *category)
            EXPECT_NE(command->SubToolbar, "Kit") << command->Caption.toStdString();
}

TEST_F(PropertiesTest, ABitmapFileBecomesTheCommandsGlyph) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("glyph.bmp"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Bitmap(16, 16, qRgb(0, 0, 255)).EncodeBmp());
    }
    SelectCommand("Cu&t");
    // Plays the user in front of the file dialog: it picks the file and accepts. The cast to a
    // reference throws if another kind of dialog comes up. The runner stays in place for the
    // second choice below.
    SetModalRunner([&](QDialog& dialog) {
        auto& files = dynamic_cast<QFileDialog&>(dialog);
        EXPECT_EQ(files.defaultSuffix(), "bmp");
        EXPECT_EQ(files.fileMode(), QFileDialog::ExistingFile);
        files.selectFile(path);
        return QDialog::Accepted;
    });
    Choose("Command Menu", "CommandBitmap");
    ASSERT_TRUE(cut->bmap);
    // The 16 × 16 picture ends up 32 × 16, and the pixel at (3, 3) in the left half keeps its
    // blue.
    EXPECT_EQ(cut->bmap->Width(), 32) << "a square becomes a strip with its disabled image";
    EXPECT_EQ(cut->bmap->Height(), 16);
    EXPECT_EQ(QColor(cut->bmap->Pixel(3, 3)), QColor(0, 0, 255));

    // A file that is not a bitmap leaves the glyph as it was.
    {
        // Opening for writing empties the file first, so the same path now holds text alone, and
        // the runner picks it again.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a bitmap");
    }
    MessageRecorder messages;
    Choose("Command Menu", "CommandBitmap");
    EXPECT_EQ(cut->bmap->Width(), 32);
    EXPECT_EQ(messages.Texts(), QStringList{"Error loading bitmap " + path});
}

// --- Designer mode

class DesignerTest : public CustomiseTest, public FormDesigner {
protected:
    void SetUp() override {
        CustomiseTest::SetUp();
        tools = Toolbar("Tools", {{{"Cut", "Cu&t"}}}, false, 2, true, {100, 100});
        menu = Toolbar("Popup", {{{"Go", "&Go"}}}, true, 0, false);
        auto* secret = new tbCategory;
        secret->Name = QStringLiteral("Secret");
        secret->Hidden = true;
        manager->Categories->Add(secret);
        // A definitions file being designed has no windows of its own: the dialog makes them.
        d = new TfrmTBEdit(manager.get());
        // Attached before Init, so that the dialog already knows its mode when it fills the lists
        // and makes the windows.
        d->Designer = this;
        d->Init(manager.get(), manager->Categories.get(), manager->Toolbars.get());
        d->show();
    }
    void Modified() override { ++modified; }

    tbToolbar* tools = nullptr;
    tbToolbar* menu = nullptr;
    TfrmTBEdit* d = nullptr;
    int modified = 0;
};

TEST_F(DesignerTest, HiddenCategoriesAndPopupMenusAreListedAndTheWindowsAreTheDialogs) {
    EXPECT_EQ(Texts(d->lbTBECats), (QStringList{"Test", "Secret"}));
    EXPECT_EQ(Texts(d->lbTBEToolbars), (QStringList{"Tools", "Popup"}));
    ASSERT_TRUE(tools->Window && menu->Window);
    // The window belongs to no manager and has the dialog as its host form, which is why closing
    // the dialog has to free it.
    EXPECT_EQ(tools->Window->Manager(), nullptr);
    EXPECT_EQ(tools->Window->HostForm(), d);
    EXPECT_TRUE(tools->Window->isVisible()) << "shown as stored";
    EXPECT_FALSE(menu->Window->isVisible());
    EXPECT_TRUE(menu->Customising);
    // isHidden reports an explicit hide and does not depend on whether the parents are on screen,
    // so it tells which buttons this mode offers.
    EXPECT_FALSE(d->bTBETBProperties->isHidden());
    EXPECT_FALSE(d->bTBETBClear->isHidden());
    EXPECT_TRUE(d->bTBETBRename->isHidden());
}

TEST_F(DesignerTest, TheRightReleaseOverTheListsAndPropertiesPopUpThePropertyToolbars) {
    // False as well when the toolbar or its window does not exist, so a property toolbar that
    // never got a window counts as not shown.
    const auto shown = [&](const char* name) {
        const tbToolbar* t = d->tbman->Toolbars->FindByName(QLatin1String(name));
        return t && t->Window && t->Window->isVisible();
    };
    const QPoint onCategories = d->lbTBECats->viewport()->mapToGlobal(QPoint(5, 5));
    // The release is sent alone, without a press before it. On a release Qt no longer lists the
    // button among those held, hence NoButton.
    SendMouse(d->lbTBECats->viewport(), QEvent::MouseButtonRelease, onCategories, Qt::RightButton,
              Qt::NoButton);
    EXPECT_TRUE(shown("Category Properties"));
    // The property toolbars are stored with caption style 2. Popped up from a list they carry the
    // tear-off strip, style 1.
    EXPECT_EQ(d->tbman->Toolbars->FindByName("Category Properties")->CaptionStyle, 1);
    const QPoint onCommands = d->lbTBECommands->viewport()->mapToGlobal(QPoint(5, 5));
    // The left button goes first, while the toolbar is still hidden. After the right button it
    // would already be visible, and the check would prove nothing.
    SendMouse(d->lbTBECommands->viewport(), QEvent::MouseButtonRelease, onCommands, Qt::LeftButton,
              Qt::NoButton);
    EXPECT_FALSE(shown("Command Properties")) << "only the right button";
    SendMouse(d->lbTBECommands->viewport(), QEvent::MouseButtonRelease, onCommands, Qt::RightButton,
              Qt::NoButton);
    EXPECT_TRUE(shown("Command Properties"));
    d->bTBETBProperties->click();
    EXPECT_TRUE(shown("Toolbar Properties"));
    d->hide();
    EXPECT_FALSE(shown("Toolbar Properties")) << "hiding the dialog hides them";
}

TEST_F(DesignerTest, ClosingFreesTheWindowsAndTellsTheDesigner) {
    // A QPointer turns null by itself when its object is destroyed, so it can be asked after the
    // window is gone.
    QPointer<TfrmTB> window(tools->Window);
    d->close();
    // An object given to deleteLater goes when its deferred delete event is delivered. No event
    // loop runs here, so the events are sent by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window);
    EXPECT_EQ(tools->Window, nullptr);
    // One call for the whole session, made on closing even though nothing was edited.
    EXPECT_EQ(modified, 1);
}

TEST_F(DesignerTest, ClearToolbarsRemovesEveryToolbarAndItsWindow) {
    QPointer<TfrmTB> window(tools->Window);
    d->bTBETBClear->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The collection, the windows, the list and the selection are checked separately, since a
    // pointer left in any of them would refer to a deleted toolbar.
    EXPECT_TRUE(manager->Toolbars->IsEmpty());
    EXPECT_FALSE(window);
    EXPECT_EQ(d->lbTBEToolbars->count(), 0);
    EXPECT_EQ(d->SelToolbar, nullptr);
}

} // namespace

TEST_F(PropertiesTest, AShortcutThatACommandOnAToolbarHasIsRefusedWhenTheHostAsks) {
    tbCommand* save = Command({"Save", "&Save"});
    save->ShortCut = scCtrl | 'S';
    tbCommand* loose = Command({"Loose", "Loose"}); // on no toolbar
    loose->ShortCut = scCtrl | 'L';
    // Save now stands on a toolbar and Loose on none, though both have a key. Only the first can
    // stand in the way of Cut.
    tools->Groups->First()->Add(save);
    SelectCommand("Cu&t");
    MessageRecorder messages;
    Edit("Shortcut", "Ctrl+S");
    EXPECT_EQ(cut->ShortCut, scCtrl | 'S') << "a host that does not ask allows it";
    EXPECT_TRUE(messages.Texts().isEmpty());

    // Cut goes back to its own key, so that after the refusal Ctrl+X can be told from the Ctrl+S
    // accepted just before.
    Edit("Shortcut", "Ctrl+X");
    manager->RefuseShortcutConflicts = true;
    Edit("Shortcut", "Ctrl+S");
    EXPECT_EQ(messages.Texts(), QStringList{"Ctrl+S is already the shortcut of \"&Save\"."});
    EXPECT_EQ(cut->ShortCut, scCtrl | 'X') << "refused";
    EXPECT_EQ(Prop("Shortcut")->EditText, "Ctrl+X") << "the old text is back";
    // The expected refusal is dropped from the record, so the empty list at the end speaks for the
    // edits that follow.
    messages.Clear();
    Edit("Shortcut", "Ctrl+L");
    EXPECT_EQ(cut->ShortCut, scCtrl | 'L') << "a command on no toolbar keeps no key";
    Edit("Shortcut", "Ctrl+L");
    EXPECT_EQ(cut->ShortCut, scCtrl | 'L') << "its own key is no conflict";
    // Save stays on its toolbar with key 0, the same value "(None)" stores. Comparing the bare
    // values would report a conflict between two commands without a key.
    save->ShortCut = 0;
    Edit("Shortcut", "(None)");
    EXPECT_EQ(cut->ShortCut, 0) << "no key is never a conflict";
    EXPECT_TRUE(messages.Texts().isEmpty());
}
