// Edit fields and the drop-down list of floating toolbars: opening them with the mouse, typing,
// the ways a field closes (keys, losing the keyboard, a press elsewhere) with and without a
// change, and the list: where it opens, its selected line, choosing, Escape, and an empty list.

#include "kit_fixture.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QStyle>

using namespace orrery;
using namespace orrery::test;

namespace {

// One OnEditChanged call. The sender takes part in the comparison because it tells the two sources
// apart: typed text arrives with the manager, a choice from the list with null.
struct Edited {
    TToolbarManager* sender;
    QString category, command, oldText, newText;
    bool operator==(const Edited&) const = default;
};

// Used by gtest to print a failed comparison. The category is left out, so two entries that differ
// only there print alike.
std::ostream& operator<<(std::ostream& os, const Edited& e) {
    return os << (e.sender ? "manager " : "none ") << e.command.toStdString() << " '"
              << e.oldText.toStdString() << "' -> '" << e.newText.toStdString() << "'";
}

// SetUp prepares one toolbar with three edit items and a toggle, and handlers that log into edited
// and droppedDown. It creates no windows, so a test can still change commands or add toolbars.
// CreateWindows or CreateAndOpenField has to run before Win, Origin, OnBox or OnArrow is used,
// because these need the toolbar's window.
class EditingTest : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        Desktop::Instance().SetCursorPos({5, 5});
        bar = Toolbar("Formatting",
                      {{{"FontName", "Font:"}, {"FontSize", "Size:"}, {"Note", "Note"}},
                       {{"Bold", "&Bold", {}, true}}},
                      false, 2, true, {100, 100});
        // The three items cover different ways to edit: name has an arrow and is read-only, size
        // has an arrow and is writable, note is writable without an arrow.
        name = Edit("FontName", "Font:", 100, "Arial", true, true);
        size = Edit("FontSize", "Size:", 25, "10", true, false);
        note = Edit("Note", "Note", 40, "", false, false);
        manager->OnEditChanged = [this](TToolbarManager* sender, QString cat, QString cmd,
                                        QString oldText, QString newText) {
            edited.push_back({sender, cat, cmd, oldText, newText});
        };
        manager->OnDropdown = [this](TToolbarManager* sender, QString, QString cmd,
                                     QStringList& values) {
            EXPECT_EQ(sender, manager.get());
            EXPECT_TRUE(values.isEmpty()) << "the handler gets an empty list to fill";
            droppedDown.push_back(cmd);
            // QMap::value gives an empty list for a command that has no entry, so removing an
            // entry from lists is enough to test the empty list.
            values = lists.value(cmd);
        };
        // "10" stands in rows 1 and 3, so a test can see which of two equal lines gets selected.
        lists["FontSize"] = QStringList{"8", "10", "12", "10", "14"};
        lists["FontName"] = QStringList{"Arial", "Courier", "Times"};
    }

    // Turns the command with this name and caption into an edit item and returns it. Callers do
    // this before CreateWindows, so that the windows are built with the final widths, arrows and
    // texts.
    tbCommand* Edit(const QString& commandName, const QString& caption, int width,
                    const QString& text, bool arrow, bool readOnly) {
        tbCommand* c = Command({commandName, caption});
        c->IsEdit = true;
        c->DropDownArrow = arrow;
        c->ReadOnly = readOnly;
        c->EditWidth = width;
        c->EditText = text;
        return c;
    }

    int WidthOf(tbToolbar* t, tbCommand* c) const {
        return c->Width(Win(t)->WindowCanvas(), t->IsMenu, t->Docked);
    }
    // The item's origin as the hit test records it.
    QPoint Origin(tbToolbar* t, tbCommand* c) const { return ItemRect(t, c->Caption).topLeft(); }
    // A point in the item's edit box and in its drop arrow, on the screen.
    QPoint OnBox(tbToolbar* t, tbCommand* c) const {
        const QPoint o = Origin(t, c);
        // The right end of the box lies 5 px before the item's end, 11 px further back if there is
        // an arrow, and 3 px on for the caption. The point is half a box width left of that. For
        // size, 25 wide, this is 13 + 12 = 25 px before the item's end.
        const int right = o.x() + WidthOf(t, c) - 5 - (c->DropDownArrow ? 11 : 0) + 3;
        return At(t, QPoint(right - c->EditWidth / 2, o.y() + 10));
    }
    QPoint OnArrow(tbToolbar* t, tbCommand* c) const {
        const QPoint o = Origin(t, c);
        // The arrow is 11 px wide and starts 16 - 3 = 13 px before the item's end. Adding 5 puts
        // the point on its middle, 8 px before the end.
        return At(t, QPoint(o.x() + WidthOf(t, c) - 16 + 3 + 5, o.y() + 10));
    }

    static TfrmDD& List() { return WindowShared::DropDown(); }
    static QStringList Lines() {
        QStringList lines;
        for (int i = 0; i < List().lb->count(); ++i)
            lines << List().lb->item(i)->text();
        return lines;
    }
    // "(none)" keeps a list without a selection apart from a selected line whose text is empty.
    static QString Selected() {
        const auto items = List().lb->selectedItems();
        return items.isEmpty() ? QStringLiteral("(none)") : items.first()->text();
    }
    // visualItemRect answers in the coordinates of the viewport, not of the list widget, so the
    // viewport does the mapping to the screen.
    static QPoint OnLine(int row) {
        QListWidget* lb = List().lb;
        const QRect r = lb->visualItemRect(lb->item(row));
        return lb->viewport()->mapToGlobal(r.center());
    }

    // A failed ASSERT in a helper leaves only the helper. The calling test goes on, so later
    // failures there may just follow from this one.
    void CreateAndOpenField(tbCommand* c) {
        CreateWindows();
        Click(OnBox(bar, c));
        ASSERT_TRUE(Win(bar)->ed->isVisible());
    }

    tbToolbar* bar = nullptr;
    tbCommand* name = nullptr;
    tbCommand* size = nullptr;
    tbCommand* note = nullptr;
    std::vector<Edited> edited;
    QStringList droppedDown;
    QMap<QString, QStringList> lists;
};

} // namespace

TEST_F(EditingTest, AClickIntoAnEditBoxOpensTheFieldOverTheBoxWithItsTextSelected) {
    CreateWindows();
    Click(OnBox(bar, size));
    TEditField* ed = Win(bar)->ed;
    ASSERT_TRUE(ed->isVisible());
    EXPECT_EQ(ed->parentWidget(), Win(bar));
    const QPoint o = Origin(bar, size);
    // Its left edge at the item's end less the box and 3 px, 3 px on for a shown caption, 11
    // back for the arrow; 4 px below the item's top in a toolbar.
    EXPECT_EQ(ed->geometry(),
              QRect(o.x() + WidthOf(bar, size) - 25 - 3 + 3 - 11, o.y() + 4, 25 - 4, 15));
    EXPECT_EQ(ed->text(), "10");
    EXPECT_EQ(ed->selectedText(), "10");
    EXPECT_EQ(bar->EditCommand, size);
    EXPECT_EQ(WindowShared::EditingToolbar, bar);
    EXPECT_EQ(KeyboardHolder(), ed) << "the field has the keys; Qt's focus stays with the host";
    EXPECT_TRUE(droppedDown.isEmpty());
    // A press on another edit item closes this one first, then opens that one.
    Type("12");
    Click(OnBox(bar, note));
    // Opening the field selected "10", so typing replaced it. The press on the other item stored
    // the result without any closing key.
    EXPECT_EQ(size->EditText, "12");
    EXPECT_EQ(bar->EditCommand, note);
    // ed is still the same widget: a toolbar window has one field, which now shows the text of the
    // new item.
    EXPECT_EQ(ed->text(), "");
}

TEST_F(EditingTest, TypingReplacesTheTextAndEachClosingKeyKeepsIt) {
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        const char* what;
    };
    const Case cases[] = {
        {Qt::Key_Return, Qt::NoModifier, "Return"},
        {Qt::Key_Tab, Qt::NoModifier, "Tab"},
        {Qt::Key_Escape, Qt::NoModifier, "Escape keeps the typing"},
        {Qt::Key_Backtab, Qt::ShiftModifier, "Shift+Tab"},
        {Qt::Key_Return, Qt::ShiftModifier, "Shift+Return (the window's own key handling)"},
    };
    CreateWindows();
    // The number grows each round so that every case makes a real change, first "10" to "24", then
    // "24" to "25". A repeated value would raise no event, and the check on edited would fail.
    int n = 24;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString before = size->EditText;
        edited.clear();
        Click(OnBox(bar, size));
        ASSERT_TRUE(Win(bar)->ed->isVisible());
        Type(QString::number(n));
        Key(c.key, c.modifiers);
        EXPECT_FALSE(Win(bar)->ed->isVisible());
        EXPECT_EQ(size->EditText, QString::number(n));
        EXPECT_EQ(edited, (std::vector<Edited>{
                              {manager.get(), "Test", "FontSize", before, QString::number(n)}}));
        EXPECT_EQ(bar->EditCommand, nullptr);
        EXPECT_EQ(WindowShared::EditingToolbar, nullptr);
        EXPECT_EQ(KeyboardHolder(), nullptr);
        EXPECT_EQ(Win(bar)->ed->parentWidget(), Win(bar));
        ++n;
    }
}

// The closing key is the same in both halves and only the text differs. Return on an untouched
// "abc" reports nothing, while "ABC" over "abc" is reported, so the comparison must stay
// case-sensitive.
TEST_F(EditingTest, ClosingAFieldWithoutAChangeRaisesNothingButALetterCaseChangeCounts) {
    note->EditText = "abc";
    CreateAndOpenField(note);
    Key(Qt::Key_Return);
    EXPECT_TRUE(edited.empty());
    Click(OnBox(bar, note));
    Type("ABC");
    Key(Qt::Key_Return);
    EXPECT_EQ(edited, (std::vector<Edited>{{manager.get(), "Test", "Note", "abc", "ABC"}}));
}

TEST_F(EditingTest, APressIntoTheHostClosesTheFieldAndThenReachesTheHost) {
    host.show();
    Bystander* other = new Bystander(&host);
    other->setGeometry(600, 600, 100, 100);
    other->show();
    CreateAndOpenField(size);
    Type("9");
    Move(QPoint(650, 650));
    EXPECT_TRUE(Win(bar)->ed->isVisible()) << "the toolbar tracks the mouse, the field stays";
    Press(QPoint(650, 650));
    EXPECT_FALSE(Win(bar)->ed->isVisible());
    EXPECT_EQ(edited, (std::vector<Edited>{{manager.get(), "Test", "FontSize", "10", "9"}}));
    EXPECT_TRUE(other->events.empty()) << "the toolbar held the mouse while its field was open";
    // The toolbar used the press to close its field and queued a copy with the desktop. The host's
    // widget sees it only when the queue is flushed, hence the empty event list before this line.
    EXPECT_EQ(Desktop::Instance().FlushPostedInput(), 1);
    EXPECT_EQ(other->events.size(), 1u) << "the press is repeated for the host's widget";
}

TEST_F(EditingTest, LosingTheKeyboardClosesTheFieldKeepingTheText) {
    Toolbar("Context", {{{"Undo", "&Undo"}}}, true, 0, false);
    CreateAndOpenField(size);
    Type("9");
    // The host pops up a menu, which takes the keys.
    Desktop::Instance().SetCursorPos({400, 400});
    ASSERT_TRUE(manager->PopupToolbar("Context", false));
    EXPECT_FALSE(Win(bar)->ed->isVisible());
    EXPECT_EQ(edited, (std::vector<Edited>{{manager.get(), "Test", "FontSize", "10", "9"}}));
    // Closes the pop-up menu, so that the second half starts with the keyboard free.
    Key(Qt::Key_Escape);
    // The application going to the background too.
    edited.clear();
    Click(OnBox(bar, size));
    Type("8");
    // The test can't really send the application to the background, so it gives the application
    // object the event Qt would deliver.
    QApplicationStateChangeEvent background(Qt::ApplicationInactive);
    QCoreApplication::sendEvent(qApp, &background);
    EXPECT_FALSE(Win(bar)->ed->isVisible());
    // The old text is "9" here because the first half of the test already changed it from "10".
    EXPECT_EQ(edited, (std::vector<Edited>{{manager.get(), "Test", "FontSize", "9", "8"}}));
}

// A shortcut opens a dialog while the field is open (Ctrl+S, a Save As box): what is typed
// goes into the dialog, Escape closes it, and the field, still open, has the keys again.
TEST_F(EditingTest, AModalDialogGetsTheKeysAndTheOpenFieldHasThemAgainAfterIt) {
    host.show();
    CreateAndOpenField(size);
    Type("9");
    QDialog dialog(&host);
    dialog.setModal(true);
    // This local name hides the fixture's member of the same name until the test ends.
    auto* name = new QLineEdit(&dialog);
    dialog.show();
    name->setFocus();
    // The keys go in through the desktop's KeyInput with the dialog as the target widget, because
    // its routing is what is tested: with a modal dialog up, they must pass the open field by.
    const auto pressInDialog = [&](int qtKey, const QString& text) {
        Desktop::Instance().KeyInput(&dialog, KeyMsg::KeyDown, qtKey, Qt::NoModifier, text);
    };
    for (const auto& [qtKey, text] : {std::pair{Qt::Key_A, "a"}, std::pair{Qt::Key_4, "4"}}) {
        pressInDialog(qtKey, text);
        Desktop::Instance().KeyInput(&dialog, KeyMsg::KeyUp, qtKey, Qt::NoModifier, text);
    }
    EXPECT_EQ(name->text(), "a4");
    pressInDialog(Qt::Key_Escape, {});
    EXPECT_FALSE(dialog.isVisible()) << "Escape reached the dialog";
    // Its release comes where the keyboard is once the dialog has gone: it closes nothing.
    KeyUp(Qt::Key_Escape);
    ASSERT_TRUE(Win(bar)->ed->isVisible());
    EXPECT_EQ(Win(bar)->ed->text(), "9");
    EXPECT_TRUE(edited.empty());
    // Nothing is selected any more, so the "1" is added to the "9" and gives "91". The field came
    // back with its text and cursor position as they were.
    Type("1");
    Key(Qt::Key_Return);
    EXPECT_EQ(edited, (std::vector<Edited>{{manager.get(), "Test", "FontSize", "10", "91"}}));
}

TEST_F(EditingTest, APressElsewhereInTheToolbarClosesTheFieldAndIsHandledAsUsual) {
    CreateAndOpenField(size);
    Type("7");
    // This one click does two things: it closes the field with "7" and also toggles Bold, so no
    // second click is needed.
    Click(On(bar, "&Bold"));
    EXPECT_FALSE(Win(bar)->ed->isVisible());
    EXPECT_EQ(edited, (std::vector<Edited>{{manager.get(), "Test", "FontSize", "10", "7"}}));
    EXPECT_EQ(chosen, (std::vector<Chosen>{{"Test", "Bold", "&Bold", true}}));
}

TEST_F(EditingTest, APressOnTheOpenFieldGoesToTheField) {
    CreateAndOpenField(size);
    TEditField* ed = Win(bar)->ed;
    ASSERT_FALSE(ed->selectedText().isEmpty());
    // The point is 2 px inside the field's right edge, beyond the end of the short text. That puts
    // the cursor after the second character and drops the selection made on opening.
    Click(ed->mapToGlobal(QPoint(ed->width() - 2, 7)));
    EXPECT_TRUE(ed->isVisible());
    EXPECT_EQ(bar->EditCommand, size);
    EXPECT_TRUE(ed->selectedText().isEmpty()) << "the press placed the text cursor";
    EXPECT_EQ(ed->cursorPosition(), 2);
    EXPECT_TRUE(edited.empty());
}

TEST_F(EditingTest, TheArrowOpensTheListUnderTheBoxWithTheCurrentLineSelected) {
    CreateWindows();
    Click(OnArrow(bar, size));
    TfrmDD& list = List();
    ASSERT_TRUE(list.isVisible());
    EXPECT_EQ(droppedDown, QStringList{"FontSize"});
    EXPECT_EQ(Lines(), lists["FontSize"]);
    EXPECT_EQ(list.lb->currentRow(), 3) << "the last line equal to the text";
    EXPECT_EQ(Selected(), "10");
    const QPoint o = Origin(bar, size);
    // The arrow's right end is 16 - 3 - 11 = 2 px before the item's end, and 20 px down is the
    // lower edge of the field.
    const QPoint arrowEnd = At(bar, QPoint(o.x() + WidthOf(bar, size) - 16 + 3 + 11, o.y() + 20));
    const int scrollBar = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The list begins one pixel left of the box, 25 + 11 + 1 = 37 px before the arrow's end, and
    // overlaps the field by one pixel. It is as wide as box and arrow plus a scroll bar, whose
    // extent depends on the Qt style and is therefore asked for. The height is fixed, whatever the
    // number of lines.
    EXPECT_EQ(list.geometry(), QRect(arrowEnd.x() - (25 + 11) - 1, arrowEnd.y() - 1,
                                     25 + 11 + scrollBar, TfrmDD::kDesignHeight));
    EXPECT_EQ(list.Command, size);
    EXPECT_EQ(list.Toolbar, bar);
    // The list uses the same editing state as the field, EditCommand and EditingToolbar, although
    // the field itself stays hidden.
    EXPECT_EQ(bar->EditCommand, size);
    EXPECT_EQ(WindowShared::EditingToolbar, bar);
    EXPECT_EQ(KeyboardHolder(), &list);
    EXPECT_FALSE(Win(bar)->ed->isVisible());
}

TEST_F(EditingTest, AReadOnlyBoxOpensTheListAndAClickOnALineChoosesIt) {
    CreateWindows();
    Click(OnBox(bar, name));
    ASSERT_TRUE(List().isVisible());
    EXPECT_FALSE(Win(bar)->ed->isVisible()) << "a read-only field never opens";
    EXPECT_EQ(Selected(), "Arial");
    Click(OnLine(2));
    EXPECT_FALSE(List().isVisible());
    EXPECT_EQ(name->EditText, "Times");
    EXPECT_EQ(edited, (std::vector<Edited>{{nullptr, "Test", "FontName", "Arial", "Times"}}))
        << "a choice from the list comes from no sender";
    EXPECT_EQ(bar->EditCommand, nullptr);
    EXPECT_EQ(WindowShared::EditingToolbar, nullptr);
    EXPECT_EQ(bar->HotCommand, nullptr);
    EXPECT_EQ(KeyboardHolder(), nullptr);
}

TEST_F(EditingTest, KeysMoveInTheListReturnChoosesAndEscapeClosesWithoutChoosing) {
    CreateWindows();
    Click(OnArrow(bar, size));
    Key(Qt::Key_Escape);
    EXPECT_FALSE(List().isVisible());
    EXPECT_EQ(size->EditText, "10");
    EXPECT_TRUE(edited.empty());
    EXPECT_EQ(bar->EditCommand, nullptr);

    // The list opens on row 3, the second "10". Down goes to row 4, "14", and Up back to row 3.
    // Home then jumps to row 0, so Return chooses "8".
    Click(OnArrow(bar, size));
    ASSERT_EQ(Selected(), "10");
    Key(Qt::Key_Down);
    EXPECT_EQ(Selected(), "14");
    Key(Qt::Key_Up);
    EXPECT_EQ(Selected(), "10");
    EXPECT_TRUE(List().isVisible());
    Key(Qt::Key_Home);
    Key(Qt::Key_Return);
    EXPECT_FALSE(List().isVisible());
    EXPECT_EQ(edited, (std::vector<Edited>{{nullptr, "Test", "FontSize", "10", "8"}}));
}

TEST_F(EditingTest, WithoutTheCurrentTextInTheListNoLineIsSelectedAndReturnChoosesNothing) {
    size->EditText = "11";
    CreateWindows();
    Click(OnArrow(bar, size));
    EXPECT_EQ(Selected(), "(none)");
    // Return without a selected line is not the same as Escape: it closes the edit with an empty
    // text and reports the change from "11" to "".
    Key(Qt::Key_Return);
    EXPECT_EQ(size->EditText, "");
    EXPECT_EQ(edited, (std::vector<Edited>{{nullptr, "Test", "FontSize", "11", ""}}));
}

TEST_F(EditingTest, AnEmptyListDoesNotOpenAndTheToolbarStaysIdle) {
    lists.remove("FontSize");
    CreateWindows();
    Click(OnArrow(bar, size));
    // The handler is asked before anything is shown. Only its empty answer keeps the list closed,
    // and the editing state must then be cleared again.
    EXPECT_EQ(droppedDown, QStringList{"FontSize"});
    EXPECT_FALSE(List().isVisible());
    EXPECT_EQ(bar->EditCommand, nullptr);
    EXPECT_EQ(WindowShared::EditingToolbar, nullptr);
    // And without a handler at all.
    manager->OnDropdown = nullptr;
    Click(OnArrow(bar, size));
    EXPECT_FALSE(List().isVisible());
    EXPECT_EQ(bar->EditCommand, nullptr);
    Click(OnBox(bar, size));
    EXPECT_TRUE(Win(bar)->ed->isVisible()) << "the idle toolbar opens its field again";
}

TEST_F(EditingTest, APressElsewhereInTheToolbarChoosesTheSelectedLine) {
    CreateWindows();
    Click(OnArrow(bar, size));
    // Moves from "10" in row 3 to "14" in row 4, so that the choice made by the following press
    // shows up as a change.
    Key(Qt::Key_Down);
    Click(On(bar, "&Bold"));
    EXPECT_FALSE(List().isVisible());
    EXPECT_EQ(edited, (std::vector<Edited>{{nullptr, "Test", "FontSize", "10", "14"}}));
    EXPECT_EQ(chosen, (std::vector<Chosen>{{"Test", "Bold", "&Bold", true}}));
}

TEST_F(EditingTest, APressIntoTheHostClosesTheListWithoutChoosing) {
    host.show();
    Bystander* other = new Bystander(&host);
    other->setGeometry(600, 600, 100, 100);
    other->show();
    CreateWindows();
    Click(OnArrow(bar, size));
    // With "14" selected, a wrongly accepted choice would alter the text. A press outside the
    // toolbar drops the selection, unlike a press on the toolbar itself, which accepts it.
    Key(Qt::Key_Down);
    Click(QPoint(650, 650));
    EXPECT_FALSE(List().isVisible());
    EXPECT_EQ(size->EditText, "10");
    EXPECT_TRUE(edited.empty());
    EXPECT_EQ(bar->EditCommand, nullptr);
}

TEST_F(EditingTest, InAPopupMenuTheListTakesAPressForwardedByTheMenuAndGivesTheKeysBack) {
    tbToolbar* menu = Toolbar("Zoom Menu", {{{"Zoom", "Zoom"}, {"Fit", "&Fit"}}}, true, 0, false);
    tbCommand* zoom = Edit("Zoom", "Zoom", 40, "10", true, false);
    lists["Zoom"] = QStringList{"10", "50", "100"};
    CreateWindows();
    Desktop::Instance().SetCursorPos({300, 300});
    ASSERT_TRUE(manager->PopupToolbar("Zoom Menu", false));
    ASSERT_EQ(KeyboardHolder(), Win(menu));
    Click(OnArrow(menu, zoom));
    ASSERT_TRUE(List().isVisible());
    ASSERT_EQ(Desktop::Instance().Capture(), Win(menu)) << "a pop-up menu keeps the capture";
    // The press lands on the menu, which hands it to the list.
    Press(OnLine(2));
    // The menu has to give up the capture when it passes the press on. Otherwise the release would
    // go to the menu as well and the list would never finish the click.
    EXPECT_EQ(Desktop::Instance().Capture(), nullptr);
    Release(OnLine(2));
    EXPECT_FALSE(List().isVisible());
    EXPECT_EQ(zoom->EditText, "100");
    EXPECT_TRUE(Win(menu)->isVisible()) << "choosing a line does not close the menu";
    EXPECT_EQ(KeyboardHolder(), Win(menu)) << "the keys go back to the menu";
    // Choosing a line reports an edit, not a command, so OnCommandSelected stays silent even in a
    // menu.
    EXPECT_TRUE(chosen.empty());
}
